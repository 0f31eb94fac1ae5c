// Sessions: making the ENet host, the service thread, the roster, routing and the calls
// the program makes.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <algorithm>
#include <random>

#include "engine/platform/net/impl.h"

namespace nk::net {
namespace {

// ENet's timers (resends, pings, timeouts) want a turn this often even when nothing arrives.
constexpr int kServiceTickMs = 5;

// The session whose service thread is running: ENet's intercept hook carries no user data.
thread_local Session::Impl* tServing = nullptr;

// ENet calls this for each datagram it receives. A return of 1 tells ENet the datagram was
// consumed; 0 lets ENet parse it itself. The hook carries no user data, so it reaches the session
// through tServing, which only this session's service thread has set.
int InterceptHook(ENetHost*, ENetEvent*) { return tServing && tServing->Intercept() ? 1 : 0; }

// Fills all 16 bytes from random_device, keeping the low byte of each draw. Host stores the result
// as the instance, which Intercept puts into every discovery answer.
Id128 NewInstance() {
    std::random_device random;
    Id128 id;
    for (uint8_t& b : id) b = uint8_t(random());
    return id;
}

// A name must be 1 to kMaxName (255) bytes long.
bool ValidName(const std::string& name) { return !name.empty() && name.size() <= kMaxName; }

}  // namespace

// Teardown order matters. The stop flag is set first. Writing to the eventfd wakes the poll at
// once instead of after up to a tick. The thread is joined before the ENet host is destroyed,
// because Serve uses the host. The eventfd is closed last, since Serve reads it until it exits.
Session::Impl::~Impl() {
    stopping = true;
    if (wake >= 0) {
        const uint64_t one = 1;
        (void)!write(wake, &one, sizeof one);
    }
    if (service.joinable()) service.join();
    if (host) enet_host_destroy(host);
    if (wake >= 0) close(wake);
}

// If this fails after the host is created, the host is left for ~Impl to destroy. Reading the
// bound address lets a bind on port 0 report the port the system chose.
bool Session::Impl::Start(const ENetAddress& bind, size_t peers) {
    if (!InitializeEnet()) return false;
    host = enet_host_create(&bind, peers, kChannels, 0, 0);
    if (!host) return false;
    host->intercept = InterceptHook;
    ENetAddress bound{};
    if (enet_socket_get_address(host->socket, &bound) == 0) listenPort = bound.port;
    wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) return false;
    // The thread starts last, only after the host and the eventfd both exist, because Serve uses
    // both.
    service = std::thread([this] { Serve(); });
    return true;
}

// Each round waits up to kServiceTickMs for socket data or a wake. It then takes the mutex and
// handles every pending ENet event. It notifies waiters every round, even an idle one. Because of
// that, the waits in Join, CreatePlayer and ~Session recheck their conditions at least once per
// tick.
void Session::Impl::Serve() {
    tServing = this;
    while (!stopping) {
        pollfd fds[2] = {{host->socket, POLLIN, 0}, {wake, POLLIN, 0}};
        poll(fds, 2, kServiceTickMs);
        // The eventfd counter is read back to zero, so the eventfd stops counting as readable and
        // poll does not return at once forever.
        if (fds[1].revents) {
            uint64_t count;
            (void)!read(wake, &count, sizeof count);
        }
        std::lock_guard lock(mutex);
        ENetEvent e;
        while (!stopping && enet_host_service(host, &e, 0) > 0) Handle(e);
        // Only a host can hold a takeover deadline, and only a host checks it here.
        if (hosting) ExpireTakeover();
        changed.notify_all();
    }
}

