// Memblocks through channels: a record (int32 size, then the bytes), or the bytes alone.
#include <cstring>

#include "engine/file/file.h"
#include "engine/file/state.h"
#include "engine/memblock/services.h"

namespace nk {

using file::Channel;
using file::State;

namespace {

// The open channel for a memblock command, or null with the channel's code reported.
Channel* MemblockChannel(int channel) {
    if (channel < 1 || channel > file::kChannels) {
        State().link.Error(file::kChannelOutOfRange);
        return nullptr;
    }
    Channel* c = file::OpenChannel(channel);
    if (!c) State().link.Error(file::kChannelClosed);
    return c;
}

bool MemblockInRange(int memblock) {
    if (memblock >= 1 && memblock <= 255) return true;
    State().link.Error(file::kMemblockOutOfRange);
    return false;
}

// Makes the memblock with size bytes read from the channel; size is checked against
// the bytes the file still holds before anything is made.
void ReadInto(Channel& c, int memblock, int64_t size) {
    if (size <= 0 || uint64_t(size) > c.Left() || size > INT32_MAX) {
        c.endFlag = true;
        return State().link.Error(file::kMemblockReadFailed);
    }
    uint8_t* block = memblock::MakeBlock(memblock, int(size));
    if (!block) return State().link.Error(file::kMemblockNotMade);
    if (c.Read(block, size_t(size)) != size_t(size)) State().link.Error(file::kMemblockReadFailed);
}

// The memblock's bytes written to the channel, with its size first when asked.
void WriteFrom(int channel, int memblock, bool withSize) {
    Channel* c = MemblockChannel(channel);
    if (!c || !MemblockInRange(memblock)) return;
    const uint8_t* block = memblock::BlockAddress(memblock);
    if (!block) return State().link.Error(file::kMemblockMissing);
    const int size = memblock::BlockSize(memblock);
    const uint8_t b[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                          uint8_t(size >> 24)};
    if ((withSize && !c->Write(b, 4)) || !c->Write(block, size_t(size)))
        State().link.Error(file::kMemblockWriteFailed);
}

}  // namespace

void ReadMemblock(int channel, int memblock) {
    Channel* c = MemblockChannel(channel);
    if (!c || !MemblockInRange(memblock)) return;
    uint8_t b[4];
    if (c->Read(b, 4) != 4) {
        c->endFlag = true;
        return State().link.Error(file::kMemblockReadFailed);
    }
    const int32_t size =
        int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    ReadInto(*c, memblock, size);
}

void WriteMemblock(int channel, int memblock) { WriteFrom(channel, memblock, true); }

void MakeMemblockFromFile(int memblock, int channel) {
    Channel* c = MemblockChannel(channel);
    if (!c || !MemblockInRange(memblock)) return;
    // The size of the whole file, read from wherever the channel stands.
    ReadInto(*c, memblock, int64_t(c->FileSize()));
}

void MakeFileFromMemblock(int channel, int memblock) { WriteFrom(channel, memblock, false); }

}  // namespace nk
