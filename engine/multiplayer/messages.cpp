// Sending and reading messages. Media travel as their memblock layouts through memblock 257.
#include <cstring>

#include "engine/core/host.h"
#include "engine/memblock/memblock.h"
#include "engine/memblock/services.h"
#include "engine/multiplayer/message.h"
#include "engine/multiplayer/multiplayer.h"
#include "engine/multiplayer/state.h"

namespace nk {
namespace multiplayer {
namespace {

// Sends nothing when there is no session, no connection or the slot is outside 0..kSlots. Slot 0
// maps through IdOf to id 0, the all-players target.
void Send(int slot, uint32_t kind, std::span<const uint8_t> data, bool guaranteed) {
    MultiplayerState& s = State();
    if (!s.session || s.connection == Connection::kNone || slot < 0 || slot > kSlots) return;
    const uint32_t to = IdOf(slot);
    if (slot != 0 && to == 0) return;  // nobody has that slot
    s.session->Send(s.session->OwnPlayer(), to, EncodeMessage(kind, data), guaranteed);
}

template <typename T>
void SendValue(int slot, uint32_t kind, T value) {
    // Copies exactly four bytes, so T must be a four-byte type such as int or float.
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);  // little-endian, as the wire is
    Send(slot, kind, bytes, false);
}

// Converts into memblock 257 with the memblock module's command (which reports the bank's
// codes) and sends the block.
void SendConverted(int slot, uint32_t kind, int number, bool guaranteed,
                   void (*convert)(int memblock, int number)) {
    MultiplayerState& s = State();
    if (!s.session || s.connection == Connection::kNone) return;
    // Deletes any earlier scratch block so the conversion can make it afresh. When no block exists
    // after the conversion, nothing is sent and only the conversion's own error remains. The block
    // is left in place after sending, and the next call deletes it.
    memblock::DeleteBlock(kScratchMemblock);
    convert(kScratchMemblock, number);
    const uint8_t* block = memblock::BlockAddress(kScratchMemblock);
    if (!block) return;
    Send(slot, kind, {block, size_t(memblock::BlockSize(kScratchMemblock))}, guaranteed);
}

// The current message's data into memblock 257, then converted into number.
void ReceiveConverted(uint32_t kind, int number, int scratchCode,
                      void (*convert)(int number, int memblock)) {
    MultiplayerState& s = State();
    // Acts only when the current message has the expected kind, so data is never converted into
    // the wrong media type.
    if (!s.exists || s.kind != kind) return;
    uint8_t* block = memblock::MakeBlock(kScratchMemblock, int(s.data.size()));
    // The code differs by caller: sounds report 3000 and the other media 7000.
    if (!block) return Error(scratchCode);
    std::memcpy(block, s.data.data(), s.data.size());
    convert(number, kScratchMemblock);
}

}  // namespace
}  // namespace multiplayer

using namespace multiplayer;

void SendNetMessageInteger(int slot, int value) { SendValue(slot, kInteger, value); }
void SendNetMessageFloat(int slot, float value) { SendValue(slot, kFloat, value); }

void SendNetMessageString(int slot, const char* text) {
    // A null text is sent as an empty string. The terminating zero is counted in the length, as
    // CheckMessage requires of strings: "abc" sends 4 data bytes in a 12-byte frame.
    const char* t = text ? text : "";
    Send(slot, kString, {reinterpret_cast<const uint8_t*>(t), std::strlen(t) + 1}, false);
}

void SendNetMessageMemblock(int slot, int memblock) { SendNetMessageMemblock(slot, memblock, 0); }

void SendNetMessageMemblock(int slot, int memblock, int guaranteed) {
    if (memblock < 1 || memblock > kScratchMemblock) return Error(kMemblockOutOfRange);
    const uint8_t* block = memblock::BlockAddress(memblock);
    if (!block) return Error(kNoSuchMemblock);
    // Sends the block's whole size. Any nonzero guaranteed value counts as true.
    Send(slot, kMemblock, {block, size_t(memblock::BlockSize(memblock))}, guaranteed != 0);
}

