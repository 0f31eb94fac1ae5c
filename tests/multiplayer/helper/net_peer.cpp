// One engine on one machine of a multiplayer test: runs the script in its arguments step by
// step and exits 0 when every step held, 1 when one failed (said on standard error), 2 when
// the deadline passed. The tests start two to four of these.
//
//   net_peer DEADLINE_MS step args... step args...
//
// Steps: timing PEER_MS WAIT_MS | connect ADDRESS | host GAME PLAYER MAX TYPE | join PLAYER
// | await-session TEXT | expect-session TEXT | players N | expect-players name:a:b:c:d,...
// | send-int SLOT V | send-string SLOT TEXT | send-memblock SLOT FILE | send-image SLOT FILE
// | send-sound SLOT FILE | expect-int FROM V | expect-string FROM TEXT | expect-memblock FROM
// FILE | expect-image FROM FILE | expect-sound FROM FILE | ping SLOT V REPLY | expect-created
// SLOT | expect-destroyed SLOT... | expect-lost | expect-hosting | touch PATH | hold | leave
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/host.h"
#include "engine/multiplayer/testing.h"
#include "engine/nerik.h"

namespace {

using namespace nk;
using Clock = std::chrono::steady_clock;
Clock::time_point gDeadline;
int gErrorCell = 0;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "net_peer %d: %s\n", int(getpid()), why.c_str());
    std::exit(1);
}

