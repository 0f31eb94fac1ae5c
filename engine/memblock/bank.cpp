// Making, deleting and copying blocks, and the services the file and network modules use.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/memblock/memblock.h"
#include "engine/memblock/services.h"
#include "engine/memblock/state.h"

namespace nk {
namespace memblock {

// Resetting to a default Block leaves data null, so Target and MemblockExist see the slot as
// empty. Freeing an empty slot passes null to free, which does nothing.
void Free(Block& block) {
    std::free(block.data);
    block = Block{};
}

// The slot is freed before the size is checked, so a rejected size or a failed calloc still leaves
// it empty. calloc zeroes every byte, and size and capacity are set only when it succeeds.
uint8_t* Replace(int number, int64_t size) {
    Block& b = State().blocks[number];
    Free(b);
    if (size < 1 || size > std::numeric_limits<int32_t>::max()) return nullptr;
    b.data = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
    if (b.data) b.size = b.capacity = int32_t(size);
    return b.data;
}

uint8_t* Reserve(int number, int64_t size) {
    Block& b = State().blocks[number];
    // Example: a block made with 1000 bytes and reserved for 600 keeps its memory, reporting size
    // 600 and capacity 1000. A later reserve of 900 reuses it again, while 1200 goes to Replace.
    // Reused bytes keep their old contents.
    if (!b.data || size < 1 || size > b.capacity) return Replace(number, size);
    // Converting the same picture or sound again needs no new memory.
    b.size = int32_t(size);
    return b.data;
}

uint8_t* MakeBlock(int number, int size) {
    if (number < 1 || number > kBlocks) return nullptr;
    return Replace(number, size);
}

void DeleteBlock(int number) {
    if (number >= 1 && number <= kBlocks) Free(State().blocks[number]);
}

int BlockSize(int number) {
    return number >= 1 && number <= kBlocks ? State().blocks[number].size : 0;
}

bool SetBlockSize(int number, int size) {
    if (number < 1 || number > kBlocks) return false;
    Block& b = State().blocks[number];
    if (!b.data || size < 1 || size > b.capacity) return false;
    b.size = size;
    return true;
}

uint8_t* BlockAddress(int number) {
    return number >= 1 && number <= kBlocks ? State().blocks[number].data : nullptr;
}

}  // namespace memblock

using namespace memblock;

// Checks run in this order: 5101, then 5102 for an occupied slot, then 5106, with 5104 only when
// Replace fails.
void MakeMemblock(int memblock, int size) {
    if (!InRange(memblock)) return;
    if (State().blocks[memblock].data) return Error(kBlockExists);
    if (size <= 0) return Error(kSizeNotPositive);
    if (!Replace(memblock, size)) Error(kNoMemory);
}

void DeleteMemblock(int memblock) {
    if (Block* b = Target(memblock)) Free(*b);
}

int MemblockExist(int memblock) {
    if (!InRange(memblock)) return 0;
    return State().blocks[memblock].data ? 1 : 0;
}

void* GetMemblockPtr(int memblock) {
    Block* b = Target(memblock);
    return b ? b->data : nullptr;
}

int GetMemblockSize(int memblock) {
    Block* b = Target(memblock);
    return b ? b->size : 0;
}

void CopyMemblock(int from, int to, int fromPosition, int toPosition, int bytes) {
    if (from < 1 || from > kMaxCopyBlock || to < 1 || to > kMaxCopyBlock)
        return Error(kNumberOutOfRange);
    Block* source = Target(from);
    // Target(to) runs only when the source exists, so one call reports at most one of 5101 or
    // 5103.
    Block* target = source ? Target(to) : nullptr;
    if (!target) return;
    // In 64 bits, so that no position plus count wraps past the check.
    const int64_t count = bytes;
    // Example: fromPosition 2147483647 with 10 bytes sums to 2147483657 in 64 bits, above any
    // block size, and raises 5105.
    if (fromPosition < 0 || toPosition < 0 || count < 0 || fromPosition + count > source->size ||
        toPosition + count > target->size)
        return Error(kOutsideBlock);
    // One block may be both ends, the ranges overlapping.
    std::memmove(target->data + toPosition, source->data + fromPosition, size_t(count));
}

}  // namespace nk
