// The multiplayer module's one state: the connection, the session, the slots that number
// players for the program, the received messages and the events.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/module.h"
#include "engine/platform/net/net.h"

namespace nk::multiplayer {

enum : int {
    kMaxPlayersOutOfRange = 8507,
    kPlayerNameEmpty = 8508,
    kGameNameEmpty = 8509,
    kConnectionOutOfRange = 8510,
    kSessionOutOfRange = 8511,
    kPlayerOutOfRange = 8512,
    kMemblockOutOfRange = 5101,
    kNoSuchMemblock = 5103,
    kNoMemory = 5104,
    kScratchNotMade = 7000,
    kScratchNotMadeSound = 3000,
};

inline constexpr int kConnections = 64, kSessions = 256, kSlots = 255;
inline constexpr int kScratchMemblock = 257;

enum class Connection { kNone, kHosting, kJoined };

struct Slot {
    uint32_t id = 0;        // 0: free
    bool released = false;  // NetPlayerDestroyed has given it; freed once no message names it
};

struct Received {
    uint32_t from = 0, to = 0;
    std::vector<uint8_t> message;  // checked
};

struct MultiplayerState {
    ModuleLink link;
    net::Settings settings;
    uint32_t findWaitMs = 1000;

    int provider = 0;  // 1.. once chosen
    std::string address;
    std::vector<net::Found> sessions;

    std::unique_ptr<net::Session> session;
    Connection connection = Connection::kNone;
    Slot slots[kSlots + 1];  // slot 0 is "all players"

    std::deque<Received> queue;
    size_t queuedBytes = 0;
    uint64_t dropped = 0;

    // The current message.
    bool exists = false;
    uint32_t kind = 0;
    int fromSlot = 0, toSlot = 0;
    std::vector<uint8_t> data;

    std::deque<uint32_t> created, destroyed;
    int lost = 0, nowHosting = 0;
};
MultiplayerState& State();
inline void Error(int code) { State().link.Error(code); }

// The slot of a player id, given one when first seen (the lowest free); -1 when none is free.
int SlotOf(uint32_t id);
uint32_t IdOf(int slot);  // 0 for slot 0 and empty slots
// Frees released slots that no queued message names.
void SweepSlots();
void ClearSlots();
// Moves what the session received into the queue and the events.
void Pump();
// Chooses the default connection when none was chosen; false when there is none.
bool EnsureConnection();
void EndSession();

}  // namespace nk::multiplayer