void SendNetMessageImage(int slot, int image, int guaranteed) {
    SendConverted(slot, kImage, image, guaranteed != 0, MakeMemblockFromImage);
}
void SendNetMessageBitmap(int slot, int bitmap, int guaranteed) {
    SendConverted(slot, kBitmap, bitmap, guaranteed != 0, MakeMemblockFromBitmap);
}
void SendNetMessageSound(int slot, int sound, int guaranteed) {
    SendConverted(slot, kSound, sound, guaranteed != 0, MakeMemblockFromSound);
}
void SendNetMessageMesh(int slot, int mesh, int guaranteed) {
    SendConverted(slot, kMesh, mesh, guaranteed != 0, MakeMemblockFromMesh);
}

// Pumps first so that messages which arrived since the last poll are included. It then clears the
// previous message's data whether or not a new message follows.
void GetNetMessage() {
    Pump();
    MultiplayerState& s = State();
    s.data.clear();
    if (s.queue.empty()) {
        s.exists = false;
        s.kind = 0;
        return;
    }
    Received r = std::move(s.queue.front());
    s.queue.pop_front();
    // Keeps queuedBytes equal to the sum of the queued message sizes, which Pump compares against
    // the cap.
    s.queuedBytes -= r.message.size();
    s.exists = true;
    // Queued messages are marked as checked, so reading the header and slicing past it stay within
    // their bytes.
    s.kind = MessageKind(r.message);
    const auto data = MessageData(r.message);
    s.data.assign(data.begin(), data.end());
    // A sender seen for the first time takes the lowest free slot; when all 255 are taken the
    // result is -1.
    s.fromSlot = SlotOf(r.from);
    s.toSlot = SlotOf(r.to);
    // Sweeping after the pop can free a released slot whose last queued message was this one.
    SweepSlots();
}

int NetMessageExists() { return State().exists ? 1 : 0; }
int NetMessageType() { return State().exists ? int(State().kind) : 0; }
int NetMessagePlayerFrom() { return State().exists ? State().fromSlot : 0; }
int NetMessagePlayerTo() { return State().exists ? State().toSlot : 0; }

int NetMessageInteger() {
    const MultiplayerState& s = State();
    int value = 0;
    // The kind check guarantees four data bytes, since CheckMessage accepts integers and floats
    // only at size 4.
    if (s.exists && s.kind == kInteger) std::memcpy(&value, s.data.data(), 4);
    return value;
}

float NetMessageFloat() {
    const MultiplayerState& s = State();
    float value = 0;
    if (s.exists && s.kind == kFloat) std::memcpy(&value, s.data.data(), 4);
    return value;
}

char* NetMessageString(char* previous) {
    MultiplayerState& s = State();
    std::string text;
    if (s.exists && s.kind == kString) {
        text = reinterpret_cast<const char*>(s.data.data());  // checked: a zero lies inside
        // The data is let go and kind is zeroed, so a second call returns an empty string while
        // exists stays 1.
        s.data.clear();
        s.data.shrink_to_fit();
        s.kind = 0;
    }
    CoreData* core = s.link.core;
    // Without the core's string allocator the function returns null, not an empty string, and
    // previous is not released.
    if (!core || !core->CreateDeleteString) return nullptr;
    // Releases the string returned last time, then allocates the text's length plus one for its
    // zero.
    if (previous) core->CreateDeleteString(&previous, 0);
    char* block = nullptr;
    core->CreateDeleteString(&block, uint32_t(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

void NetMessageMemblock(int memblock) {
    MultiplayerState& s = State();
    if (memblock < 1 || memblock > kSlots) return Error(kMemblockOutOfRange);
    if (!s.exists || s.kind != kMemblock) return;
    uint8_t* block = memblock::MakeBlock(memblock, int(s.data.size()));
    // A null block from MakeBlock is reported as 5104, and the message stays current.
    if (!block) return Error(kNoMemory);
    std::memcpy(block, s.data.data(), s.data.size());
}

void NetMessageImage(int image) {
    ReceiveConverted(kImage, image, kScratchNotMade, MakeImageFromMemblock);
}
void NetMessageBitmap(int bitmap) {
    ReceiveConverted(kBitmap, bitmap, kScratchNotMade, MakeBitmapFromMemblock);
}
void NetMessageSound(int sound) {
    ReceiveConverted(kSound, sound, kScratchNotMadeSound, MakeSoundFromMemblock);
}
void NetMessageMesh(int mesh) {
    ReceiveConverted(kMesh, mesh, kScratchNotMade, MakeMeshFromMemblock);
}

}  // namespace nk
