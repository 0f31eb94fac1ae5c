// The module hosting in this process, with net-layer sessions (and a raw ENet peer) as the
// other machines: codes, listings, messages of every kind, events, slots and hostile input.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/multiplayer/message.h"
#include "engine/multiplayer/testing.h"
#include "engine/platform/net/wire.h"
#include "tests/memblock/fixture.h"

namespace nk::testing {
namespace {

using multiplayer::EncodeMessage;
constexpr uint32_t kLocal = 0x7F000001;

// Binds a UDP socket to port 0 so the system picks an unused loopback port, then reads the chosen
// number back with getsockname and closes the socket; the port is only known to be free at that
// moment, before the host binds it.
uint16_t FreePort() {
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

// Polls until done holds or five seconds pass.
bool Until(const std::function<bool()>& done) {
    // done is tried about once a millisecond, and a result that turns true only after the deadline
    // still yields false.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Lets tests build the exact bytes that a kind and payload travel as, so received data can be
// compared with them.
std::vector<uint8_t> Message(uint32_t kind, std::vector<uint8_t> data) {
    return EncodeMessage(kind, data);
}
// A kind-1 message whose payload is the four bytes of v in this machine's byte order; the tests
// read kind 1 back through NetMessageInteger.
std::vector<uint8_t> Int(int32_t v) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return Message(1, b);
}

// One checklist entry held as plain values; the defaulted operator== lets whole vectors of rows be
// compared in a single EXPECT_EQ.
struct Row {
    std::string text;
    int a, b, c, d;
    bool operator==(const Row&) const = default;
};
// Copies the first checklistQuantity entries, so the result reflects whichever PerformChecklist
// command ran last.
std::vector<Row> Checklist() {
    const CoreData* core = GetCoreData();
    std::vector<Row> rows;
    for (int i = 0; i < core->checklistQuantity; ++i) {
        const ChecklistEntry& e = core->checklist[i];
        rows.push_back({e.string, e.valueA, e.valueB, e.valueC, e.valueD});
    }
    return rows;
}

// Each test starts with a fresh game, connection 1 selected on a port found free for that test,
// and a 64 MiB queue cap; only the hostile-peer test lowers the cap far enough to meet it.
class MultiplayerTest : public MemblockTest {
  protected:
    void SetUp() override {
        MemblockTest::SetUp();
        // Frees any game left by a previous test before this test's settings are applied.
        FreeNetGame();
        multiplayer::SetNetTimings(1500, 300);
        multiplayer::SetNetQueueCap(64u << 20);
        port = FreePort();
        address = "127.0.0.1:" + std::to_string(port);
        SetNetConnection(1, address.c_str());
        // Reads the code once, so anything the setup calls left behind is not seen by a test's
        // first check.
        Code();
    }
    void TearDown() override { FreeNetGame(); }
    // Connects a session to the host under test using the module's own settings; the tests treat a
    // null result as a failed join.
    std::unique_ptr<net::Session> Joiner(const std::string& name) {
        return net::Session::Join(kLocal, port, name, multiplayer::NetSettings());
    }
    // The next message, waiting for it; false when none comes.
    static bool Next() {
        return Until([] {
            // Each poll moves on to the next queued message, so a true result leaves that message
            // current for the NetMessage queries that follow.
            GetNetMessage();
            return NetMessageExists() == 1;
        });
    }
    static std::string Text() {
        // The returned text belongs to the caller and is released with Free; a null result reads
        // as the empty string.
        char* text = NetMessageString(nullptr);
        std::string s = text ? text : "";
        Free(text);
        return s;
    }
    uint16_t port = 0;
    std::string address;
};

// Each command runs on its own and the code is read right after it; the first table runs with no
// game, the second after a four-player game is hosted.
TEST_F(MultiplayerTest, CodesInTheirOrder) {
    struct Case {
        std::function<void()> command;
        int code;
        const char* what;
    };
    const Case beforeHosting[] = {
        {[] { CreateNetGame("game", "me", 1); }, 8507, "maximum 1"},
        {[] { CreateNetGame("game", "me", 256); }, 8507, "maximum 256"},
        {[] { CreateNetGame("game", "", 4); }, 8508, "no player name"},
        {[] { CreateNetGame("", "", 1); }, 8509, "no game name first"},
        {[] { DefaultNetGame("game", "me", 300, 0); }, 8507, "default game"},
        {[] { SetNetConnection(0); }, 8510, "connection 0"},
        {[] { SetNetConnection(65, ""); }, 8510, "connection 65"},
        {[] { JoinNetGame(0, "me"); }, 8511, "session 0"},
        {[] { JoinNetGame(257, "me"); }, 8511, "session 257"},
        {[] { JoinNetGame(1, ""); }, 8508, "join without a name"},
    };
    for (const Case& c : beforeHosting) {
        c.command();
        EXPECT_EQ(Code(), c.code) << c.what;
    }
    // None of the refused commands created a game.
    EXPECT_EQ(NetGameExists(), 0);
    CreateNetGame("game", "me", 4, 0);
    ASSERT_EQ(Code(), 0);
    // Slots 0 and 257 are out of range, while 256 is in range and, holding nobody, is freed
    // without a code; memblocks 256 and 258 are out of range, and memblock 5 simply does not
    // exist.
    const Case whileHosting[] = {
        {[] { FreeNetPlayer(0); }, 8512, "player 0"},
        {[] { FreeNetPlayer(257); }, 8512, "player 257"},
        {[] { FreeNetPlayer(256); }, 0, "player 256: nobody"},
        {[] { NetMessageMemblock(256); }, 5101, "memblock 256"},
        {[] { SendNetMessageMemblock(0, 258, 1); }, 5101, "send memblock 258"},
        {[] { SendNetMessageMemblock(0, 5, 1); }, 5103, "send a missing memblock"},
        {[] { SendNetMessageImage(0, 0, 1); }, 501, "send image 0"},
        {[] { SendNetMessageSound(0, 0, 1); }, 3001, "send sound 0"},
        {[] { JoinNetGame(0, "me"); }, 0, "joining while hosting: refused quietly"},
    };
    for (const Case& c : whileHosting) {
        c.command();
        EXPECT_EQ(Code(), c.code) << c.what;
    }
    // Joining while hosting leaves the hosted game in place.
    EXPECT_EQ(NetGameExists(), 1);
}

TEST_F(MultiplayerTest, ProvidersOtherThanTcpDoNothing) {
    PerformChecklistForNetConnections();
    const std::vector<Row> rows = Checklist();
    // The connection list has four entries, and only the first is the TCP/IP one used everywhere
    // else.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "Internet TCP/IP Connection");
    EXPECT_EQ(rows[1].text, "IPX Connection");
    // Connection 2 is accepted without a code, yet neither creating nor defaulting a game does
    // anything on it, and DefaultNetGame returns 0.
    SetNetConnection(2, address.c_str());
    CreateNetGame("game", "me", 4);
    EXPECT_EQ(NetGameExists(), 0);
    EXPECT_EQ(DefaultNetGame("game", "me", 4, 1), 0);
    EXPECT_EQ(Code(), 0);
}

TEST_F(MultiplayerTest, HostListsSessionsPlayersAndPassesEveryKind) {
    EXPECT_EQ(DefaultNetGame("game", "host", 4, 1), 1);  // nobody to join: it hosts
    auto a = Joiner("alice");
    auto b = Joiner("bob");
    ASSERT_TRUE(a && b);
    // One slot per player as first seen, oldest event first, once.
    ASSERT_TRUE(Until([] { return NetPlayerCreated() == 2; }));
    EXPECT_EQ(NetPlayerCreated(), 3);
    EXPECT_EQ(NetPlayerCreated(), 0);

    PerformChecklistForNetSessions();
    // The session row reads "name (players/maximum)" and carries the same two numbers as its first
    // values: three players, host included, out of four.
    EXPECT_EQ(Checklist(), (std::vector<Row>{{"game (3/4)", 3, 4, 0, 0}}));
    PerformChecklistForNetPlayers();
    // Each player row holds the slot twice, then a flag for the local player and one for the
    // server player, so only the host's own row has both set here.
    EXPECT_EQ(Checklist(),
              (std::vector<Row>{{"host", 1, 1, 1, 1}, {"alice", 2, 2, 0, 0}, {"bob", 3, 3, 0, 0}}));

    // From alice to all: an integer, a float, a string, a memblock.
    const std::vector<uint8_t> bytes = {9, 8, 7, 6, 5};
    // The float travels as its four raw bytes under kind 2, just as the integer does under kind 1.
    float f = 2.5f;
    std::vector<uint8_t> fb(4);
    std::memcpy(fb.data(), &f, 4);
    for (const auto& m : {Int(-42), Message(2, fb), Message(3, {'h', 'i', 0}), Message(4, bytes)})
        ASSERT_TRUE(a->Send(2, 0, m, true));
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 1);
    EXPECT_EQ(NetMessagePlayerFrom(), 2);
    EXPECT_EQ(NetMessagePlayerTo(), 0);
    EXPECT_EQ(NetMessageInteger(), -42);
    // Queries that do not fit the message's kind answer empty or zero, as the float and string
    // checks below also show.
    EXPECT_EQ(Text(), "");
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 2);
    EXPECT_EQ(NetMessageFloat(), 2.5f);
    EXPECT_EQ(NetMessageInteger(), 0);
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 3);
    EXPECT_EQ(NetMessageInteger(), 0);
    EXPECT_EQ(Text(), "hi");
    EXPECT_EQ(Text(), "");  // reading the text let the data go
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 4);
    // A kind-4 message is copied out into memblock 6, which must then hold exactly the five bytes
    // sent.
    NetMessageMemblock(6);
    EXPECT_EQ(Bytes(6), bytes);
    // With the queue empty, moving on clears the current message: it no longer exists and its type
    // reads 0.
    GetNetMessage();
    EXPECT_EQ(NetMessageExists(), 0);
    EXPECT_EQ(NetMessageType(), 0);

    // Bob had alice's four too.
    std::vector<net::Message> ma, mb;
    std::vector<net::Event> events;
    // The comma operator drains first and then tests the count, so the four messages may arrive
    // over several polls.
    ASSERT_TRUE(Until([&] { return b->Drain(mb, events), mb.size() == 4; }));
    EXPECT_EQ(mb[3].data, Message(4, bytes));
    mb.clear();
    // From the host to slot 0: both others; to slot 3: bob alone.
    SendNetMessageInteger(0, 7);
    SendNetMessageString(3, "for bob");
    ASSERT_TRUE(Until([&] {
        a->Drain(ma, events);
        b->Drain(mb, events);
        return ma.size() == 1 && mb.size() == 2;
    }));
    EXPECT_EQ(ma[0].data, Int(7));
    // The host speaks as slot 1.
    EXPECT_EQ(ma[0].from, 1u);
    EXPECT_EQ(mb[1].data, Message(3, {'f', 'o', 'r', ' ', 'b', 'o', 'b', 0}));
    EXPECT_EQ(mb[1].to, 3u);

    // Both leave before the program looks: two results, then none.
    a.reset();
    b.reset();
    std::vector<int> gone;
    ASSERT_TRUE(Until([&] {
        if (int slot = NetPlayerDestroyed()) gone.push_back(slot);
        return gone.size() == 2;
    }));
    // The two departures may be reported in either order.
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (std::vector<int>{2, 3}));
    EXPECT_EQ(NetPlayerDestroyed(), 0);
}