// Runs on the service thread with the mutex held, so every roster, link and queue change below is
// guarded.
void Session::Impl::Handle(const ENetEvent& e) {
    switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // Every new link gets the session's silence timeout, whichever side opened it.
            enet_peer_timeout(e.peer, 0, settings.peerTimeoutMs, settings.peerTimeoutMs);
            if (hosting) {
                // A host adds the link unwelcomed. HostReceive accepts only a hello or a rejoin
                // until the link is welcomed.
                links.push_back({e.peer});
            } else if (e.peer == server) {
                // A machine that already has a roster is reconnecting after a takeover. It claims
                // its local players by id instead of saying hello again.
                if (!players.empty()) {
                    // A takeover: this machine claims its players back from the new host.
                    wire::Rejoin rejoin{wire::kVersion, settings.application, listenPort, {}};
                    for (const PlayerRecord& p : players)
                        if (p.local) rejoin.ids.push_back(p.id);
                    SendTo(e.peer, wire::Encode(rejoin));
                } else {
                    SendTo(e.peer, wire::Encode(wire::Hello{wire::kVersion, settings.application,
                                                            listenPort, name}));
                }
            } else {
                // A joiner takes no incoming links. Only the link it opened itself to its host is
                // kept.
                enet_peer_reset(e.peer);  // only a host takes links
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // The span points into ENet's packet, which is destroyed right after handling.
            // HostReceive and JoinerReceive must copy anything they keep, as Deliver and Route do.
            const std::span<const uint8_t> bytes(e.packet->data, e.packet->dataLength);
            if (hosting) {
                if (Link* link = FindLink(e.peer)) HostReceive(*link, bytes, e.channelID);
            } else if (e.peer == server) {
                JoinerReceive(bytes);
            }
            enet_packet_destroy(e.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            // The program set leaving while it closes the session, so links going then produce no
            // roster changes or takeover.
            if (leaving) {
                break;  // the program ends the session: links going are no news
            } else if (hosting) {
                DropLink(e.peer);
            } else if (e.peer == server) {
                // The link is cleared before HostGone runs, because HostGone may open a link to a
                // new host.
                server = nullptr;
                HostGone();
            }
            break;
        case ENET_EVENT_TYPE_NONE: break;
    }
}

// Runs inside enet_host_service, so the mutex is already held while players and name are read.
// Datagrams with a different length or different first two bytes go back to ENet. A joiner
// consumes matching discovery queries but sends no answer.
bool Session::Impl::Intercept() {
    const std::span<const uint8_t> datagram(host->receivedData, host->receivedDataLength);
    if (datagram.size() != wire::kMaxAnswer || datagram[0] != 'N' || datagram[1] != 'K')
        return false;  // ENet's own
    if (hosting && wire::IsQuery(datagram, settings.application)) {
        const wire::Answer a{settings.application, instance,   uint16_t(players.size()),
                             uint16_t(maxPlayers), listenPort, name};
        const std::vector<uint8_t> answer = wire::Encode(a);
        ENetBuffer buffer{const_cast<uint8_t*>(answer.data()), answer.size()};
        // The answer goes straight back to the query's sender on the game socket, not through an
        // ENet link.
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    }
    return true;
}

// A linear search. The returned pointer is valid only until players next grows or shrinks.
PlayerRecord* Session::Impl::Find(uint32_t id) {
    auto it = std::find_if(players.begin(), players.end(), [&](auto& p) { return p.id == id; });
    return it == players.end() ? nullptr : &*it;
}

// An unknown id does nothing, so a repeated Left note does no harm. With notify set, only players
// of other machines raise kDestroyed.
void Session::Impl::Remove(uint32_t id, bool notify) {
    PlayerRecord* p = Find(id);
    if (!p) return;
    if (notify && !p->local) events.push_back({Event::kDestroyed, id});
    players.erase(players.begin() + (p - players.data()));
}

// A player other than the sender, on this machine (local) or behind peer.
bool Session::Impl::HasOtherThan(ENetPeer* peer, bool local, uint32_t sender) const {
    // With local set, peer is ignored and only this machine's players count. Otherwise only
    // players behind that peer count. Example: a link whose only player is 3 gives false for
    // sender 3, so a broadcast from 3 is not sent back to its machine.
    return std::any_of(players.begin(), players.end(), [&](const PlayerRecord& p) {
        return p.id != sender && (local ? p.local : p.peer == peer);
    });
}

// Every control packet goes reliably on channel 0, so notes keep their order. ENet owns the packet
// once it is queued. When queuing fails, the packet is freed here and the send is lost without a
// report.
void Session::Impl::SendTo(ENetPeer* peer, const std::vector<uint8_t>& packet) {
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
    if (p && enet_peer_send(peer, kReliableChannel, p) != 0) enet_packet_destroy(p);
}

void Session::Impl::SendToAll(const std::vector<uint8_t>& packet, ENetPeer* except) {
    // Unwelcomed links get no notes, and except keeps a message from going back to the link it
    // came from.
    for (const Link& l : links)
        if (l.welcomed && l.peer != except) SendTo(l.peer, packet);
}

// The host's relay: to one player, or to every machine with a player besides the sender.
void Session::Impl::Route(uint32_t from, uint32_t to, std::span<const uint8_t> packet,
                          bool reliable, ENetPeer* origin) {
    // Links are sent the whole packet, header with from and to included. Only the local inbox gets
    // the bare message.
    const std::span<const uint8_t> message = packet.subspan(wire::kDataHeader);
    ENetPacket* shared = nullptr;
    // The ENet packet is made once, on first use, and shared by every link. ENet counts its
    // references.
    auto forward = [&](ENetPeer* peer) {
        if (!shared) {
            shared = enet_packet_create(packet.data(), packet.size(),
                                        reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            if (!shared) return;
        }
        enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, shared);
    };
    // Only packets that arrived on a link are limited; the host's own players can send anywhere. A
    // client may address only 0 or player 1, and its message reaches only the host's program and
    // is never relayed.
    if (origin && topology == Topology::kServer) {
        // A client reaches the server player only.
        if (to != 0 && to != 1) return;
        if (HasOtherThan(nullptr, true, from)) Deliver(from, to, message);
        return;
    }
    if (to != 0) {
        PlayerRecord* p = Find(to);
        if (!p) return;
        if (p->local)
            Deliver(from, to, message);
        else
            forward(p->peer);
    } else {
        // Each machine gets at most one copy. Example: a link carrying players 2 and 3 gets 2's
        // broadcast once, for 3.
        if (HasOtherThan(nullptr, true, from)) Deliver(from, 0, message);
        for (const Link& l : links)
            if (l.welcomed && HasOtherThan(l.peer, false, from)) forward(l.peer);
    }
    // A reference count of zero means no link took the packet, so nothing else will free it.
    if (shared && shared->referenceCount == 0) enet_packet_destroy(shared);
}

void Session::Impl::Deliver(uint32_t from, uint32_t to, std::span<const uint8_t> message) {
    // The cap is on bytes queued since the last Drain. Example: with a 64 MiB cap and 63.9 MiB
    // queued, a 200 KiB message is dropped and counted.
    if (inboxBytes + message.size() > settings.queueCap) {
        ++stats.dropped;
        return;
    }
    inbox.push_back({from, to, {message.begin(), message.end()}});
    inboxBytes += message.size();
}

// --- the program's calls

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Session::~Session() {
    // Leaving waits (a moment at most) for what was sent to go out and the others to hear.
    constexpr auto kLeaveWait = std::chrono::milliseconds(1000);
    Impl& s = *impl_;
    // The mutex is held throughout. wait_for releases it while waiting, so the service thread can
    // keep sending and report disconnects.
    std::unique_lock lock(s.mutex);
    if (!s.host) return;
    // leaving must be set before any disconnect event can come in, so Handle ignores those events.
    s.leaving = true;
    for (const Link& l : s.links) enet_peer_disconnect_later(l.peer, 0);
    if (s.server) enet_peer_disconnect_later(s.server, 0);
    // disconnect_later lets queued packets go out first. The flush starts sending them now instead
    // of on the next tick.
    enet_host_flush(s.host);
    // Waits until every ENet peer slot is disconnected, or kLeaveWait has passed. Either way,
    // ~Impl then stops the thread.
    s.changed.wait_for(lock, kLeaveWait, [&] {
        for (size_t i = 0; i < s.host->peerCount; ++i)
            if (s.host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) return false;
        return true;
    });
}

std::unique_ptr<Session> Session::Host(const std::string& address, const std::string& name,
                                       const std::string& playerName, int maxPlayers,
                                       Topology topology, const Settings& settings) {
    // Names must be 1 to 255 bytes, and maxPlayers 2 to kMaxPlayers.
    if (!ValidName(name) || !ValidName(playerName) || maxPlayers < 2 || maxPlayers > kMaxPlayers)
        return nullptr;
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!ParseAddress(address, ip, port)) return nullptr;
    // This machine's address binds it; anything else (or nothing) binds every interface,
    // which the guard narrows to loopback.
    ENetAddress bind{ENET_HOST_ANY, port};
    if (ip) {
        // ParseAddress gives host order, and ENet wants network order.
        bind.host = htonl(ip);
        if (LoopbackOnly() && !IsLoopback(bind.host)) return nullptr;
    } else if (LoopbackOnly()) {
        bind.host = htonl(INADDR_LOOPBACK);
    }
    auto make = [&](const ENetAddress& at) {
        auto impl = std::make_unique<Impl>();
        impl->settings = settings;
        impl->hosting = true;
        impl->topology = topology;
        impl->name = name;
        impl->maxPlayers = maxPlayers;
        impl->instance = NewInstance();
        // nextId starts at 1, so the server player is id 1. The two flags mark it as both server
        // and local.
        PlayerRecord first{impl->nextId++, playerName, true, true};
        impl->own = first.id;
        impl->players.push_back(first);
        // One link per possible player, and a few for joiners about to be refused.
        if (!impl->Start(at, size_t(maxPlayers) + 8)) impl.reset();
        return impl;
    };
    std::unique_ptr<Impl> impl = make(bind);
    // If the given address cannot be bound, this retries on every interface, except under the
    // loopback guard.
    if (!impl && ip && !LoopbackOnly()) impl = make(ENetAddress{ENET_HOST_ANY, port});
    if (!impl) return nullptr;
    return std::unique_ptr<Session>(new Session(std::move(impl)));
}