// Polls until done holds; past the deadline the program ends with 2.
void Wait(const std::function<bool()>& done, const std::string& what) {
    while (!done()) {
        if (Clock::now() > gDeadline) {
            std::fprintf(stderr, "net_peer %d: deadline waiting for %s\n", int(getpid()),
                         what.c_str());
            std::exit(2);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> Block(int memblock) {
    const auto* p = static_cast<const uint8_t*>(GetMemblockPtr(memblock));
    return p ? std::vector<uint8_t>(p, p + GetMemblockSize(memblock)) : std::vector<uint8_t>{};
}

void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
    if (gErrorCell) Fail(what + ": error " + std::to_string(gErrorCell));
}

// The next message, of this kind and from this slot.
void Next(int kind, int from, const std::string& what) {
    Wait(
        [] {
            GetNetMessage();
            return NetMessageExists() == 1;
        },
        what);
    Check(NetMessageType() == kind,
          what + ": kind " + std::to_string(NetMessageType()) + " came instead");
    Check(NetMessagePlayerFrom() == from,
          what + ": from slot " + std::to_string(NetMessagePlayerFrom()));
}

std::string Text() {
    char* text = NetMessageString(nullptr);
    std::string s = text ? text : "";
    if (text) nk::GetCoreData()->CreateDeleteString(&text, 0);
    return s;
}

std::vector<std::string> Rows() {
    const nk::CoreData* core = nk::GetCoreData();
    std::vector<std::string> rows;
    for (int i = 0; i < core->checklistQuantity; ++i) {
        const nk::ChecklistEntry& e = core->checklist[i];
        rows.push_back(std::string(e.string) + ":" + std::to_string(e.valueA) + ":" +
                       std::to_string(e.valueB) + ":" + std::to_string(e.valueC) + ":" +
                       std::to_string(e.valueD));
    }
    return rows;
}

std::string FirstSession() {
    PerformChecklistForNetSessions();
    const nk::CoreData* core = nk::GetCoreData();
    return core->checklistQuantity > 0 ? core->checklist[0].string : "";
}

// Runs one step starting at args[i]; the index of the next step.
size_t Step(const std::vector<std::string>& a, size_t i) {
    const std::string& s = a[i];
    auto arg = [&](size_t n) -> const std::string& {
        if (i + n >= a.size()) Fail(s + ": missing argument");
        return a[i + n];
    };
    auto num = [&](size_t n) { return std::atoi(arg(n).c_str()); };
    if (s == "timing") {
        nk::multiplayer::SetNetTimings(uint32_t(num(1)), uint32_t(num(2)));
        return i + 3;
    }
    if (s == "connect") {
        SetNetConnection(1, arg(1).c_str());
        Check(true, s);
        return i + 2;
    }
    if (s == "host") {
        CreateNetGame(arg(1).c_str(), arg(2).c_str(), num(3), num(4));
        Check(NetGameExists() == 1, "host");
        return i + 5;
    }
    if (s == "join") {
        Wait(
            [&] {
                JoinNetGame(1, arg(1).c_str());
                return NetGameExists() == 1;
            },
            "join");
        return i + 2;
    }
    if (s == "await-session") {
        Wait([&] { return FirstSession() == arg(1); }, "session " + arg(1));
        return i + 2;
    }
    if (s == "expect-session") {
        const std::string first = FirstSession();
        Check(first == arg(1), "session listed as \"" + first + "\"");
        return i + 2;
    }
    if (s == "players") {
        Wait(
            [&] {
                PerformChecklistForNetPlayers();
                return nk::GetCoreData()->checklistQuantity == num(1);
            },
            arg(1) + " players");
        return i + 2;
    }
    if (s == "expect-players") {
        PerformChecklistForNetPlayers();
        std::string rows;
        for (const std::string& r : Rows()) rows += (rows.empty() ? "" : ",") + r;
        Check(rows == arg(1), "players " + rows);
        return i + 2;
    }
    if (s == "send-int") {
        SendNetMessageInteger(num(1), num(2));
        return i + 3;
    }
    if (s == "send-string") {
        SendNetMessageString(num(1), arg(2).c_str());
        return i + 3;
    }
    if (s == "send-memblock") {
        const std::vector<uint8_t> bytes = FileBytes(arg(2));
        if (MemblockExist(1)) DeleteMemblock(1);
        MakeMemblock(1, int(bytes.size()));
        std::memcpy(GetMemblockPtr(1), bytes.data(), bytes.size());
        SendNetMessageMemblock(num(1), 1, 1);
        Check(true, s);
        return i + 3;
    }
    if (s == "send-image") {
        LoadImage(arg(2).c_str(), 1, 1);
        SendNetMessageImage(num(1), 1, 1);
        Check(true, s);
        return i + 3;
    }
    if (s == "send-sound") {
        LoadSound(arg(2).c_str(), 1);
        SendNetMessageSound(num(1), 1, 1);
        Check(true, s);
        return i + 3;
    }
    if (s == "expect-int") {
        Next(1, num(1), s);
        Check(NetMessageInteger() == num(2), "integer " + std::to_string(NetMessageInteger()));
        return i + 3;
    }
    if (s == "expect-string") {
        Next(3, num(1), s);
        Check(NetMessageInteger() == 0, "an integer read from a string");
        const std::string text = Text();
        Check(text == arg(2), "string \"" + text + "\"");
        return i + 3;
    }
    if (s == "expect-memblock") {
        Next(4, num(1), s);
        NetMessageMemblock(2);
        Check(Block(2) == FileBytes(arg(2)), "memblock bytes differ");
        return i + 3;
    }
    if (s == "expect-image") {
        // What arrived is the sender's layout of the same file, byte for byte.
        Next(5, num(1), s);
        NetMessageImage(2);
        const std::vector<uint8_t> received = Block(257);
        LoadImage(arg(2).c_str(), 3, 1);
        MakeMemblockFromImage(3, 3);
        Check(received == Block(3), "image layout differs");
        MakeMemblockFromImage(4, 2);
        Check(Block(4) == Block(3), "image made from it differs");
        return i + 3;
    }
    if (s == "expect-sound") {
        Next(7, num(1), s);
        NetMessageSound(2);
        const std::vector<uint8_t> received = Block(257);
        LoadSound(arg(2).c_str(), 3);
        MakeMemblockFromSound(3, 3);
        Check(received == Block(3), "sound layout differs");
        MakeMemblockFromSound(4, 2);
        Check(Block(4) == Block(3), "sound made from it differs");
        return i + 3;
    }
    if (s == "ping") {
        // Sends until the reply comes: the other side may still be linking.
        auto last = Clock::now() - std::chrono::seconds(1);
        Wait(
            [&] {
                if (Clock::now() - last > std::chrono::milliseconds(100)) {
                    SendNetMessageInteger(num(1), num(2));
                    last = Clock::now();
                }
                GetNetMessage();
                return NetMessageExists() && NetMessageType() == 1 && NetMessageInteger() == num(3);
            },
            "reply " + arg(3));
        return i + 4;
    }
    if (s == "expect-created") {
        int slot = 0;
        Wait([&] { return (slot = NetPlayerCreated()) != 0; }, s);
        Check(slot == num(1), "created slot " + std::to_string(slot));
        return i + 2;
    }
    if (s == "no-created") {
        Check(NetPlayerCreated() == 0, "a further created player");
        return i + 1;
    }
    if (s == "expect-destroyed") {
        // The slots listed, in any order, then none.
        std::multiset<int> expected;
        size_t n = i + 1;
        for (; n < a.size() && std::isdigit(static_cast<unsigned char>(a[n][0])); ++n)
            expected.insert(std::atoi(a[n].c_str()));
        std::multiset<int> seen;
        Wait(
            [&] {
                if (int slot = NetPlayerDestroyed()) seen.insert(slot);
                return seen.size() == expected.size();
            },
            s);
        Check(seen == expected && NetPlayerDestroyed() == 0, "destroyed slots differ");
        return n;
    }
    if (s == "expect-lost") {
        Wait([] { return NetGameLost() == 1; }, s);
        Check(NetGameExists() == 0, "the lost game still exists");
        return i + 1;
    }
    if (s == "expect-hosting") {
        Wait([] { return NetGameNowHosting() == 1; }, s);
        return i + 1;
    }
    if (s == "touch") {
        std::ofstream(arg(1)) << getpid();
        return i + 2;
    }
    if (s == "hold") {
        // Stays in the session (its links alive) until killed or the deadline.
        Wait([] { return NetGameExists() == 0; }, "the end");
        return i + 1;
    }
    if (s == "leave") {
        FreeNetGame();
        return i + 1;
    }
    Fail("no step " + s);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Fail("usage: net_peer DEADLINE_MS step args...");
    const int deadlineMs = std::atoi(argv[1]);
    gDeadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    alarm(unsigned(deadlineMs / 1000 + 5));  // a hung call ends the program all the same
    nk::WireModules();
    nk::SetErrorCell(&gErrorCell);
    if (nk::StartEngine(1, 640, 480, 32, nullptr, "") != 0) Fail("the engine did not start");
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (size_t i = 0; i < args.size();) i = Step(args, i);
    FreeNetGame();
    return 0;
}