TEST_F(MultiplayerTest, RealPicturesAndSoundsArriveByteForByte) {
    const std::vector<std::string> files =
        FromPak({"models/weapons2/machinegun/sight.tga", "sound/misc/menu1.wav"});
    // FromPak returns nothing when the data files are unavailable.
    if (files.empty()) GTEST_SKIP() << "openarena-data is not unpacked (scripts/install-deps)";
    CreateNetGame("game", "host", 4);
    auto a = Joiner("alice");
    ASSERT_TRUE(a && Until([] { return NetPlayerCreated() == 2; }));
    LoadImage(files[0].c_str(), 20, 1);
    LoadSound(files[1].c_str(), 20);
    ASSERT_EQ(Code(), 0);
    // Memblocks 21 and 22 hold the layouts that the messages must carry unchanged.
    MakeMemblockFromImage(21, 20);
    MakeMemblockFromSound(22, 20);
    const std::vector<uint8_t> picture = Bytes(21), sound = Bytes(22);

    // Out: the joiner receives exactly the layouts.
    SendNetMessageImage(2, 20, 1);
    SendNetMessageSound(0, 20, 1);
    std::vector<net::Message> got;
    std::vector<net::Event> events;
    ASSERT_TRUE(Until([&] { return a->Drain(got, events), got.size() == 2; }));
    EXPECT_EQ(got[0].data, Message(5, picture));
    EXPECT_EQ(got[1].data, Message(7, sound));

    // In: converted through memblock 257 into new numbers, which give the same layouts.
    ASSERT_TRUE(a->Send(2, 1, got[0].data, true));
    ASSERT_TRUE(a->Send(2, 1, got[1].data, true));
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 5);
    // The current message is an image, so asking for a sound builds nothing and sets no code;
    // NetMessageImage then builds image 30 from it.
    NetMessageSound(30);  // the wrong kind: nothing
    NetMessageImage(30);
    ASSERT_EQ(Code(), 0);
    // The conversion leaves the layout in memblock 257, outside the program's range, and a
    // memblock rebuilt from image 30 gives the same bytes.
    EXPECT_EQ(Bytes(257), picture);
    MakeMemblockFromImage(23, 30);
    EXPECT_EQ(Bytes(23), picture);
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 7);
    NetMessageSound(30);
    ASSERT_EQ(Code(), 0);
    MakeMemblockFromSound(24, 30);
    EXPECT_EQ(Bytes(24), sound);
    // Frees the images and sounds so they do not outlive the test.
    DeleteImage(20);
    DeleteImage(30);
    DeleteSound(20);
    DeleteSound(30);
}

