/*
 * Treats one-dimensional array blocks as lists, stacks and queues. Growth goes through Grow, which
 * builds a larger block and moves the elements over; insertion at the top or at an index then only
 * rotates the pointer table, while deletion closes the gap in both the data and the table. Each
 * command checks IsList first, and index checks report error 52. Commands that can grow return the
 * block to use from then on, the old one when memory runs out.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/host.h"
#include "engine/runtime/block.h"

namespace nk {

using namespace runtime;

namespace {

// A new block with more elements at the end; the old elements keep their bytes (in table
// order) and the old block is freed. The old block is returned when memory runs out.
ArrayBlock Grow(ArrayBlock block, uint32_t more) {
    const ArrayHeader& h = *HeaderOf(block);
    ArrayBlock grown = NewBlock(uint64_t(h.count) + more, {h.elementSize, h.elementType});
    if (!grown) return block;
    ArrayHeader& g = *HeaderOf(grown);
    uint32_t capacity = g.capacity, count = g.count;
    // Copying the whole header keeps the products, cursor and element kind; capacity and count are
    // then put back to the grown block's own.
    g = h;
    g.capacity = capacity;
    g.count = g.products[0] = count;
    // Bytes are copied in table order, so the new data follows list order and the new table is in
    // creation order again.
    for (uint32_t i = 0; i < h.count; ++i) std::memcpy(grown[i], block[i], h.elementSize);
    std::free(HeaderOf(block));
    return grown;
}

// A count of 0 or below inserts one element.
uint32_t InsertCount(int n) { return n <= 0 ? 1u : uint32_t(n); }

bool IndexInList(ArrayBlock block, int index) {
    if (index < 0 || uint32_t(index) >= HeaderOf(block)->count) {
        ReportRuntimeError(kIndexOutsideArray);
        return false;
    }
    return true;
}

}  // namespace

void EmptyArray(ArrayBlock block) {
    if (!IsList(block)) return;
    ArrayHeader& h = *HeaderOf(block);
    if (h.elementType == kTextType)
        for (uint32_t i = 0; i < h.count; ++i) FreeElementText(block, i);
    // Capacity is kept and the block is not freed; only the table, flags and count are cleared.
    std::memset(block, 0, h.count * sizeof(void*));
    std::memset(FlagsOf(block), 0, h.count);
    h.count = h.products[0] = 0;
    h.current = 0;
}

ArrayBlock ArrayInsertAtBottom(ArrayBlock block, int n) {
    if (!IsList(block)) return block;
    uint32_t first = HeaderOf(block)->count;
    ArrayBlock grown = Grow(block, InsertCount(n));
    // The cursor goes to the first new element; a failed growth leaves it where it was.
    if (grown != block) HeaderOf(grown)->current = int32_t(first);
    return grown;
}

ArrayBlock ArrayInsertAtTop(ArrayBlock block, int n) {
    if (!IsList(block)) return block;
    uint32_t old = HeaderOf(block)->count;
    ArrayBlock grown = Grow(block, InsertCount(n));
    if (grown == block) return block;
    // The new elements sit at the table's end, and rotating the pointers moves them to the front
    // without moving data: with 3 old and 2 new, [a b c x y] becomes [x y a b c].
    std::rotate(grown, grown + old, grown + HeaderOf(grown)->count);
    HeaderOf(grown)->current = 0;
    return grown;
}

ArrayBlock ArrayInsertAtElement(ArrayBlock block, int index) {
    if (!IsList(block) || !IndexInList(block, index)) return block;
    ArrayBlock grown = Grow(block, 1);
    if (grown == block) return block;
    uint32_t count = HeaderOf(grown)->count;
    // Moves the one new pointer from the end to index: [a b c x] with index 1 becomes [a x b c].
    // Since the index must name an existing element, inserting at count reports 52.
    std::rotate(grown + index, grown + count - 1, grown + count);
    HeaderOf(grown)->current = index;
    return grown;
}

void ArrayDeleteElement(ArrayBlock block, int index) {
    if (!IsList(block) || !IndexInList(block, index)) return;
    ArrayHeader& h = *HeaderOf(block);
    if (h.elementType == kTextType) FreeElementText(block, uint32_t(index));
    // Close the gap in the data and move every pointer past it down with its bytes.
    auto* gone = static_cast<uint8_t*>(block[index]);
    uint8_t* end = DataOf(block) + uint64_t(h.count) * h.elementSize;
    // Keeps the data one run of count elements: with size 4 and the element at offset 4 of three,
    // bytes 8 to 12 move to 4, and the pointer that held 8 now holds 4.
    std::memmove(gone, gone + h.elementSize, size_t(end - gone - h.elementSize));
    for (uint32_t i = 0; i < h.count; ++i) {
        auto* bytes = static_cast<uint8_t*>(block[i]);
        if (bytes > gone) block[i] = bytes - h.elementSize;
    }
    std::memmove(block + index, block + index + 1, (h.count - uint32_t(index) - 1) * sizeof(void*));
    --h.count;
    block[h.count] = nullptr;
    FlagsOf(block)[h.count] = 0;
    h.products[0] = h.count;
    // The cursor is clamped to the new last index, -1 once the list is empty.
    if (h.current > int64_t(h.count) - 1) h.current = int32_t(h.count) - 1;
}

void ArrayDeleteElement(ArrayBlock block) {
    // Deletes at the cursor; a cursor of -1 or count reports 52.
    if (block) ArrayDeleteElement(block, HeaderOf(block)->current);
}

ArrayBlock AddToStack(ArrayBlock block) {
    if (!IsList(block)) return block;
    block = ArrayInsertAtBottom(block, 1);
    ArrayIndexToBottom(block);
    return block;
}

// A queue adds at the bottom like a stack and differs only in removing from the top.
ArrayBlock AddToQueue(ArrayBlock block) { return AddToStack(block); }

void RemoveFromStack(ArrayBlock block) {
    if (!IsList(block) || !IndexInList(block, int(HeaderOf(block)->count) - 1)) return;
    ArrayDeleteElement(block, int(HeaderOf(block)->count) - 1);
    ArrayIndexToBottom(block);
}

void RemoveFromQueue(ArrayBlock block) {
    if (!IsList(block) || !IndexInList(block, 0)) return;
    ArrayDeleteElement(block, 0);
    ArrayIndexToTop(block);
}

}  // namespace nk
