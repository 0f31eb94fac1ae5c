// The memory-block module's one state: a slot per block number.
#pragma once
#include <cstdint>

#include "engine/core/module.h"

namespace nk::memblock {

inline constexpr int kBlocks = 257;
// CopyMemblock takes blocks below this one only.
inline constexpr int kMaxCopyBlock = 255;

enum : int {
    // this module's codes
    kNumberOutOfRange = 5101,
    kBlockExists = 5102,
    kNoSuchBlock = 5103,
    kNoMemory = 5104,
    kOutsideBlock = 5105,
    kSizeNotPositive = 5106,
    kByteOutOfRange = 5107,
    kWordOutOfRange = 5108,
    // other banks', raised by the conversions
    kBitmapNumberOutOfRange = 1001,
    kNoSuchBitmap = 1002,
    kImageNumberOutOfRange = 501,
    kNoSuchImage = 502,
    kImageNotLocked = 507,
    kSoundNumberOutOfRange = 3001,
    kNoSuchSound = 3004,
    kMeshNumberOutOfRange = 7001,
    kNoSuchMesh = 7003,
    kEmptyArray = 53,
    kTextArray = 54,
    kNoSuchArray = 109,
};

struct Block {
    uint8_t* data = nullptr;  // zeroed at making; null while the slot is empty
    int32_t size = 0;
    int32_t capacity = 0;  // what was allocated; the size never passes it
};

struct MemblockState {
    ModuleLink link;
    Block blocks[kBlocks + 1];  // slot 0 is never used
};

inline MemblockState& State() {
    static MemblockState state;
    return state;
}
inline void Error(int code) { State().link.Error(code); }

// The block a command works on: null, with 5101 or 5103 reported, when there is none.
inline Block* Target(int number) {
    if (number < 1 || number > kBlocks) {
        Error(kNumberOutOfRange);
        return nullptr;
    }
    Block* b = &State().blocks[number];
    if (!b->data) {
        Error(kNoSuchBlock);
        return nullptr;
    }
    return b;
}
inline bool InRange(int number) {
    if (number >= 1 && number <= kBlocks) return true;
    Error(kNumberOutOfRange);
    return false;
}

// Frees the block's memory and empties its slot.
void Free(Block& block);
// A new zeroed block of size bytes (1 .. 2^31 - 1) at number, replacing what was
// there; null (and an empty slot) when the memory cannot be had.
uint8_t* Replace(int number, int64_t size);
// A block of size bytes at number for a conversion that writes every byte: the block
// already there when it was made at least that large, else a new one. Not zeroed.
uint8_t* Reserve(int number, int64_t size);

}  // namespace nk::memblock
