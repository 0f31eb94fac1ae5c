// The inside of a session: ENet's host, the roster, the queues and the service thread.
// Every field below the mutex is guarded by it; ENet is called only with it held.
#pragma once
#include <enet/enet.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/net/net.h"
#include "engine/platform/net/wire.h"

namespace nk::net {

// Channel 0 carries control packets and guaranteed messages in order, channel 1 the rest.
inline constexpr uint8_t kReliableChannel = 0, kUnreliableChannel = 1, kChannels = 2;

struct PlayerRecord {
    uint32_t id = 0;
    std::string name;
    bool server = false, local = false;
    ENetPeer* peer = nullptr;  // on the host: the link of its machine (null: the host's own)
    uint32_t machine = 0;      // its machine's address (ENet's byte order) and listen port,
    uint16_t port = 0;         // 0 for the host's own players
    bool rejoined = false;     // after a takeover: its machine has linked to the new host
};

// A link on the host's side.
struct Link {
    ENetPeer* peer = nullptr;
    bool welcomed = false;
    uint16_t listenPort = 0;
    int bad = 0;
};

struct Session::Impl {
    Settings settings;
    ENetHost* host = nullptr;
    int wake = -1;  // an eventfd that ends the service thread's wait
    std::thread service;
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    std::condition_variable changed;

    bool hosting = false;
    Topology topology = Topology::kEnds;
    std::string name;
    int maxPlayers = 0;
    Id128 instance{};
    uint32_t own = 0, nextId = 1;
    uint16_t listenPort = 0;
    std::vector<PlayerRecord> players;

    // Host side.
    std::vector<Link> links;
    uint32_t takeoverDeadline = 0;  // after a takeover: when unclaimed players are dropped

    // Joiner side.
    ENetPeer* server = nullptr;
    uint32_t hostMachine = 0;  // the host's machine as the roster names it (0: the first host)
    uint16_t hostPort = 0;
    enum class Join { kWaiting, kWelcomed, kJoined, kRefused } join = Join::kWaiting;
    uint32_t granted = 0;  // the id of a further player the host made for us
    bool requestRefused = false;
    bool lost = false;
    bool leaving = false;  // set by the destructor

    std::deque<Message> inbox;
    size_t inboxBytes = 0;
    std::vector<Event> events;
    Stats stats;

    ~Impl();
    bool Start(const ENetAddress& bind, size_t peers);  // the ENet host and the thread
    void Serve();                                       // the service thread's loop
    void Handle(const ENetEvent& e);
    bool Intercept();  // a discovery query on the game port

    // The roster.
    PlayerRecord* Find(uint32_t id);
    void Remove(uint32_t id, bool notify);
    bool HasOtherThan(ENetPeer* peer, bool local, uint32_t sender) const;

    // Sending; all need the mutex.
    void SendTo(ENetPeer* peer, const std::vector<uint8_t>& packet);
    void SendToAll(const std::vector<uint8_t>& packet, ENetPeer* except = nullptr);
    void Route(uint32_t from, uint32_t to, std::span<const uint8_t> packet, bool reliable,
               ENetPeer* origin);
    void Deliver(uint32_t from, uint32_t to, std::span<const uint8_t> message);

    // Host side (host.cpp).
    Link* FindLink(ENetPeer* peer);
    void HostReceive(Link& link, std::span<const uint8_t> packet, uint8_t channel);
    void Welcome(Link& link, const wire::Hello& hello);
    void AcceptRejoin(Link& link, const wire::Rejoin& rejoin);
    uint32_t AddPlayer(const std::string& name, ENetPeer* peer, uint32_t machine, uint16_t port);
    std::vector<uint8_t> Note(const PlayerRecord& p, ENetPeer* peer) const;
    void Announce(const PlayerRecord& p);
    void DropLink(ENetPeer* peer);
    void Bad(Link& link);
    void ExpireTakeover();

    // Joiner side (joiner.cpp).
    void JoinerReceive(std::span<const uint8_t> packet);
    void HostGone();
};

// ENet and its host order helpers.
bool IsLoopback(uint32_t enetAddress);
bool InitializeEnet();
uint32_t NowMs();

}  // namespace nk::net
