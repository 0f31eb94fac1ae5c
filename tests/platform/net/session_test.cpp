// Sessions of the net layer in one process over 127.0.0.1: handshake and roster, relaying
// and stamping, discovery, queues, refusals, hosts that go, and a raw ENet peer that lies.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/platform/net/net.h"
#include "engine/platform/net/wire.h"

namespace nk::net {
namespace {

constexpr uint32_t kLocal = 0x7F000001;

// A UDP port nobody holds at the moment of asking.
uint16_t FreePort() {
    // Binding to port 0 lets the system choose a free port, which getsockname reads back before
    // the socket is closed. Another socket can still take the port before the test binds it.
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLocal);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

// Host and joiners share these settings. Tests flip one bit of the 16-byte application id to show
// that joins and discovery refuse a different program. The timeouts are kept under the five
// seconds that Until waits.
Settings TestSettings() {
    Settings s;
    s.application = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    s.peerTimeoutMs = 1500;
    s.joinWaitMs = 3000;
    return s;
}

// What a session received so far.
struct Inbox {
    // The inbox keeps a raw pointer, so Take may only be called while that session is still alive.
    explicit Inbox(Session* s) : session(s) {}
    Session* session;
    std::vector<Message> messages;
    std::vector<Event> events;
    // The tests rely on each Drain adding to what earlier calls took. Counts and sizes therefore
    // cover everything since the inbox was made.
    void Take() { session->Drain(messages, events); }
    // The bool comparison adds 0 or 1 for each event.
    int Count(Event::Kind kind) const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }
};

// Polls every inbox until done holds or five seconds pass.
bool Until(std::initializer_list<Inbox*> inboxes, const std::function<bool()>& done) {
    // Every inbox is drained before each check, so done sees fresh data. The check polls about
    // once per millisecond, and a hang becomes a false return after five seconds. An empty list
    // suits conditions that read only session stats.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        for (Inbox* i : inboxes) i->Take();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

class NetSession : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sessions are expected to run in loopback-only mode. The host test below relies on it
        // to refuse a 10.x address.
        ASSERT_TRUE(LoopbackOnly()) << "the suite sets NERIK_NET_LOOPBACK";
        // Each test gets a fresh port, so a session left from an earlier test cannot answer.
        port = FreePort();
        address = "127.0.0.1:" + std::to_string(port);
    }
    std::unique_ptr<Session> HostGame(int maxPlayers = 4, Topology t = Topology::kEnds,
                                      Settings s = TestSettings()) {
        // The session is named "game" and the host's own player "host". Discovery checks that
        // name.
        return Session::Host(address, "game", "host", maxPlayers, t, s);
    }
    std::unique_ptr<Session> JoinGame(const std::string& name, Settings s = TestSettings()) {
        // Joins by numeric address and port, not by the text form that Host parses.
        return Session::Join(kLocal, port, name, s);
    }
    uint16_t port = 0;
    std::string address;
};