TEST_F(MultiplayerTest, SlotsComeBackOnceNothingNamesThem) {
    // With a maximum of two, the host and one joiner fill the game, so each round fits only once
    // the previous joiner's slot has been freed.
    CreateNetGame("game", "host", 2, 0);
    // Far more than 255 players in the host's life.
    for (int i = 0; i < 300; ++i) {
        auto a = Joiner("p" + std::to_string(i));
        ASSERT_TRUE(a) << i;
        int created = 0;
        // The assignment keeps the first non-zero answer, so a wrong slot fails the next check
        // instead of timing out.
        ASSERT_TRUE(Until([&] { return (created = NetPlayerCreated()) != 0; }));
        ASSERT_EQ(created, 2) << i;
        a.reset();
        // Reading the destroyed event frees slot 2 for the next joiner, which is why each of the
        // 300 joiners gets slot 2.
        ASSERT_TRUE(Until([] { return NetPlayerDestroyed() == 2; })) << i;
    }
    // A message still queued from a player who left keeps its slot until it is read.
    auto a = Joiner("alice");
    ASSERT_TRUE(a && Until([] { return NetPlayerCreated() == 2; }));
    const uint32_t alice = a->OwnPlayer();
    ASSERT_TRUE(a->Send(alice, 0, Int(5), true));
    // Gives the message time to reach the host before alice's session closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a.reset();
    ASSERT_TRUE(Until([] { return NetPlayerDestroyed() == 2; }));
    auto b = Joiner("bob");
    // Slot 2 is still named by alice's unread message, so bob is given slot 3 although alice has
    // left.
    ASSERT_TRUE(b && Until([] { return NetPlayerCreated() == 3; }));
    ASSERT_TRUE(Next());
    // The message still reports alice's old slot after she has gone.
    EXPECT_EQ(NetMessagePlayerFrom(), 2);
    EXPECT_EQ(NetMessageInteger(), 5);
}

