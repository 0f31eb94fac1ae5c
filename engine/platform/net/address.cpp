// Addresses, the loopback guard and the provider list.
#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "engine/platform/net/impl.h"

namespace nk::net {

std::span<const Provider> Providers() {
    static constexpr Provider kProviders[] = {
        {"Internet TCP/IP Connection", true},
        {"IPX Connection", false},
        {"Modem Connection", false},
        {"Serial Connection", false},
    };
    return kProviders;
}

// Loopback mode is on when the variable is set to anything but empty or "0", so "1" or "yes" turn
// it on.
bool LoopbackOnly() {
    const char* value = std::getenv("NERIK_NET_LOOPBACK");
    return value && *value && std::string(value) != "0";
}

// Takes the address in network order, as ENet keeps it, and tests its first octet for 127.
bool IsLoopback(uint32_t enetAddress) { return (ntohl(enetAddress) >> 24) == 127; }

bool InitializeEnet() {
    // ENet's own setup is process-wide and needs doing once; it is never undone.
    static const bool ok = enet_initialize() == 0;
    return ok;
}

// The millisecond count is cut to 32 bits and wraps, but callers compare by unsigned difference,
// which stays right across the wrap.
uint32_t NowMs() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool ParseAddress(const std::string& text, uint32_t& address, uint16_t& port) {
    if (!InitializeEnet()) return false;
    std::string host = text;
    port = kDefaultPort;
    // Splits at the last colon, so "host:7777" gives port 7777, while text with no colon keeps
    // kDefaultPort.
    if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long value = std::strtoul(digits.c_str(), nullptr, 10);
        // Five digits can still exceed a port, as 99999 does, and port 0 is refused too.
        if (value == 0 || value > 65535) return false;
        port = uint16_t(value);
    }
    address = 0;
    // An empty host, as in ":7777", leaves address 0, which Discover treats as broadcast.
    if (host.empty()) return true;
    ENetAddress a{};
    if (enet_address_set_host(&a, host.c_str()) != 0) return false;
    // ENet holds the host in network order, and the caller gets it in host order.
    address = ntohl(a.host);
    return true;
}

}  // namespace nk::net
