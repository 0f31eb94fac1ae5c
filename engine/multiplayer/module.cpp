// The module's state, slots, the pump, the event polls and the entries.
#include <algorithm>

#include "engine/core/entries.h"
#include "engine/multiplayer/message.h"
#include "engine/multiplayer/multiplayer.h"
#include "engine/multiplayer/state.h"
#include "engine/multiplayer/testing.h"

namespace nk {
namespace multiplayer {

// The function-local static is built on first use and shared by every file of the module through
// this call.
MultiplayerState& State() {
    static MultiplayerState state;
    return state;
}

namespace {

// The application id every copy of an engine program shares: sessions of other programs
// built on other stacks are neither found nor joined.
constexpr net::Id128 kApplication = {0x6E, 0x65, 0x72, 0x69, 0x6B, 0x2D, 0x6D, 0x70,
                                     0x9C, 0x41, 0x0D, 0x5E, 0xB7, 0x23, 0x18, 0x40};

void Configure(MultiplayerState& s) {
    s.settings.application = kApplication;
    // The accept hook hands received frames to CheckMessage, so the sessions using these settings
    // filter what arrives before it can be queued.
    s.settings.accept = [](std::span<const uint8_t> m) { return CheckMessage(m); };
}

}  // namespace

void SetNetTimings(uint32_t peerTimeoutMs, uint32_t answerWaitMs) {
    MultiplayerState& s = State();
    s.settings.peerTimeoutMs = peerTimeoutMs;
    s.settings.joinWaitMs = answerWaitMs;
    // The one answer wait sets both the session's join wait and the module's own find wait.
    s.findWaitMs = answerWaitMs;
}

void SetNetQueueCap(size_t bytes) { State().settings.queueCap = bytes; }
const net::Settings& NetSettings() { return State().settings; }
uint64_t NetMessagesDropped() {
    const MultiplayerState& s = State();
    // Adds the module's drops at its queue cap to those the session counts; with no session only
    // the module's count is returned.
    return s.dropped + (s.session ? s.session->GetStats().dropped : 0);
}

int SlotOf(uint32_t id) {
    // Id 0 is the all-players target and maps to slot 0 without taking a slot.
    if (id == 0) return 0;
    Slot* slots = State().slots;
    for (int n = 1; n <= kSlots; ++n)
        if (slots[n].id == id) return n;
    // A known id keeps its slot. Otherwise the first free slot from 1 upward is claimed: with
    // slots 3 and 5 free, the next new id gets 3.
    for (int n = 1; n <= kSlots; ++n)
        if (slots[n].id == 0) {
            slots[n] = {id, false};
            return n;
        }
    return -1;
}

uint32_t IdOf(int slot) { return slot >= 1 && slot <= kSlots ? State().slots[slot].id : 0; }

void SweepSlots() {
    MultiplayerState& s = State();
    for (int n = 1; n <= kSlots; ++n) {
        Slot& slot = s.slots[n];
        // Frees only slots that NetPlayerDestroyed has released, and only once no queued message
        // names the id as sender or receiver, so a message read later still maps to the same slot.
        if (!slot.released) continue;
        const bool named = std::any_of(s.queue.begin(), s.queue.end(), [&](const Received& r) {
            return r.from == slot.id || r.to == slot.id;
        });
        if (!named) slot = {};
    }
}

void ClearSlots() {
    for (Slot& slot : State().slots) slot = {};
}

void Pump() {
    MultiplayerState& s = State();
    if (!s.session) return;
    std::vector<net::Message> messages;
    std::vector<net::Event> events;
    s.session->Drain(messages, events);
    for (net::Message& m : messages) {
        // The program may leave messages unread: what waits is capped like the layer's queue.
        if (s.queuedBytes + m.data.size() > s.settings.queueCap) {
            ++s.dropped;
            continue;
        }
        s.queuedBytes += m.data.size();
        s.queue.push_back({m.from, m.to, std::move(m.data)});
    }
    for (const net::Event& e : events) {
        switch (e.kind) {
            case net::Event::kCreated: s.created.push_back(e.player); break;
            case net::Event::kDestroyed: s.destroyed.push_back(e.player); break;
            case net::Event::kLost:
                ++s.lost;
                // A lost session keeps its session object but marks the connection gone, so
                // NetGameExists returns 0 and Send sends nothing.
                s.connection = Connection::kNone;
                break;
            case net::Event::kBecameHost:
                ++s.nowHosting;
                s.connection = Connection::kHosting;
                break;
        }
    }
}

void EndSession() {
    MultiplayerState& s = State();
    // Resets the session, then every queue, counter, slot and the current message. The dropped
    // count and the settings are kept.
    s.session.reset();
    s.connection = Connection::kNone;
    s.queue.clear();
    s.queuedBytes = 0;
    s.created.clear();
    s.destroyed.clear();
    s.lost = s.nowHosting = 0;
    s.exists = false;
    s.kind = 0;
    s.data.clear();
    ClearSlots();
}

namespace {

bool Constructor() {
    MultiplayerState& s = State();
    EndSession();
    // Keeps the link (error cell and core data) across the reset of the whole state. Everything
    // else returns to its default, and Configure then restores the application id and the message
    // check.
    const ModuleLink link = s.link;
    s = MultiplayerState{};
    s.link = link;
    Configure(s);
    return true;
}
void Destructor() { EndSession(); }
void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

}  // namespace
}  // namespace multiplayer

using namespace multiplayer;

int NetGameExists() {
    Pump();
    return State().connection != Connection::kNone ? 1 : 0;
}

int NetGameLost() {
    Pump();
    MultiplayerState& s = State();
    // Each call consumes one counted loss, so two losses read as 1, 1, then 0.
    if (s.lost == 0) return 0;
    --s.lost;
    return 1;
}

int NetGameNowHosting() {
    Pump();
    MultiplayerState& s = State();
    if (s.nowHosting == 0) return 0;
    --s.nowHosting;
    return 1;
}

int NetPlayerCreated() {
    Pump();
    MultiplayerState& s = State();
    if (s.created.empty()) return 0;
    const uint32_t id = s.created.front();
    s.created.pop_front();
    // The slot is claimed on first sight; the result is -1 when every slot is taken.
    return SlotOf(id);
}

int NetPlayerDestroyed() {
    Pump();
    MultiplayerState& s = State();
    if (s.destroyed.empty()) return 0;
    const uint32_t id = s.destroyed.front();
    s.destroyed.pop_front();
    const int slot = SlotOf(id);
    if (slot > 0) {
        // A released slot is freed at once when no queued message names the player. Otherwise it
        // is freed from GetNetMessage once the last such message has been read.
        s.slots[slot].released = true;
        SweepSlots();
    }
    return slot;
}

void WireMultiplayerModule(EntryTable& t) {
    t.module[kModuleMultiplayer] = {Constructor, Destructor, SetErrorHandler, PassCoreData,
                                    nullptr};
}

}  // namespace nk