TEST_F(MultiplayerTest, FurtherPlayersAndWhoMayFreeThem) {
    CreateNetGame("game", "host", 5, 0);
    auto a = Joiner("alice");
    ASSERT_TRUE(a);
    ASSERT_TRUE(Until([] { return NetPlayerCreated() == 2; }));
    // A second local player gets the next free slot, 3.
    const int second = CreateNetPlayer("host2");
    EXPECT_EQ(second, 3);
    // Neither call frees anyone: the list still has three players afterwards.
    FreeNetPlayer(1);  // the server player stays
    FreeNetPlayer(2);  // alice is another machine's
    PerformChecklistForNetPlayers();
    EXPECT_EQ(Checklist().size(), 3u);
    // A local player other than the server one can be freed, which leaves the host and alice.
    FreeNetPlayer(second);
    PerformChecklistForNetPlayers();
    EXPECT_EQ(Checklist().size(), 2u);
    EXPECT_EQ(Code(), 0);
}

// A raw ENet peer that joins properly, then lies in every way the checks know of.
TEST_F(MultiplayerTest, AHostilePeerNeverReachesTheProgram) {
    // A 64 KiB cap is far below the 200 KiB of memblocks the honest joiner sends later, so some of
    // them must be dropped.
    multiplayer::SetNetQueueCap(64 * 1024);
    CreateNetGame("game", "host", 4, 0);
    auto honest = Joiner("alice");
    ASSERT_TRUE(honest);
    ASSERT_TRUE(Until([] { return NetPlayerCreated() == 2; }));

    enet_initialize();
    // A plain client host with one peer and two channels, so the test speaks the wire protocol
    // directly instead of going through net::Session.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress to{htonl(kLocal), port};
    ENetPeer* peer = enet_host_connect(raw, &to, 2, 0);
    // Services the raw host and frees any packet the host under test sends to it, so the
    // connection keeps making progress while the test waits.
    auto pump = [&] {
        ENetEvent e;
        while (enet_host_service(raw, &e, 1) > 0)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    };
    // Sends on channel 0 and flushes at once, so each packet leaves in the order given.
    auto send = [&](const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), 1));
        enet_host_flush(raw);
    };
    // Frames a message the way the host's data packets are framed: the data header naming the
    // sender and receiver slots, then the encoded message.
    auto data = [](uint32_t from, uint32_t to, const std::vector<uint8_t>& message) {
        std::vector<uint8_t> p(net::wire::kDataHeader);
        net::wire::WriteDataHeader(p.data(), from, to);
        p.insert(p.end(), message.begin(), message.end());
        return p;
    };
    ASSERT_TRUE(Until([&] { return pump(), peer->state == ENET_PEER_STATE_CONNECTED; }));
    // A name of 10 KiB is refused outright.
    net::wire::Hello hello{net::wire::kVersion, multiplayer::NetSettings().application, 1,
                           std::string(10240, 'm')};
    // The encoded hello is rewritten in the two bytes before the point where its name starts, and
    // the name is grown to 10240 bytes; no slot may come of it.
    std::vector<uint8_t> longHello = net::wire::Encode(hello);
    const size_t nameAt = longHello.size() - 255;
    longHello[nameAt - 2] = 0x00;
    longHello[nameAt - 1] = 0x28;
    longHello.resize(nameAt + 10240, 'm');
    send(longHello);
    hello.name = "mallory";
    send(net::wire::Encode(hello));
    // Slot 3 appears only for the well-formed hello named mallory that follows.
    ASSERT_TRUE(Until([&] { return pump(), NetPlayerCreated() == 3; }));

    std::vector<uint8_t> picture = {2, 0, 0, 0, 2, 0, 0, 0, 32, 0, 0, 0};  // 2 x 2, no rows
    std::vector<uint8_t> sizeLies = Int(1);
    // Raises the size in the message header above the four bytes that actually follow.
    sizeLies[4] = 9;
    // Each packet claims mallory's slot 3 except the last, which claims alice's slot 2 from a
    // connection that is not hers.
    const std::vector<std::vector<uint8_t>> lies = {
        data(3, 0, Message(9, {1, 2, 3, 4})),  // no such kind
        data(3, 0, sizeLies),                  // size says more than came
        data(3, 0, Message(3, {'a', 'b'})),    // a string that never ends
        data(3, 0, Message(5, picture)),       // a picture larger than its body
        data(2, 0, Int(66)),                   // speaking for alice
    };
    // Each lie goes out three times, fifteen packets in all.
    for (int round = 0; round < 3; ++round)
        for (const auto& lie : lies) send(lie);
    // Alice's integer marks where honest traffic stands, and it must be the first thing the
    // program reads.
    ASSERT_TRUE(honest->Send(2, 1, Int(1), true));
    // The peer is cut for its lies; a flood from an honest one meets the cap.
    ASSERT_TRUE(Until([] { return NetPlayerDestroyed() == 3; }));
    const std::vector<uint8_t> kilobyte = Message(4, std::vector<uint8_t>(1024, 1));
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(honest->Send(2, 1, kilobyte, true));
    ASSERT_TRUE(Until([] { return multiplayer::NetMessagesDropped() > 0; }));
    int memblocks = 0;
    // The first message is alice's own integer 1, not the 66 that was sent in her name.
    ASSERT_TRUE(Next());
    EXPECT_EQ(NetMessageType(), 1);
    EXPECT_EQ(NetMessageInteger(), 1);
    EXPECT_EQ(NetMessagePlayerFrom(), 2);
    // Only memblocks remain; reading stops once those read plus those dropped account for all 200,
    // because Next would otherwise wait five seconds for more.
    while (Next()) {
        ASSERT_EQ(NetMessageType(), 4);
        ++memblocks;
        if (memblocks + multiplayer::NetMessagesDropped() == 200) break;
    }
    // Some memblocks were dropped at the cap, yet the game survived both the flood and the lies.
    EXPECT_LT(memblocks, 200);
    EXPECT_EQ(NetGameExists(), 1);
    enet_host_destroy(raw);
}

}  // namespace
}  // namespace nk::testing
