// Reading and writing a block by byte, word, dword and float (little-endian, any alignment).
#include <cstring>

#include "engine/memblock/memblock.h"
#include "engine/memblock/state.h"

namespace nk {
namespace memblock {
namespace {

// The address of width bytes at position in the block, or null with the code reported.
// The end is reckoned in 64 bits: a position near 2^31 plus the width must not wrap.
uint8_t* At(int number, int position, int width) {
    Block* b = Target(number);
    if (!b) return nullptr;
    if (position < 0 || int64_t{position} + width > b->size) {
        Error(kOutsideBlock);
        return nullptr;
    }
    return b->data + position;
}

template <typename T>
void Store(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}
template <typename T>
T Load(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace
}  // namespace memblock

using namespace memblock;

void WriteMemblockByte(int memblock, int position, int value) {
    uint8_t* at = At(memblock, position, 1);
    if (!at) return;
    // Checked as unsigned: -1 is out of range, not 255.
    if (uint32_t(value) > 0xFF) return Error(kByteOutOfRange);
    *at = uint8_t(value);
}

void WriteMemblockWord(int memblock, int position, int value) {
    uint8_t* at = At(memblock, position, 2);
    if (!at) return;
    if (uint32_t(value) > 0xFFFF) return Error(kWordOutOfRange);
    Store(at, uint16_t(value));
}

void WriteMemblockDword(int memblock, int position, int value) {
    if (uint8_t* at = At(memblock, position, 4)) Store(at, value);
}

void WriteMemblockFloat(int memblock, int position, float value) {
    if (uint8_t* at = At(memblock, position, 4)) Store(at, value);
}

int ReadMemblockByte(int memblock, int position) {
    const uint8_t* at = At(memblock, position, 1);
    return at ? *at : 0;
}

int ReadMemblockWord(int memblock, int position) {
    const uint8_t* at = At(memblock, position, 2);
    return at ? Load<uint16_t>(at) : 0;
}

int ReadMemblockDword(int memblock, int position) {
    const uint8_t* at = At(memblock, position, 4);
    return at ? Load<int32_t>(at) : 0;
}

float ReadMemblockFloat(int memblock, int position) {
    const uint8_t* at = At(memblock, position, 4);
    return at ? Load<float>(at) : 0.0f;
}

}  // namespace nk
