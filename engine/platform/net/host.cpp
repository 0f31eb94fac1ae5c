// The host's side: handshakes, further players, relaying, and links that misbehave. What a
// link sends is untrusted: the sender of a message is stamped from the link, never taken
// from the packet, and a link that keeps sending bad packets is cut.
#include <algorithm>

#include "engine/platform/net/impl.h"

namespace nk::net {

Link* Session::Impl::FindLink(ENetPeer* peer) {
    auto it = std::find_if(links.begin(), links.end(), [&](auto& l) { return l.peer == peer; });
    return it == links.end() ? nullptr : &*it;
}

void Session::Impl::Bad(Link& link) {
    ++stats.badPackets;
    if (++link.bad < settings.badPacketLimit) return;
    ++stats.cutLinks;
    ENetPeer* peer = link.peer;
    DropLink(peer);
    enet_peer_disconnect_now(peer, 0);
}

void Session::Impl::HostReceive(Link& link, std::span<const uint8_t> packet, uint8_t channel) {
    const uint8_t type = packet.empty() ? 0 : packet[0];
    if (!link.welcomed) {
        if (auto hello = type == wire::kHello ? wire::DecodeHello(packet) : std::nullopt)
            return Welcome(link, *hello);
        if (auto rejoin = type == wire::kRejoin ? wire::DecodeRejoin(packet) : std::nullopt)
            return AcceptRejoin(link, *rejoin);
        return Bad(link);
    }
    switch (type) {
        case wire::kData: {
            const auto data = wire::DecodeData(packet);
            // Its own player speaking, to nobody in particular or to someone who exists.
            const PlayerRecord* from = data ? Find(data->from) : nullptr;
            if (!from || from->peer != link.peer || (data->to != 0 && !Find(data->to)))
                return Bad(link);
            if (settings.accept && !settings.accept(data->bytes)) return Bad(link);
            return Route(data->from, data->to, packet, channel == kReliableChannel, link.peer);
        }
        case wire::kAddPlayer: {
            const auto name = wire::DecodeAddPlayer(packet);
            if (!name) return Bad(link);
            if (name->empty() || int(players.size()) >= maxPlayers)
                return SendTo(link.peer, wire::EncodeRefuse());
            AddPlayer(*name, link.peer, link.peer->address.host, link.listenPort);
            return;
        }
        case wire::kRemovePlayer: {
            const auto id = wire::DecodeId(packet);
            const PlayerRecord* p = id ? Find(*id) : nullptr;
            if (!p || p->peer != link.peer || p->server) return Bad(link);
            SendToAll(wire::EncodeLeft(*id), link.peer);
            Remove(*id, true);
            return;
        }
        default: return Bad(link);
    }
}

void Session::Impl::Welcome(Link& link, const wire::Hello& hello) {
    const bool ours = hello.version == wire::kVersion && hello.application == settings.application;
    if (!ours || hello.name.empty() || int(players.size()) >= maxPlayers) {
        SendTo(link.peer, wire::EncodeRefuse());
        enet_peer_disconnect_later(link.peer, 0);
        return;
    }
    link.welcomed = true;
    link.listenPort = hello.listenPort;
    SendTo(link.peer,
           wire::Encode(wire::Welcome{nextId, uint16_t(maxPlayers), uint8_t(topology), name}));
    for (const PlayerRecord& p : players) SendTo(link.peer, Note(p, link.peer));
    AddPlayer(hello.name, link.peer, link.peer->address.host, link.listenPort);
}

// A new player of this machine (peer null) or of a link's; everyone hears of it.
uint32_t Session::Impl::AddPlayer(const std::string& playerName, ENetPeer* peer, uint32_t machine,
                                  uint16_t port) {
    PlayerRecord p{nextId++, playerName, false, peer == nullptr, peer, machine, port, true};
    players.push_back(p);
    if (peer) events.push_back({Event::kCreated, p.id});
    Announce(p);
    return p.id;
}

// A player's note as the link to peer receives it: its own players are marked.
std::vector<uint8_t> Session::Impl::Note(const PlayerRecord& p, ENetPeer* peer) const {
    wire::Joined note{p.id, 0, p.machine, p.port, nextId, p.name};
    if (p.server) note.flags |= wire::Joined::kServer;
    if (peer == p.peer) note.flags |= wire::Joined::kYours;
    return wire::Encode(note);
}

void Session::Impl::Announce(const PlayerRecord& p) {
    for (const Link& l : links)
        if (l.welcomed) SendTo(l.peer, Note(p, l.peer));
}

void Session::Impl::DropLink(ENetPeer* peer) {
    std::vector<uint32_t> gone;
    for (const PlayerRecord& p : players)
        if (p.peer == peer && !p.local) gone.push_back(p.id);
    for (uint32_t id : gone) {
        Remove(id, true);
        SendToAll(wire::EncodeLeft(id), peer);
    }
    links.erase(std::remove_if(links.begin(), links.end(), [&](auto& l) { return l.peer == peer; }),
                links.end());
}

void Session::Impl::AcceptRejoin(Link& link, const wire::Rejoin& rejoin) {
    const bool ours =
        rejoin.version == wire::kVersion && rejoin.application == settings.application;
    // Each claimed player must be one this machine awaits, from the machine it was on.
    bool claimed = ours && !rejoin.ids.empty() && takeoverDeadline != 0;
    for (uint32_t id : rejoin.ids) {
        const PlayerRecord* p = Find(id);
        claimed = claimed && p && !p->local && !p->rejoined &&
                  p->machine == link.peer->address.host && p->port == rejoin.listenPort;
    }
    if (!claimed) {
        SendTo(link.peer, wire::EncodeRefuse());
        enet_peer_disconnect_later(link.peer, 0);
        return;
    }
    link.welcomed = true;
    link.listenPort = rejoin.listenPort;
    for (uint32_t id : rejoin.ids) {
        PlayerRecord* p = Find(id);
        p->peer = link.peer;
        p->rejoined = true;
    }
    SendTo(link.peer, wire::Encode(wire::Welcome{rejoin.ids.front(), uint16_t(maxPlayers),
                                                 uint8_t(topology), name}));
}

// After a takeover, players whose machines have not linked in time are gone.
void Session::Impl::ExpireTakeover() {
    if (takeoverDeadline == 0 || int32_t(NowMs() - takeoverDeadline) < 0) return;
    takeoverDeadline = 0;
    std::vector<uint32_t> gone;
    for (const PlayerRecord& p : players)
        if (!p.local && !p.rejoined) gone.push_back(p.id);
    for (uint32_t id : gone) {
        Remove(id, true);
        SendToAll(wire::EncodeLeft(id));
    }
}

}  // namespace nk::net
