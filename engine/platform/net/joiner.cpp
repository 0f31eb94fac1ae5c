// The joiner's side: the host's notes, relayed messages, and what happens when the host
// goes (the session ends, or the machine of the lowest remaining player takes over).
#include <algorithm>

#include "engine/platform/net/impl.h"

namespace nk::net {

void Session::Impl::JoinerReceive(std::span<const uint8_t> packet) {
    const uint8_t type = packet.empty() ? 0 : packet[0];
    switch (type) {
        case wire::kWelcome:
            if (auto w = wire::DecodeWelcome(packet); w && join == Join::kWaiting) {
                own = w->you;
                maxPlayers = w->maxPlayers;
                topology = Topology(w->topology);
                name = w->session;
                join = Join::kWelcomed;
            }
            return;
        case wire::kRefuse:
            if (join == Join::kWaiting)
                join = Join::kRefused;
            else
                requestRefused = true;
            return;
        case wire::kJoined: {
            const auto j = wire::DecodeJoined(packet);
            if (!j || join == Join::kWaiting || Find(j->id)) return;
            const bool yours = j->flags & wire::Joined::kYours;
            players.push_back({j->id, j->name, bool(j->flags & wire::Joined::kServer), yours,
                               nullptr, j->machine, j->port, true});
            nextId = std::max(nextId, j->nextId);
            if (yours && j->id == own)
                join = Join::kJoined;  // the roster came first: the session is complete
            else if (yours)
                granted = j->id;
            else if (join == Join::kJoined)
                events.push_back({Event::kCreated, j->id});
            return;
        }
        case wire::kLeft:
            if (auto id = wire::DecodeId(packet)) Remove(*id, true);
            return;
        case wire::kData:
            if (auto d = wire::DecodeData(packet)) {
                if (settings.accept && !settings.accept(d->bytes))
                    ++stats.badPackets;
                else
                    Deliver(d->from, d->to, d->bytes);
            }
            return;
        default: ++stats.badPackets;
    }
}

void Session::Impl::HostGone() {
    if (join != Join::kJoined) {
        join = Join::kRefused;
        return;
    }
    if (topology != Topology::kMigrating) {
        lost = true;
        events.push_back({Event::kLost});
        return;
    }
    // The host machine's players go with it.
    std::vector<uint32_t> gone;
    for (const PlayerRecord& p : players)
        if (!p.local && p.machine == hostMachine && p.port == hostPort) gone.push_back(p.id);
    for (uint32_t id : gone) Remove(id, true);
    if (players.empty()) {
        lost = true;
        events.push_back({Event::kLost});
        return;
    }
    const PlayerRecord& lowest = *std::min_element(players.begin(), players.end(),
                                                   [](auto& a, auto& b) { return a.id < b.id; });
    if (lowest.local) {
        // This machine hosts now; the others have until the deadline to link back.
        hosting = true;
        for (PlayerRecord& p : players) p.rejoined = p.local;
        takeoverDeadline = NowMs() + settings.peerTimeoutMs;
        if (takeoverDeadline == 0) takeoverDeadline = 1;
        events.push_back({Event::kBecameHost});
        return;
    }
    hostMachine = lowest.machine;
    hostPort = lowest.port;
    const ENetAddress to{lowest.machine, lowest.port};
    server = LoopbackOnly() && !IsLoopback(to.host) ? nullptr
                                                    : enet_host_connect(host, &to, kChannels, 0);
    if (!server) {
        lost = true;
        events.push_back({Event::kLost});
        return;
    }
    // An unreachable new host times out like a lost one: the next lowest is tried.
    enet_peer_timeout(server, 0, settings.peerTimeoutMs, settings.peerTimeoutMs);
}

}  // namespace nk::net
