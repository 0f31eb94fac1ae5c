// The layout of an array block, shared by the array, list and file operations.
//
//   header (14 32-bit fields) | element-pointer table | element flags | element data
//
// The program holds the table; the header sits just before it. Element data is one
// contiguous run of count elements (in creation order, which the table may permute).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/runtime/runtime.h"

namespace nk::runtime {

inline constexpr int kDimensions = 9;
inline constexpr int kTextType = 2;
inline constexpr uint32_t kMaxListElementSize = 1024000;

// Runtime-error codes of arrays and array files.
enum : int {
    kIndexOutsideArray = 52,
    kTypeNotInFiles = 54,
    kNotAList = 55,
    kCannotCreateFile = 104,
    kCannotOpenFile = 105,
};

struct ArrayHeader {
    uint32_t products[kDimensions];  // running products of the dimension sizes, 0 past the last
    uint32_t capacity;               // elements the block was made for (flags and data place)
    uint32_t count;
    uint32_t elementSize;
    uint32_t elementType;
    int32_t current;
};
static_assert(sizeof(ArrayHeader) == 14 * 4);
static_assert(sizeof(ArrayHeader) % alignof(void*) == 0);

inline ArrayHeader* HeaderOf(ArrayBlock block) {
    return reinterpret_cast<ArrayHeader*>(reinterpret_cast<char*>(block) - sizeof(ArrayHeader));
}
inline uint8_t* FlagsOf(ArrayBlock block) {
    return reinterpret_cast<uint8_t*>(block + HeaderOf(block)->capacity);
}
// Start of the element data, from the table: after the flags, on a 16-byte boundary of the
// block so that every element type is aligned.
inline uint64_t DataOffset(uint64_t capacity) {
    uint64_t end = sizeof(ArrayHeader) + capacity * sizeof(void*) + capacity;
    return ((end + 15) & ~uint64_t(15)) - sizeof(ArrayHeader);
}
inline uint8_t* DataOf(ArrayBlock block) {
    return reinterpret_cast<uint8_t*>(block) + DataOffset(HeaderOf(block)->capacity);
}

// The element size and type a declaration code stands for; text elements hold a pointer.
struct ElementKind {
    uint32_t size, type;
};
ElementKind KindOfCode(int code);

// A new zeroed block of count elements of kind, one-dimensional; null when it cannot be had.
ArrayBlock NewBlock(uint64_t count, ElementKind kind);
// Frees the text of a text element (its pointer is cleared).
void FreeElementText(ArrayBlock block, uint32_t index);
// Reports 55 and returns false unless block is a one-dimensional list. Null gives false.
bool IsList(ArrayBlock block);

// Texts from the core's text service: a block for length characters and the terminator
// (null when the service is missing or refuses), and a copy of length characters of text.
char* AllocateText(size_t length);
char* NewText(const char* text, size_t length);
void FreeText(char* text);

}  // namespace nk::runtime