TEST_F(NetSession, HostAndTwoJoinersShareOneRosterAndRelayByPlayer) {
    auto host = HostGame();
    ASSERT_TRUE(host);
    auto a = JoinGame("alice");
    auto b = JoinGame("bob");
    ASSERT_TRUE(a && b);
    // Ids are handed out in join order, starting with 1 for the host's own player.
    EXPECT_EQ(host->OwnPlayer(), 1u);
    EXPECT_EQ(a->OwnPlayer(), 2u);
    EXPECT_EQ(b->OwnPlayer(), 3u);
    Inbox h{host.get()}, ia{a.get()}, ib{b.get()};
    // Alice joined before bob, so this waits until her roster has caught up with him.
    ASSERT_TRUE(Until({&ia}, [&] { return a->Players().size() == 3; }));

    const std::vector<Player> seen = a->Players();
    struct Row {
        uint32_t id;
        const char* name;
        bool local, server;
    } rows[] = {{1, "host", false, true}, {2, "alice", true, false}, {3, "bob", false, false}};
    for (const Row& r : rows) {
        auto it = std::find_if(seen.begin(), seen.end(), [&](auto& p) { return p.id == r.id; });
        ASSERT_NE(it, seen.end()) << r.id;
        EXPECT_EQ(it->name, r.name);
        EXPECT_EQ(it->local, r.local) << r.id;
        EXPECT_EQ(it->server, r.server) << r.id;
    }

    // To all: everyone but the sender, reliable or not; to one: that one only.
    ASSERT_TRUE(a->Send(2, 0, Bytes({7}), true));
    ASSERT_TRUE(a->Send(2, 0, Bytes({8}), false));
    ASSERT_TRUE(b->Send(3, 1, Bytes({9}), true));
    ASSERT_TRUE(host->Send(1, 3, Bytes({10}), true));
    // The host should get alice's two broadcasts and bob's message to player 1. Bob should get
    // alice's two broadcasts and the host's message to him.
    ASSERT_TRUE(
        Until({&h, &ia, &ib}, [&] { return h.messages.size() == 3 && ib.messages.size() == 3; }));
    // The pause gives any stray packet time to arrive before the test checks that alice got none
    // of her own broadcasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ia.Take();
    EXPECT_TRUE(ia.messages.empty());
    // Who sent each byte to whom, as each machine saw it.
    auto trace = [](const Inbox& i) {
        std::vector<std::array<uint32_t, 3>> t;
        // at(0) throws on an empty message instead of reading past its end.
        for (const Message& m : i.messages) t.push_back({m.from, m.to, m.data.at(0)});
        // Sorted, because the order of arrival between different senders is not fixed.
        std::sort(t.begin(), t.end());
        return t;
    };
    using T = std::vector<std::array<uint32_t, 3>>;
    EXPECT_EQ(trace(h), (T{{2, 0, 7}, {2, 0, 8}, {3, 1, 9}}));
    EXPECT_EQ(trace(ib), (T{{1, 3, 10}, {2, 0, 7}, {2, 0, 8}}));

    // Nobody sends for a player that is not theirs, nor to one that does not exist.
    EXPECT_FALSE(a->Send(3, 0, Bytes({1}), true));
    // Player 99 does not exist.
    EXPECT_FALSE(a->Send(2, 99, Bytes({1}), true));
    // A body of exactly kMaxMessage bytes is already refused.
    EXPECT_FALSE(a->Send(2, 0, std::vector<uint8_t>(kMaxMessage), true));
}

TEST_F(NetSession, EveryJoinAndLeaveIsAnEventInOrder) {
    auto host = HostGame();
    auto a = JoinGame("alice");
    auto b = JoinGame("bob");
    ASSERT_TRUE(host && a && b);
    Inbox h{host.get()}, ia{a.get()};
    // One kCreated event per joiner, in join order: 2 and then 3.
    ASSERT_TRUE(Until({&h}, [&] { return h.Count(Event::kCreated) == 2; }));
    EXPECT_EQ(h.events[0].player, 2u);
    EXPECT_EQ(h.events[1].player, 3u);
    // Both leave before the host looks.
    b.reset();
    a.reset();
    ASSERT_TRUE(Until({&h}, [&] { return h.Count(Event::kDestroyed) == 2; }));
    EXPECT_EQ(h.events[2].player, 3u);
    EXPECT_EQ(h.events[3].player, 2u);
    EXPECT_EQ(host->Players().size(), 1u);
    // Ids are never given twice.
    auto c = JoinGame("carol");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->OwnPlayer(), 4u);
}

TEST_F(NetSession, FurtherPlayersOnEitherSide) {
    auto host = HostGame(5);
    auto a = JoinGame("alice");
    ASSERT_TRUE(host && a);
    // Ids continue across both machines: host 1 and alice 2, so alice's second player is 3 and the
    // host's second is 4.
    const uint32_t second = a->CreatePlayer("alice2");
    EXPECT_EQ(second, 3u);
    EXPECT_EQ(host->CreatePlayer("host2"), 4u);
    // A name one character over kMaxName is refused with 0 and uses up no id, since alice3 still
    // gets 5.
    EXPECT_EQ(a->CreatePlayer(std::string(kMaxName + 1, 'x')), 0u);
    EXPECT_EQ(a->CreatePlayer("alice3"), 5u);
    // Five players now fill the maxPlayers of 5.
    EXPECT_EQ(a->CreatePlayer("full"), 0u);
    Inbox h{host.get()}, ia{a.get()};
    // A message to all from one of alice's players reaches her other players' machine too.
    ASSERT_TRUE(a->Send(second, 0, Bytes({5}), true));
    ASSERT_TRUE(Until({&h, &ia}, [&] { return !h.messages.empty() && !ia.messages.empty(); }));
    // The message carries the id of the second player, not alice's first.
    EXPECT_EQ(ia.messages[0].from, second);
    // The server player cannot go, nor someone else's player.
    EXPECT_FALSE(host->DestroyPlayer(1));
    EXPECT_FALSE(host->DestroyPlayer(second));
    EXPECT_TRUE(a->DestroyPlayer(second));
    ASSERT_TRUE(Until({&h}, [&] { return h.Count(Event::kDestroyed) == 1; }));
    // Five players less the destroyed one.
    EXPECT_EQ(host->Players().size(), 4u);
}

