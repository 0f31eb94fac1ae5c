// The net layer on loopback beside bare ENet on the same workload: 4-byte round trips
// (guaranteed or not) and one-way guaranteed 4-byte messages a second between two sessions,
// then a host relaying send-to-all among 8, 32 and 64 sessions. Every side busy-polls, as a
// game loop would. A relay row's items are deliveries: n senders each reaching n - 1 others.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/repeated_main.h"
#include "engine/platform/net/net.h"

namespace {

using nk::net::Session;
// The loopback address in host byte order: FreePort and the ENet pair convert it with htonl, Join
// is given it as is, and Host gets the same address as text.
constexpr uint32_t kLocal = 0x7F000001;
const std::vector<uint8_t> kFour = {1, 2, 3, 4};

// Asks the kernel for an unused UDP port. The zeroed address requests port 0, so bind picks a
// port, and getsockname reads it back. The socket is then closed so that a session or ENet host
// can bind that port next. The port is returned in host byte order.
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

nk::net::Settings Settings() {
    nk::net::Settings s;
    s.application[0] = 0xBE;
    return s;
}

// A host and a joiner; with answer, the host's program thread sends every message back.
struct EchoPair {
    // Members initialise in declaration order, so the port is chosen before the host binds it, and
    // the host exists before the joiner connects. Reordering these fields breaks that.
    uint16_t port = FreePort();
    std::unique_ptr<Session> host = Session::Host("127.0.0.1:" + std::to_string(port), "bench",
                                                  "host", 4, nk::net::Topology::kEnds, Settings());
    std::unique_ptr<Session> joiner = Session::Join(kLocal, port, "joiner", Settings());
    std::atomic<bool> stop{false};
    std::thread echo;
    // Without answer (the one-way benchmark), or without a host, no thread starts, and the
    // benchmark drains the host itself.
    EchoPair(bool guaranteed, bool answer) {
        if (!answer || !host) return;
        // Busy-polls the host and sends each message back to its sender m.from, as player 1, with
        // the same guarantee the benchmark uses.
        echo = std::thread([this, guaranteed] {
            std::vector<nk::net::Message> messages;
            std::vector<nk::net::Event> events;
            while (!stop) {
                host->Drain(messages, events);
                for (const nk::net::Message& m : messages)
                    host->Send(1, m.from, m.data, guaranteed);
                messages.clear();
            }
        });
    }
    // The echo thread uses host, so it is stopped and joined here, before the members are
    // destroyed in reverse order (joiner, then host).
    ~EchoPair() {
        stop = true;
        if (echo.joinable()) echo.join();
    }
};

// One iteration is one round trip. The joiner sends as player 2 to player 1, the host's thread
// echoes it, and the joiner spins on Drain until a message is back. Range 0 or 1 selects
// unguaranteed or guaranteed.
void BM_RoundTrip_Ours(benchmark::State& state) {
    const bool guaranteed = state.range(0);
    EchoPair pair(guaranteed, true);
    if (!pair.host || !pair.joiner) return state.SkipWithError("no session");
    std::vector<nk::net::Message> messages;
    std::vector<nk::net::Event> events;
    for (auto _ : state) {
        pair.joiner->Send(2, 1, kFour, guaranteed);
        while (messages.empty()) pair.joiner->Drain(messages, events);
        messages.clear();
    }
}
// Wall time, so the echo thread's work and the time on the wire are counted too.
BENCHMARK(BM_RoundTrip_Ours)->ArgName("guaranteed")->Arg(0)->Arg(1)->UseRealTime();

// Two bare ENet hosts, the server's serviced on its own thread.
struct EnetPair {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* peer = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> received{0};
    std::thread service;
    EnetPair(bool echo, bool guaranteed) {
        enet_initialize();
        // ENetAddress holds the host in network byte order and the port in host order, hence htonl
        // on the host only.
        ENetAddress at{htonl(kLocal), FreePort()};
        server = enet_host_create(&at, 4, 2, 0, 0);
        client = enet_host_create(nullptr, 1, 2, 0, 0);
        // Channel 0 carries reliable packets and channel 1 unreliable ones, both here and in the
        // echo.
        peer = enet_host_connect(client, &at, 2, 0);
        ENetEvent e;
        bool up = false;
        // The handshake runs on this thread, servicing both hosts with a 1 ms wait until the
        // client sees CONNECT; the server's events are dropped. Only after this does the service
        // thread take the server, so each host is then serviced by one thread.
        while (!up) {
            enet_host_service(server, &e, 1);
            if (enet_host_service(client, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_CONNECT)
                up = true;
        }
        service = std::thread([this, echo, guaranteed] {
            ENetEvent e;
            while (!stop) {
                while (enet_host_service(server, &e, 0) > 0) {
                    if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                    ++received;
                    if (echo) {
                        // Copies the received bytes into a new packet with the same channel and
                        // flag. The flush sends it now rather than at the next service call.
                        enet_peer_send(
                            e.peer, guaranteed ? 0 : 1,
                            enet_packet_create(e.packet->data, e.packet->dataLength,
                                               guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0));
                        enet_host_flush(server);
                    }
                    enet_packet_destroy(e.packet);
                }
            }
        });
    }
    ~EnetPair() {
        stop = true;
        service.join();
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
    void Send(bool guaranteed) {
        enet_peer_send(peer, guaranteed ? 0 : 1,
                       enet_packet_create(kFour.data(), kFour.size(),
                                          guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0));
        enet_host_flush(client);
    }
};

void BM_RoundTrip_Enet(benchmark::State& state) {
    const bool guaranteed = state.range(0);
    EnetPair pair(true, guaranteed);
    for (auto _ : state) {
        pair.Send(guaranteed);
        ENetEvent e;
        for (;;) {
            if (enet_host_service(pair.client, &e, 0) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(e.packet);
                break;
            }
        }
    }
}
BENCHMARK(BM_RoundTrip_Enet)->ArgName("guaranteed")->Arg(0)->Arg(1)->UseRealTime();

constexpr int kBurst = 10000;

// The same thread sends and receives. The joiner queues kBurst guaranteed messages, then the host
// is drained until that many have arrived; SetItemsProcessed turns this into messages a second.
void BM_OneWay_Ours(benchmark::State& state) {
    EchoPair pair(true, false);
    if (!pair.host || !pair.joiner) return state.SkipWithError("no session");
    std::vector<nk::net::Message> messages;
    std::vector<nk::net::Event> events;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) pair.joiner->Send(2, 1, kFour, true);
        size_t got = 0;
        while (got < kBurst) {
            pair.host->Drain(messages, events);
            got += messages.size();
            messages.clear();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_OneWay_Ours)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OneWay_Enet(benchmark::State& state) {
    EnetPair pair(false, true);
    for (auto _ : state) {
        // received accumulates across iterations, so each iteration counts from its own start.
        const uint64_t start = pair.received;
        ENetEvent e;
        for (int i = 0; i < kBurst; ++i) {
            pair.Send(true);
            // The client is serviced between sends without waiting, so acknowledgements are
            // handled while the burst goes out.
            while (enet_host_service(pair.client, &e, 0) > 0) {}
        }
        while (pair.received - start < kBurst) enet_host_service(pair.client, &e, 0);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_OneWay_Enet)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every joiner sends one message to all; the round ends when each has heard from the rest.
void BM_Relay_Ours(benchmark::State& state) {
    const int n = int(state.range(0));
    const uint16_t port = FreePort();
    auto host = Session::Host("127.0.0.1:" + std::to_string(port), "bench", "host", n + 1,
                              nk::net::Topology::kEnds, Settings());
    std::vector<std::unique_ptr<Session>> joiners;
    for (int i = 0; i < n && host; ++i) {
        joiners.push_back(Session::Join(kLocal, port, "p" + std::to_string(i), Settings()));
        if (!joiners.back()) return state.SkipWithError("a join failed");
    }
    std::vector<nk::net::Message> messages;
    std::vector<nk::net::Event> events;
    // heard[i] counts what joiner i has received this round, and pending counts the joiners still
    // short of n - 1. With n = 8, each joiner needs 7, and the round ends after 56 deliveries.
    std::vector<int> heard(size_t(n), 0);
    for (auto _ : state) {
        for (auto& j : joiners) j->Send(j->OwnPlayer(), 0, kFour, true);
        int pending = n;
        std::fill(heard.begin(), heard.end(), 0);
        while (pending > 0) {
            for (int i = 0; i < n; ++i) {
                if (heard[size_t(i)] == n - 1) continue;
                joiners[size_t(i)]->Drain(messages, events);
                heard[size_t(i)] += int(messages.size());
                messages.clear();
                if (heard[size_t(i)] == n - 1) --pending;
            }
            // The host is polled on every pass too, as a game loop would; what it receives is
            // discarded.
            host->Drain(messages, events);
            messages.clear();
        }
    }
    // With n = 64, 64 × 63 gives 4,032 deliveries a round.
    state.SetItemsProcessed(state.iterations() * n * (n - 1));
}
BENCHMARK(BM_Relay_Ours)->Arg(8)->Arg(32)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before RunRepeated starts any benchmark, so every session created later sees it; the
    // final 1 overwrites an existing value.
    setenv("NERIK_NET_LOOPBACK", "1", 1);
    return ::bench::RunRepeated(argc, argv);
}
