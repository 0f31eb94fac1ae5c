// Arrays to and from blocks: the elements' bytes, in index order.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/memblock/memblock.h"
#include "engine/memblock/state.h"
#include "engine/runtime/services.h"

namespace nk {

using namespace memblock;

namespace {

// The array's elements when it has some; false with 109 or 53 reported otherwise.
bool Elements(ArrayBlock array, runtime::ArrayElements& out) {
    if (!array) {
        Error(kNoSuchArray);
        return false;
    }
    out = runtime::ElementsOf(array);
    if (out.count == 0 || out.size == 0) {
        Error(kEmptyArray);
        return false;
    }
    return true;
}

}  // namespace

void MakeMemblockFromArray(int memblock, ArrayBlock array) {
    if (!InRange(memblock)) return;
    runtime::ArrayElements elements;
    if (!Elements(array, elements)) return;
    const size_t size = elements.size;
    const uint64_t bytes = uint64_t{elements.count} * size;  // below 2^64: both below 2^32
    uint8_t* block = bytes <= uint64_t(INT32_MAX) ? Replace(memblock, int64_t(bytes)) : nullptr;
    if (!block) return Error(kNoMemory);
    for (uint32_t i = 0; i < elements.count; ++i) std::memcpy(block + i * size, array[i], size);
}

void MakeArrayFromMemblock(ArrayBlock array, int memblock) {
    if (!InRange(memblock)) return;
    runtime::ArrayElements elements;
    if (!Elements(array, elements)) return;
    // Text elements hold pointers the runtime frees: bytes from a block would be freed too.
    if (elements.texts) return Error(kTextArray);
    const Block& b = State().blocks[memblock];
    if (!b.data) return;
    const size_t size = elements.size;
    const uint64_t bytes = std::min<uint64_t>(uint64_t{elements.count} * size, uint64_t(b.size));
    for (uint64_t at = 0, i = 0; at < bytes; at += size, ++i)
        std::memcpy(array[i], b.data + at, size_t(std::min<uint64_t>(size, bytes - at)));
}

}  // namespace nk