TEST_F(NetSession, JoinsAreRefusedWhenFullOrForeign) {
    auto host = HostGame(2);
    ASSERT_TRUE(host);
    Settings other = TestSettings();
    // Flipping one bit of the application id is enough for a refusal.
    other.application[0] ^= 1;
    EXPECT_FALSE(JoinGame("stranger", other));
    // An empty name is refused, and so is one longer than kMaxName.
    EXPECT_FALSE(JoinGame(""));
    EXPECT_FALSE(JoinGame(std::string(kMaxName + 1, 'n')));
    auto a = JoinGame("alice");
    EXPECT_TRUE(a);
    // With maxPlayers 2, the host's player and alice fill the session.
    EXPECT_FALSE(JoinGame("bob"));
    // Nobody there: a bounded wait.
    Settings brief = TestSettings();
    // Nobody listens on a fresh port. The short wait bounds how long the failed join takes.
    brief.joinWaitMs = 200;
    EXPECT_FALSE(Session::Join(kLocal, FreePort(), "alice", brief));
}

TEST_F(NetSession, HostArgumentsAndTheLoopbackGuard) {
    struct Case {
        const char* address;
        int maxPlayers;
        bool hosts;
    } cases[] = {
        {"127.0.0.1:%d", 2, true},  {"127.0.0.1:%d", 255, true},
        {"127.0.0.1:%d", 1, false}, {"127.0.0.1:%d", 256, false},
        {"10.1.2.3:%d", 4, false},  // not loopback: refused
        {":%d", 4, true},           // all interfaces: loopback
        {"127.0.0.1:0", 4, false},  {"127.0.0.1:70000", 4, false},
    };
    // Each case formats a fresh port into the address. The cases with fixed ports 0 and 70000
    // ignore that argument and expect refusal. maxPlayers is accepted from 2 to 255, and 1 and 256
    // are refused.
    for (const Case& c : cases) {
        char text[64];
        std::snprintf(text, sizeof text, c.address, FreePort());
        auto s = Session::Host(text, "game", "host", c.maxPlayers, Topology::kEnds, TestSettings());
        EXPECT_EQ(bool(s), c.hosts) << text << " " << c.maxPlayers;
    }
    EXPECT_FALSE(Session::Join(0x0A010203, port, "alice", TestSettings()));
    EXPECT_TRUE(Discover("10.1.2.3:" + std::to_string(port), TestSettings(), 100).empty());
}

TEST_F(NetSession, DiscoveryFindsSessionsOfThisApplicationOnly) {
    auto host = HostGame(6);
    auto a = JoinGame("alice");
    ASSERT_TRUE(host && a);
    // Both the explicit loopback address and the empty-host form find the same single session.
    for (const std::string& where : {address, ":" + std::to_string(port)}) {
        const std::vector<Found> found = Discover(where, TestSettings(), 300);
        ASSERT_EQ(found.size(), 1u) << where;
        EXPECT_EQ(found[0].name, "game");
        // Two players: the host's and alice's.
        EXPECT_EQ(found[0].players, 2);
        EXPECT_EQ(found[0].maxPlayers, 6);
        EXPECT_EQ(found[0].port, port);
        EXPECT_EQ(found[0].address, kLocal);
    }
    Settings other = TestSettings();
    other.application[15] ^= 1;
    // Flipping a bit in the last byte of the id hides the session as well.
    EXPECT_TRUE(Discover(address, other, 200).empty());
}

