// The net layer: game sessions between machines over UDP (ENet's reliable and unreliable
// channels), with our own discovery. One machine hosts; every other machine keeps one link
// to it, and all traffic goes through the host, which stamps the sender from the link the
// packet came on, checks the receiver and relays. Player ids are given by the host: 1 for
// its first player (the server player), then rising, never reused.
//
// Each session runs ENet on a service thread of its own, so links stay alive while the
// program is busy; the program takes what arrived with Drain. Sessions share no state:
// several may live in one process.
//
// Nothing here prints or raises errors: calls answer whether they worked.
//
// Loopback guard: with NERIK_NET_LOOPBACK set (the suite and the benches set it), the layer
// binds and sends only on 127.0.0.1; a host that would bind all interfaces binds 127.0.0.1
// and a broadcast goes to 127.0.0.1.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nk::net {

inline constexpr uint16_t kDefaultPort = 27100;   // ours, clear of the common game ports
inline constexpr size_t kMaxName = 255;           // bytes of a session or player name
inline constexpr size_t kMaxMessage = 32u << 20;  // ENet's packet limit, our header included
inline constexpr int kMaxPlayers = 255;

using Id128 = std::array<uint8_t, 16>;

// Providers by name. Only TCP/IP exists here; the others are listed and not available.
struct Provider {
    const char* name;
    bool available;
};
std::span<const Provider> Providers();

// How a session behaves when its host goes.
enum class Topology : int {
    kEnds = 0,       // the session ends with the host
    kMigrating = 1,  // the machine of the lowest remaining player takes over
    kServer = 2,     // clients reach only the server player; ends with the host
};

struct Settings {
    Id128 application{};             // sessions of other applications are neither found nor joined
    uint32_t peerTimeoutMs = 10000;  // silence after which a link counts as lost
    uint32_t joinWaitMs = 5000;      // how long Join and Discover wait for answers
    size_t queueCap = 64u << 20;     // bytes queued for the program; past it messages drop
    int badPacketLimit = 8;          // bad packets a link may send before it is cut
    // Checks a message's bytes before the host relays it and before it is queued; null
    // accepts every message. Called on the service thread.
    std::function<bool(std::span<const uint8_t>)> accept;
};

// "host[:port]" into an IPv4 address in host order and a port (kDefaultPort when absent).
// An empty host gives address 0. False for a name that does not resolve or a bad port.
bool ParseAddress(const std::string& text, uint32_t& address, uint16_t& port);
// True when the loopback guard is on.
bool LoopbackOnly();

// One session found by Discover.
struct Found {
    Id128 instance{};
    std::string name;
    int players = 0, maxPlayers = 0;
    uint32_t address = 0;  // where the answer came from (host order)
    uint16_t port = 0;
};
// Asks address ("host[:port]"; empty: broadcast on the default port) for sessions of the
// application and collects the answers for up to waitMs (at least one round). Each session
// appears once.
std::vector<Found> Discover(const std::string& address, const Settings& settings, uint32_t waitMs);

struct Player {
    uint32_t id = 0;
    std::string name;
    bool local = false;   // made on this machine
    bool server = false;  // the host's first player
};

struct Message {
    uint32_t from = 0, to = 0;  // player ids; to 0: sent to all
    std::vector<uint8_t> data;
};

struct Event {
    enum Kind { kCreated, kDestroyed, kLost, kBecameHost } kind;
    uint32_t player = 0;  // for kCreated and kDestroyed
};

struct Stats {
    uint64_t dropped = 0;     // messages past the queue cap
    uint64_t badPackets = 0;  // packets refused as malformed or not allowed
    uint64_t cutLinks = 0;    // links cut for repeating bad packets
};

class Session {
  public:
    // Hosts name on address ("host[:port]"): bound to that address when it is this
    // machine's, else to all interfaces. playerName becomes the server player (id 1). Null
    // when the address cannot be bound or an argument is out of range.
    static std::unique_ptr<Session> Host(const std::string& address, const std::string& name,
                                         const std::string& playerName, int maxPlayers,
                                         Topology topology, const Settings& settings);
    // Joins the session at address (waiting up to settings.joinWaitMs) with one player.
    // Null when nobody answers, the host refuses (full, another application or version) or
    // the name is empty or too long.
    static std::unique_ptr<Session> Join(uint32_t address, uint16_t port,
                                         const std::string& playerName, const Settings& settings);
    ~Session();  // leaves: the others see this machine's players go
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    uint32_t OwnPlayer() const;  // the player made by Host or Join
    bool Hosting() const;        // this machine is the host (also after taking over)
    bool Lost() const;           // the session has ended for this machine
    uint16_t Port() const;       // the port this session's socket is bound to
    std::string Name() const;
    int MaxPlayers() const;

    // A further player on this machine; its id, or 0 when the session is full, the name
    // is bad or the host does not answer in time.
    uint32_t CreatePlayer(const std::string& name);
    // Removes a player of this machine other than the server player.
    bool DestroyPlayer(uint32_t id);
    std::vector<Player> Players() const;

    // Sends data from a player of this machine to player to (0: all but the sender),
    // reliably and in order when guaranteed. False when the sender is not ours, the
    // receiver is unknown, the data is too large or the session is lost.
    bool Send(uint32_t from, uint32_t to, std::span<const uint8_t> data, bool guaranteed);
    // Moves everything that arrived since the last call, oldest first.
    void Drain(std::vector<Message>& messages, std::vector<Event>& events);
    Stats GetStats() const;

    struct Impl;

  private:
    explicit Session(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace nk::net
