// Engines in separate processes (tests/multiplayer/helper/net_peer.cpp, each running a
// script) hosting, joining, talking, leaving, and a host killed outright.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/memblock/fixture.h"

namespace nk::testing {
namespace {

// Each helper's own deadline; the test waits a little longer, then kills what is left.
constexpr int kDeadlineMs = 20000;

// Asks the system for an unused loopback UDP port by binding port 0 and reading back the port it
// chose; the socket is closed before the helpers bind that port.
uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

// Owns the forked helper processes. pids_ and codes_ share the start index, and a pid turns 0 once
// its process is reaped or killed, after which its code is final.
class Peers {
  public:
    // pids_ holds 0 for helpers that are gone: only those still running are signalled
    // (kill of 0 or -1 would reach other processes).
    ~Peers() {
        for (pid_t pid : pids_)
            if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }
    // Starts a helper with the script; its index.
    size_t Start(std::vector<std::string> script) {
        // The helper's path comes first as argv[0], then the deadline, then the words of the
        // script.
        script.insert(script.begin(), {NERIK_NET_PEER, std::to_string(kDeadlineMs)});
        const pid_t pid = fork();
        if (pid == 0) {
            // The pointers refer to the child's own copy of script, which lives until execv
            // replaces the process.
            std::vector<char*> argv;
            for (std::string& s : script) argv.push_back(s.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv fails; _exit leaves at once without running the parent's exit
            // handlers in the child, and 127 becomes that helper's code.
            _exit(127);
        }
        // A failed fork returns -1, which is stored as 0 so that no later call signals it; its
        // code stays -1.
        pids_.push_back(pid > 0 ? pid : 0);  // 0: it never started
        codes_.push_back(-1);
        return pids_.size() - 1;
    }
    void Kill(size_t index) {
        // A helper that was already reaped or never started is left alone and keeps its code.
        if (pids_[index] <= 0) return;
        kill(pids_[index], SIGKILL);
        waitpid(pids_[index], nullptr, 0);
        pids_[index] = 0;
        codes_[index] = -2;
    }
    // Waits for every helper still running; their exit codes (-2 for those killed here, -1
    // for those that outlived the wait or died of a signal).
    std::vector<int> Finish() {
        // Five seconds beyond the helpers' own deadline, so a helper is killed here only after it
        // has overrun its own limit.
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs + 5000);
        for (size_t i = 0; i < pids_.size(); ++i) {
            while (pids_[i] > 0) {
                int status = 0;
                // With WNOHANG the call returns 0 while the child still runs; a normal exit yields
                // its status, while a signal or a waitpid error records -1.
                const pid_t done = waitpid(pids_[i], &status, WNOHANG);
                if (done != 0) {
                    codes_[i] = done == pids_[i] && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                    pids_[i] = 0;
                } else if (std::chrono::steady_clock::now() > end) {
                    // After the kill the loop goes on, and the next waitpid reaps the child and
                    // records -1.
                    kill(pids_[i], SIGKILL);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        }
        return codes_;
    }

  private:
    std::vector<pid_t> pids_;
    std::vector<int> codes_;
};

// Polls every 5 ms for a file that the helpers create with their "touch" step.
bool AppearsWithin(const std::string& path, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Each test gets a fresh port and a marker prefix built from the process id and the test name in
// the test framework's temporary directory.
class NetProcesses : public MemblockTest {
  protected:
    void SetUp() override {
        MemblockTest::SetUp();
        address = "127.0.0.1:" + std::to_string(FreePort());
        marks = ::testing::TempDir() + "net_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // Every helper script starts with the same timing step and connects to this test's address.
    std::vector<std::string> Opening() { return {"timing", "1000", "300", "connect", address}; }
    static std::vector<std::string> Then(std::vector<std::string> a,
                                         const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    std::string address, marks;
};

TEST_F(NetProcesses, HostAndTwoJoinersTalk) {
    const std::vector<std::string> files =
        FromPak({"models/weapons2/machinegun/sight.tga", "sound/misc/menu1.wav"});
    if (files.empty()) GTEST_SKIP() << "openarena-data is not unpacked (scripts/install-deps)";
    const std::string& tga = files[0];
    const std::string& wav = files[1];
    const std::string blob = marks + "_blob";
    std::ofstream(blob) << "any bytes at all\n";

    Peers peers;
    // The host waits for three players, expects the joiners' slots 2 and 3 in order and no more,
    // checks the player list with its own row flagged as local and server, then expects each kind
    // from the slot that sends it.
    peers.Start(Then(Opening(), {"host",
                                 "game",
                                 "host",
                                 "4",
                                 "1",
                                 "players",
                                 "3",
                                 "expect-created",
                                 "2",
                                 "expect-created",
                                 "3",
                                 "no-created",
                                 "expect-players",
                                 "host:1:1:1:1,j1:2:2:0:0,j2:3:3:0:0",
                                 "send-int",
                                 "0",
                                 "42",
                                 "expect-string",
                                 "2",
                                 "hello",
                                 "expect-memblock",
                                 "2",
                                 blob,
                                 "expect-image",
                                 "3",
                                 tga,
                                 "expect-sound",
                                 "3",
                                 wav,
                                 "expect-destroyed",
                                 "2",
                                 "3"}));
    // From j1's side the local flag sits on its own row and the server flag on the host's; it then
    // takes the host's integer from slot 1 and sends the string and the memblock to everyone.
    peers.Start(Then(Opening(), {"join",
                                 "j1",
                                 "players",
                                 "3",
                                 "expect-session",
                                 "game (3/4)",
                                 "expect-players",
                                 "host:1:1:0:1,j1:2:2:1:0,j2:3:3:0:0",
                                 "expect-int",
                                 "1",
                                 "42",
                                 "send-string",
                                 "0",
                                 "hello",
                                 "send-memblock",
                                 "0",
                                 blob,
                                 "expect-image",
                                 "3",
                                 tga,
                                 "expect-sound",
                                 "3",
                                 wav,
                                 "leave"}));
    // Waiting for "game (2/4)" holds j2 back until j1 has joined, so the slots come out as 2 and 3
    // in that order.
    peers.Start(Then(Opening(), {"await-session",
                                 "game (2/4)",
                                 "join",
                                 "j2",
                                 "players",
                                 "3",
                                 "expect-int",
                                 "1",
                                 "42",
                                 "expect-string",
                                 "2",
                                 "hello",
                                 "expect-memblock",
                                 "2",
                                 blob,
                                 "send-image",
                                 "0",
                                 tga,
                                 "send-sound",
                                 "0",
                                 wav,
                                 "leave"}));
    // Each helper reports success through exit code 0.
    EXPECT_EQ(peers.Finish(), (std::vector<int>{0, 0, 0}));
}

TEST_F(NetProcesses, AKilledHostEndsTheSession) {
    struct Case {
        const char* type;
        std::vector<std::string> first, second;
    } cases[] = {
        // Types 0 and 2: the session ends with its host.
        {"0", {"expect-lost"}, {"expect-lost"}},
        {"2", {"expect-lost"}, {"expect-lost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case uses a port of its own.
        address = "127.0.0.1:" + std::to_string(FreePort());
        const std::string ready1 = marks + c.type + "_1", ready2 = marks + c.type + "_2";
        // Removes markers left by an earlier run, so an old file is not taken as a sign of
        // readiness.
        std::filesystem::remove(ready1);
        std::filesystem::remove(ready2);
        Peers peers;
        const size_t host =
            peers.Start(Then(Opening(), {"host", "game", "host", "4", c.type, "hold"}));
        peers.Start(
            Then(Then(Opening(), {"join", "j1", "players", "3", "touch", ready1}), c.first));
        peers.Start(Then(Then(Opening(), {"await-session", "game (2/4)", "join", "j2", "players",
                                          "3", "touch", ready2}),
                         c.second));
        // The host is killed only after both joiners have joined and created their markers.
        ASSERT_TRUE(AppearsWithin(ready1, kDeadlineMs) && AppearsWithin(ready2, kDeadlineMs));
        peers.Kill(host);
        // The killed host records -2, and each joiner exits 0 only if its remaining steps, here
        // expect-lost, succeed.
        EXPECT_EQ(peers.Finish(), (std::vector<int>{-2, 0, 0}));
    }
}

}  // namespace
}  // namespace nk::testing
