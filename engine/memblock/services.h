// What the memory-block module offers the file and network modules. No error codes:
// each call answers what it could do. Conversions by number are the commands of
// engine/memblock/memblock.h.
#pragma once
#include <cstdint>

namespace nk::memblock {

// A new zeroed block of size bytes (above 0) at number (1..257), replacing any block
// there; its first byte, or null (the old block is gone then too).
uint8_t* MakeBlock(int number, int size);
void DeleteBlock(int number);
int BlockSize(int number);  // 0 when there is no block
// Sets the size the block reports to 1 .. the size it was made with; false otherwise.
bool SetBlockSize(int number, int size);
uint8_t* BlockAddress(int number);  // null when there is no block

// The conversions' layouts, for bytes that did not come from this machine: true when the
// bytes hold a whole header of that layout and the body it names (no bank is touched).
enum class Layout { kPicture, kSound, kMesh };
bool LayoutHolds(Layout layout, const uint8_t* bytes, int64_t size);

}  // namespace nk::memblock
