/*
 * Creates, redimensions, frees and walks array blocks. KindOfCode turns a declaration code into an
 * element size and type, NewBlock lays out the header, pointer table, flags and zeroed data, and
 * DimArray builds on both, carrying old elements across to the same indexes. A text element holds
 * a pointer to a text from the core's text service, so each path here that drops an element frees
 * its text, while moving bytes to a new block moves the ownership with them. The header's current
 * field is a cursor that the index commands move between -1 and count.
 */
#include <cstdlib>
#include <cstring>

#include "engine/core/host.h"
#include "engine/runtime/block.h"
#include "engine/runtime/services.h"

namespace nk {

namespace runtime {

// The tens give the type and the units the size: code 24 is type 2 (text) of 4 bytes, widened here
// to the pointer's size so the element can hold a text pointer. Codes below 10 give size 0, which
// NewBlock refuses.
ElementKind KindOfCode(int code) {
    if (code < 10) return {0, 0};
    ElementKind kind{uint32_t(code / 10), uint32_t(code % 10)};
    if (kind.type == kTextType && kind.size < sizeof(char*)) kind.size = sizeof(char*);
    return kind;
}

ArrayBlock NewBlock(uint64_t count, ElementKind kind) {
    if (count > UINT32_MAX || kind.size == 0) return nullptr;
    // Summed in 64 bits from a count of at most UINT32_MAX, so the total cannot wrap before the
    // PTRDIFF_MAX check.
    uint64_t size = sizeof(ArrayHeader) + DataOffset(count) + count * kind.size;
    if (size > uint64_t(PTRDIFF_MAX)) return nullptr;
    void* raw = std::calloc(1, size_t(size));
    if (!raw) return nullptr;
    auto* header = static_cast<ArrayHeader*>(raw);
    header->products[0] = header->capacity = header->count = uint32_t(count);
    header->elementSize = kind.size;
    header->elementType = kind.type;
    auto block = reinterpret_cast<ArrayBlock>(header + 1);
    uint8_t* data = DataOf(block);
    // Each table entry starts at its own slot in creation order; calloc has already left every
    // element, text pointers included, zero.
    for (uint64_t i = 0; i < count; ++i) block[i] = data + i * kind.size;
    std::memset(FlagsOf(block), 1, size_t(count));
    return block;
}

// The pointer is moved with memcpy because element bytes carry no pointer type; clearing it makes
// a second free of the same element do nothing.
void FreeElementText(ArrayBlock block, uint32_t index) {
    char* text = nullptr;
    std::memcpy(&text, block[index], sizeof text);
    FreeText(text);
    text = nullptr;
    std::memcpy(block[index], &text, sizeof text);
}

bool IsList(ArrayBlock block) {
    if (!block) return false;
    const ArrayHeader* h = HeaderOf(block);
    if (h->products[1] != 0 || h->elementSize > kMaxListElementSize) {
        ReportRuntimeError(kNotAList);
        return false;
    }
    return true;
}

namespace {

// Sizes of the dimensions a header describes (1 past the last), from its products.
void DimensionSizes(const ArrayHeader& h, uint64_t sizes[kDimensions]) {
    for (int k = 0; k < kDimensions; ++k) {
        // A dimension counts only when its product and the one before are nonzero: products {3,
        // 12, 0, ...} give sizes 3, 4, then 1 for the rest.
        bool given = h.products[k] != 0 && (k == 0 || h.products[k - 1] != 0);
        sizes[k] = !given ? 1 : k == 0 ? h.products[0] : h.products[k] / h.products[k - 1];
    }
}

// Moves every old element whose indexes exist in the new block to the same indexes.
void CopyAtSameIndexes(ArrayBlock from, ArrayBlock to) {
    const ArrayHeader& src = *HeaderOf(from);
    const ArrayHeader& dst = *HeaderOf(to);
    uint64_t oldSizes[kDimensions], newSizes[kDimensions];
    DimensionSizes(src, oldSizes);
    DimensionSizes(dst, newSizes);
    // The linear index is split with the first dimension varying fastest and rebuilt with the new
    // sizes. From 3x4 to 5x2, linear 4 is (1,1) and lands at 1 + 1*5 = 6, while linear 7 is (1,2),
    // which does not fit, so its text, if any, is freed.
    for (uint32_t linear = 0; linear < src.count; ++linear) {
        uint64_t rest = linear, target = 0, stride = 1;
        bool fits = true;
        for (int k = 0; k < kDimensions; ++k) {
            uint64_t index = rest % oldSizes[k];
            rest /= oldSizes[k];
            fits = fits && index < newSizes[k];
            target += index * stride;
            stride *= newSizes[k];
        }
        // Text pointers copied here pass to the new block, which is why the caller frees the old
        // block without freeing its texts.
        if (fits && target < dst.count)
            std::memcpy(to[target], from[linear], dst.elementSize);
        else if (src.elementType == kTextType)
            FreeElementText(from, linear);
    }
}

}  // namespace
ArrayElements ElementsOf(ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    return {h.count, h.elementSize, h.elementType == kTextType};
}

}  // namespace runtime

using namespace runtime;

ArrayBlock DimArray(ArrayBlock old, int code, int bound1, int bound2, int bound3, int bound4,
                    int bound5, int bound6, int bound7, int bound8, int bound9) {
    const int bounds[kDimensions] = {bound1, bound2, bound3, bound4, bound5,
                                     bound6, bound7, bound8, bound9};
    ElementKind kind = KindOfCode(code);
    // A block of another kind than the code's is returned untouched; one past the list size limit
    // is neither copied nor freed, and a fresh block is made.
    if (old) {
        const ArrayHeader& h = *HeaderOf(old);
        if (h.elementSize > kMaxListElementSize)
            old = nullptr;  // left alone, as it is
        else if (h.elementSize != kind.size || h.elementType != kind.type)
            return old;
    }

    if (bound1 < -1) return nullptr;
    // Bounds are highest indexes, so each size is bound + 1 and a bound1 of -1 gives an empty
    // list. Dimensions stop at the first later bound not above 0, leaving zeros past the last:
    // bounds (2, 3) give products {3, 12, 0, ...} and count 12.
    uint64_t products[kDimensions] = {uint64_t(bound1) + 1};
    for (int k = 1; k < kDimensions && bounds[k] > 0; ++k) {
        products[k] = products[k - 1] * (uint64_t(bounds[k]) + 1);
        if (products[k] > UINT32_MAX) return nullptr;
    }
    uint64_t count = products[0];
    for (uint64_t p : products)
        if (p) count = p;

    ArrayBlock block = NewBlock(count, kind);
    if (!block) return nullptr;
    // Overwrites the count NewBlock put in products[0] with the first dimension's size.
    for (int k = 0; k < kDimensions; ++k) HeaderOf(block)->products[k] = uint32_t(products[k]);
    if (old) {
        CopyAtSameIndexes(old, block);
        std::free(HeaderOf(old));
    }
    return block;
}

void UndimArray(ArrayBlock block) {
    if (!block) return;
    const ArrayHeader& h = *HeaderOf(block);
    if (h.elementType == kTextType)
        for (uint32_t i = 0; i < h.count; ++i) FreeElementText(block, i);
    std::free(HeaderOf(block));
}

// The highest index rather than the number of elements: an empty block gives -1.
int ArrayCount(ArrayBlock block) { return block ? int(HeaderOf(block)->count) - 1 : 0; }

void ArrayIndexToTop(ArrayBlock block) {
    if (block) HeaderOf(block)->current = 0;
}

void ArrayIndexToBottom(ArrayBlock block) {
    if (block) HeaderOf(block)->current = int32_t(HeaderOf(block)->count) - 1;
}

void NextArrayIndex(ArrayBlock block) {
    if (!block) return;
    ArrayHeader& h = *HeaderOf(block);
    // The cursor stops one past the last element here and at -1 going back, so ArrayIndexValid
    // turns false at either end.
    if (int64_t(h.current) < int64_t(h.count)) ++h.current;
}

void PreviousArrayIndex(ArrayBlock block) {
    if (!block) return;
    ArrayHeader& h = *HeaderOf(block);
    if (h.current > -1) --h.current;
}

int ArrayIndexValid(ArrayBlock block) {
    // Cast to unsigned, -1 becomes huge, so one comparison rejects both ends.
    return block && uint32_t(HeaderOf(block)->current) < HeaderOf(block)->count ? 1 : 0;
}

}  // namespace nk