std::unique_ptr<Session> Session::Join(uint32_t address, uint16_t port,
                                       const std::string& playerName, const Settings& settings) {
    // Port 0 is refused.
    if (!ValidName(playerName) || port == 0) return nullptr;
    ENetAddress to{htonl(address), port};
    if (LoopbackOnly() && !IsLoopback(to.host)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->name = playerName;  // sent in the hello, replaced by the session's name
    // The listen port a new host would be reached on after a takeover.
    ENetAddress bind{LoopbackOnly() ? htonl(INADDR_LOOPBACK) : ENET_HOST_ANY, 0};
    Impl& s = *impl;
    {
        // The lock is taken before Start. The new service thread blocks on it until wait_for, so
        // the connect event cannot be handled before server is set.
        std::unique_lock lock(s.mutex);
        if (!InitializeEnet()) return nullptr;
        if (!s.Start(bind, size_t(kMaxPlayers) + 8)) return nullptr;
        s.server = enet_host_connect(s.host, &to, kChannels, 0);
        if (!s.server) return nullptr;
        enet_peer_timeout(s.server, 0, settings.peerTimeoutMs, settings.peerTimeoutMs);
        enet_host_flush(s.host);
        // kJoined is reached only after the host's welcome and then this player's own note, which
        // is marked as ours.
        s.changed.wait_for(lock, std::chrono::milliseconds(settings.joinWaitMs), [&] {
            return s.join == Impl::Join::kJoined || s.join == Impl::Join::kRefused || s.lost;
        });
        if (s.join != Impl::Join::kJoined) {
            // Reset drops the half-made link at once, before the Impl and its thread are destroyed
            // on return.
            if (s.server) enet_peer_reset(s.server);
            s.server = nullptr;
            return nullptr;
        }
    }
    return std::unique_ptr<Session>(new Session(std::move(impl)));
}

uint32_t Session::OwnPlayer() const { return impl_->own; }
bool Session::Hosting() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->hosting;
}
bool Session::Lost() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lost;
}
uint16_t Session::Port() const { return impl_->listenPort; }
std::string Session::Name() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->name;
}
int Session::MaxPlayers() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maxPlayers;
}

