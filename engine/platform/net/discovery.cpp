// Finding sessions: a query datagram to one address or the broadcast address, answered by
// hosts of the same application on their game port.
#include <arpa/inet.h>

#include <algorithm>

#include "engine/platform/net/impl.h"

namespace nk::net {

std::vector<Found> Discover(const std::string& address, const Settings& settings, uint32_t waitMs) {
    std::vector<Found> found;
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!ParseAddress(address, ip, port)) return found;
    const bool broadcast = ip == 0;
    ENetAddress to{broadcast ? ENET_HOST_BROADCAST : htonl(ip), port};
    if (LoopbackOnly()) {
        if (broadcast) to.host = htonl(INADDR_LOOPBACK);
        if (!IsLoopback(to.host)) return found;
    }
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) return found;
    if (broadcast) enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    const std::vector<uint8_t> query = wire::EncodeQuery(settings.application);
    ENetBuffer out{const_cast<uint8_t*>(query.data()), query.size()};

    // The query goes again now and then: a datagram may be lost.
    constexpr uint32_t kRepeatMs = 100;
    const uint32_t start = NowMs();
    uint32_t lastSent = start - kRepeatMs;
    for (;;) {
        const uint32_t now = NowMs();
        if (now - lastSent >= kRepeatMs && now - start < waitMs) {
            enet_socket_send(socket, &to, &out, 1);
            lastSent = now;
        }
        const uint32_t elapsed = now - start;
        if (elapsed >= waitMs) break;
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        const uint32_t wait = std::min(kRepeatMs, waitMs - elapsed);
        if (enet_socket_wait(socket, &condition, wait) != 0) break;
        if (!(condition & ENET_SOCKET_WAIT_RECEIVE)) continue;
        uint8_t datagram[wire::kMaxAnswer];
        ENetBuffer in{datagram, sizeof datagram};
        ENetAddress from{};
        const int length = enet_socket_receive(socket, &from, &in, 1);
        if (length <= 0) continue;
        const auto a = wire::DecodeAnswer({datagram, size_t(length)});
        if (!a || a->application != settings.application) continue;
        const bool seen = std::any_of(found.begin(), found.end(),
                                      [&](const Found& f) { return f.instance == a->instance; });
        if (!seen)
            found.push_back(
                {a->instance, a->name, a->players, a->maxPlayers, ntohl(from.host), a->port});
        // One address holds one session: no need to wait for more.
        if (!broadcast) break;
    }
    enet_socket_destroy(socket);
    return found;
}

}  // namespace nk::net