TEST_F(NetSession, QueriesAreNeverAnsweredWithMoreBytes) {
    auto host = HostGame();
    ASSERT_TRUE(host);
    const Settings s = TestSettings();
    const std::vector<uint8_t> query = wire::EncodeQuery(s.application);
    // The query is padded to kMaxAnswer bytes. Since the longest answer is also kMaxAnswer, a
    // reply is never larger than the query that asked for it.
    EXPECT_EQ(query.size(), wire::kMaxAnswer);
    EXPECT_TRUE(wire::IsQuery(query, s.application));
    // A query one byte short is not recognised.
    std::vector<uint8_t> shortQuery(query.begin(), query.end() - 1);
    EXPECT_FALSE(wire::IsQuery(shortQuery, s.application));
    // The largest counts and a name of kMaxName characters make the longest possible answer.
    wire::Answer longest{s.application, {}, 255, 255, 1, std::string(kMaxName, 'x')};
    EXPECT_EQ(wire::Encode(longest).size(), wire::kMaxAnswer);
}

TEST_F(NetSession, QueuedBytesAreCappedAndTheRestCounted) {
    Settings capped = TestSettings();
    // With a 1000-byte cap, 30 sends of 100 bytes leave 10 queued. The host does not drain until
    // the wait is over, so the other 20 are counted as dropped.
    capped.queueCap = 1000;
    auto host = HostGame(4, Topology::kEnds, capped);
    auto a = JoinGame("alice");
    ASSERT_TRUE(host && a);
    const std::vector<uint8_t> hundred(100, 1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(a->Send(2, 1, hundred, true));
    ASSERT_TRUE(Until({}, [&] { return host->GetStats().dropped == 20; }));
    Inbox h{host.get()};
    h.Take();
    EXPECT_EQ(h.messages.size(), 10u);
}

TEST_F(NetSession, TheSessionEndsWithTheHostUnlessItMigrates) {
    {
        auto host = HostGame();
        auto a = JoinGame("alice");
        ASSERT_TRUE(host && a);
        Inbox ia{a.get()};
        // Under kEnds, losing the host ends the session for alice. She gets kLost and her sends
        // fail.
        host.reset();
        ASSERT_TRUE(Until({&ia}, [&] { return ia.Count(Event::kLost) == 1; }));
        EXPECT_TRUE(a->Lost());
        EXPECT_FALSE(a->Send(2, 0, Bytes({1}), true));
    }
    // A new port keeps the second host clear of the first.
    port = FreePort();
    address = "127.0.0.1:" + std::to_string(port);
    auto host = HostGame(4, Topology::kMigrating);
    auto a = JoinGame("alice");
    auto b = JoinGame("bob");
    auto c = JoinGame("carol");
    ASSERT_TRUE(host && a && b && c);
    Inbox ia{a.get()}, ib{b.get()}, ic{c.get()};
    // Every joiner must see the full roster before the host goes, so each knows the lowest
    // remaining player.
    ASSERT_TRUE(Until({&ia, &ib, &ic},
                      [&] { return c->Players().size() == 4 && a->Players().size() == 4; }));
    host.reset();
    // Alice's machine (player 2, the lowest left) hosts; bob and carol link to it.
    ASSERT_TRUE(Until({&ia, &ib, &ic}, [&] { return ia.Count(Event::kBecameHost) == 1; }));
    EXPECT_TRUE(a->Hosting());
    bool sentB = false, sentC = false;
    // The sends are retried on every poll until they succeed, because they can fail until the link
    // to the new host is up. The flags stop a second send. Alice gets bob's broadcast and carol's
    // message to her, while carol gets only bob's broadcast.
    ASSERT_TRUE(Until({&ia, &ib, &ic}, [&] {
        sentB = sentB || b->Send(3, 0, Bytes({42}), true);
        sentC = sentC || c->Send(4, 2, Bytes({43}), true);
        return ia.messages.size() == 2 && ic.messages.size() == 1;
    }));
    EXPECT_EQ(ib.Count(Event::kLost) + ic.Count(Event::kLost), 0);
    // Bob sees only the old server player leave.
    EXPECT_EQ(ib.Count(Event::kDestroyed), 1);  // the old server player
}

TEST_F(NetSession, ClientsOfAServerReachOnlyTheServerPlayer) {
    auto host = HostGame(4, Topology::kServer);
    auto a = JoinGame("alice");
    auto b = JoinGame("bob");
    ASSERT_TRUE(host && a && b);
    Inbox h{host.get()}, ia{a.get()}, ib{b.get()};
    ASSERT_TRUE(Until({&ia}, [&] { return a->Players().size() == 3; }));
    // Under kServer, alice's broadcast reaches only the host. Her message to bob is accepted but
    // never delivered, while the host can still reach bob.
    ASSERT_TRUE(a->Send(2, 0, Bytes({1}), true));
    ASSERT_TRUE(a->Send(2, 3, Bytes({2}), true));
    ASSERT_TRUE(host->Send(1, 3, Bytes({3}), true));
    ASSERT_TRUE(Until({&h, &ib}, [&] { return !h.messages.empty() && !ib.messages.empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    h.Take();
    ib.Take();
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].data, Bytes({1}));
    ASSERT_EQ(ib.messages.size(), 1u);
    EXPECT_EQ(ib.messages[0].data, Bytes({3}));
}

// A peer that speaks ENet but lies: it is stamped, checked, and cut when it keeps lying,
// while an honest joiner's messages still arrive.
class RawPeer {
  public:
    // A bare ENet client with one peer slot and two channels, connecting straight to the host's
    // port. The constructor waits up to two seconds for the link to come up.
    explicit RawPeer(uint16_t port) {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress to{htonl(kLocal), port};
        peer_ = enet_host_connect(host_, &to, 2, 0);
        Pump([&] { return peer_->state == ENET_PEER_STATE_CONNECTED; });
    }
    ~RawPeer() { enet_host_destroy(host_); }
    bool Connected() const { return peer_->state == ENET_PEER_STATE_CONNECTED; }
    void Send(const std::vector<uint8_t>& bytes) {
        // Sent reliably on channel 0. The flush puts it on the wire now rather than at the next
        // service call.
        enet_peer_send(peer_, 0,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    // Services the link until done or two seconds pass.
    bool Pump(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            ENetEvent e;
            // Each wait is at most 1 ms. Received packets are freed because the raw peer ignores
            // what the host sends it.
            while (enet_host_service(host_, &e, 1) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            if (done()) return true;
        }
        return false;
    }

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// Builds a data packet with a kDataHeader-sized header carrying from and to, followed by the body.
// The same helper builds both honest and forged packets.
std::vector<uint8_t> DataPacket(uint32_t from, uint32_t to, std::vector<uint8_t> body) {
    std::vector<uint8_t> p(wire::kDataHeader);
    wire::WriteDataHeader(p.data(), from, to);
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

TEST_F(NetSession, ALyingPeerIsStampedCheckedAndCut) {
    Settings s = TestSettings();
    // After the hello, the liar sends seven bad packets, more than the limit of 4, so its link
    // must be cut.
    s.badPacketLimit = 4;
    // Only messages starting with 'G' pass the program's check, so a 'B' body counts as a bad
    // packet.
    s.accept = [](std::span<const uint8_t> m) { return !m.empty() && m[0] == 'G'; };
    auto host = HostGame(4, Topology::kEnds, s);
    auto honest = JoinGame("alice", s);
    ASSERT_TRUE(host && honest);
    RawPeer liar(port);
    ASSERT_TRUE(liar.Connected());
    wire::Hello hello{wire::kVersion, s.application, 1, "mallory"};
    // Before its hello, nothing it says counts.
    liar.Send(DataPacket(2, 0, {'G'}));
    liar.Send(wire::Encode(hello));
    Inbox h{host.get()}, ia{honest.get()};
    // Two players were created: alice's and the raw peer's, which is player 3.
    ASSERT_TRUE(Until({&h}, [&] { return h.Count(Event::kCreated) == 2; }));
    const std::vector<std::vector<uint8_t>> lies = {
        DataPacket(2, 0, {'G'}),           // speaks for alice
        DataPacket(3, 77, {'G'}),          // to nobody
        DataPacket(3, 0, {'B'}),           // a message the program would refuse
        {wire::kData, 3, 0},               // cut short
        {0xEE, 1, 2, 3},                   // no such packet
        wire::EncodeRemovePlayer(1),       // removes the server player
        wire::Encode(wire::Hello{hello}),  // a second hello
    };
    for (const auto& lie : lies) liar.Send(lie);
    // A well-formed message from the liar's own player.
    liar.Send(DataPacket(3, 0, {'G', 'o', 'k'}));
    ASSERT_TRUE(honest->Send(2, 0, Bytes({'G', 'a'}), true));
    // Exactly one link has been cut.
    ASSERT_TRUE(Until({&h}, [&] { return host->GetStats().cutLinks == 1; }));
    EXPECT_TRUE(liar.Pump([&] { return !liar.Connected(); }));
    // Cutting the link removes the liar's player.
    ASSERT_TRUE(Until({&h}, [&] { return h.Count(Event::kDestroyed) == 1; }));
    for (const Message& m : h.messages) {
        EXPECT_EQ(m.data[0], 'G');
        // Any single-byte message from player 2 could only have been a forged one.
        EXPECT_NE(m.from == 2 && m.data.size() == 1, true) << "a spoofed message came through";
    }
    // Alice's real two-byte message still arrives.
    EXPECT_TRUE(std::any_of(h.messages.begin(), h.messages.end(),
                            [](const Message& m) { return m.from == 2 && m.data.size() == 2; }));
    // Only the host's player and alice's are left.
    EXPECT_EQ(host->Players().size(), 2u);
}

TEST(NetWire, DecodersRefuseWhatDoesNotAddUp) {
    const wire::Joined j{5, wire::Joined::kServer, 1, 2, 6, "name"};
    std::vector<uint8_t> good = wire::Encode(j);
    ASSERT_TRUE(wire::DecodeJoined(good));
    EXPECT_EQ(wire::DecodeJoined(good)->name, "name");
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> huge = wire::Encode(wire::Joined{5, 0, 1, 2, 6, ""});
    huge[huge.size() - 2] = 0x00;
    huge[huge.size() - 1] = 0x28;  // a 10 KiB name with no bytes behind it
    // A trailing extra byte, a missing byte, a name length that claims more than is present, and
    // empty input are all refused: the decoder wants the exact size.
    for (const auto& bad : {longer, shorter, huge, std::vector<uint8_t>{}})
        EXPECT_FALSE(wire::DecodeJoined(bad));
    std::vector<uint8_t> bigName = wire::Encode(wire::Hello{});
    bigName.resize(bigName.size() - 2);
    bigName.push_back(0x00);
    bigName.push_back(0x28);
    // 0x2800 is 10240. All the name bytes are present, so DecodeHello has to refuse the packet on
    // the declared length alone.
    bigName.resize(bigName.size() + 0x2800, 'n');
    EXPECT_FALSE(wire::DecodeHello(bigName));
    // Id 0 is refused.
    EXPECT_FALSE(wire::DecodeId(wire::EncodeLeft(0)));
    // A data header with an empty body is accepted, but a five-byte packet falls short of a full
    // header.
    EXPECT_TRUE(wire::DecodeData(DataPacket(1, 0, {})));
    EXPECT_FALSE(wire::DecodeData(Bytes({wire::kData, 1, 0, 0, 0})));
}

TEST(NetAddress, HostAndPortParse) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t address;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1:4000", true, kLocal, 4000},
        {"127.0.0.1", true, kLocal, kDefaultPort},
        {"", true, 0, kDefaultPort},
        {":5000", true, 0, 5000},
        {"127.0.0.1:", false, 0, 0},
        {"127.0.0.1:0", false, 0, 0},
        {"127.0.0.1:65536", false, 0, 0},
        {"127.0.0.1:12a", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at 1, so a case that expects zeros proves the parser wrote them.
        uint32_t address = 1;
        uint16_t port = 1;
        ASSERT_EQ(ParseAddress(c.text, address, port), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    // Four providers are listed. Only the first is checked to be available, and the second to be
    // unavailable.
    ASSERT_EQ(Providers().size(), 4u);
    EXPECT_STREQ(Providers()[0].name, "Internet TCP/IP Connection");
    EXPECT_TRUE(Providers()[0].available);
    EXPECT_FALSE(Providers()[1].available);
}

}  // namespace
}  // namespace nk::net