// A host makes the player at once, and AddPlayer announces it. A joiner asks the host and waits up
// to joinWaitMs. It gets a note marked as ours (granted), a refusal (requestRefused), or the loss
// of the session. If none arrives in time, the result is 0.
uint32_t Session::CreatePlayer(const std::string& name) {
    Impl& s = *impl_;
    if (!ValidName(name)) return 0;
    std::unique_lock lock(s.mutex);
    // No server and not hosting means a takeover is under way. No player can be asked for then.
    if (s.lost || (!s.hosting && !s.server)) return 0;
    if (s.hosting) {
        if (int(s.players.size()) >= s.maxPlayers) return 0;
        const uint32_t id = s.AddPlayer(name, nullptr, 0, 0);
        enet_host_flush(s.host);
        return id;
    }
    s.granted = 0;
    s.requestRefused = false;
    s.SendTo(s.server, wire::EncodeAddPlayer(name));
    enet_host_flush(s.host);
    s.changed.wait_for(lock, std::chrono::milliseconds(s.settings.joinWaitMs),
                       [&] { return s.granted || s.requestRefused || s.lost; });
    return s.granted;
}

bool Session::DestroyPlayer(uint32_t id) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    PlayerRecord* p = s.Find(id);
    // Only this machine's players, other than the server player, can be removed.
    if (!p || !p->local || p->server || s.lost || (!s.hosting && !s.server)) return false;
    if (s.hosting)
        s.SendToAll(wire::EncodeLeft(id));
    else
        s.SendTo(s.server, wire::EncodeRemovePlayer(id));
    // notify is false, so the program gets no kDestroyed for its own player.
    s.Remove(id, false);
    enet_host_flush(s.host);
    return true;
}

std::vector<Player> Session::Players() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Player> list;
    for (const PlayerRecord& p : impl_->players) list.push_back({p.id, p.name, p.local, p.server});
    return list;
}

// The packet is built before the lock is taken, which keeps large copies outside the mutex.
bool Session::Send(uint32_t from, uint32_t to, std::span<const uint8_t> data, bool guaranteed) {
    Impl& s = *impl_;
    if (data.size() > kMaxMessage - wire::kDataHeader) return false;
    std::vector<uint8_t> packet(wire::kDataHeader + data.size());
    wire::WriteDataHeader(packet.data(), from, to);
    std::copy(data.begin(), data.end(), packet.begin() + wire::kDataHeader);
    std::lock_guard lock(s.mutex);
    const PlayerRecord* sender = s.Find(from);
    if (s.lost || !sender || !sender->local || (to != 0 && !s.Find(to))) return false;
    if (s.hosting) {
        s.Route(from, to, packet, guaranteed, nullptr);
    } else {
        // Non-guaranteed data goes unreliably on channel 1, so it never waits behind control
        // packets on channel 0.
        if (!s.server) return false;  // between hosts
        ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                           guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!p) return false;
        if (enet_peer_send(s.server, guaranteed ? kReliableChannel : kUnreliableChannel, p) != 0) {
            enet_packet_destroy(p);
            return false;
        }
    }
    // The flush sends now instead of waiting up to a service tick.
    enet_host_flush(s.host);
    return true;
}

// Appends to the caller's vectors. Resetting inboxBytes frees the whole cap again for new
// messages.
void Session::Drain(std::vector<Message>& messages, std::vector<Event>& events) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    for (Message& m : s.inbox) messages.push_back(std::move(m));
    s.inbox.clear();
    s.inboxBytes = 0;
    events.insert(events.end(), s.events.begin(), s.events.end());
    s.events.clear();
}

Stats Session::GetStats() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

}  // namespace nk::net
