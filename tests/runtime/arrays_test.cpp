/*
 * Covers the runtime's array blocks: creating and redimensioning with DimArray, the header fields
 * and per-element flags it fills in, texts owned by text elements, refused sizes, and the commands
 * that move the current index. Blocks are built with the fixture's IntList or DimArray, read
 * through Int, Text, Values and Header, and freed with UndimArray.
 */
#include <unistd.h>

#include <vector>

#include "tests/runtime/fixture.h"

namespace nk::test {
namespace {

using ArrayTest = RuntimeTest;

// A bound of 9 gives 10 elements, indexes 0 to 9, while ArrayCount reports the bound itself. The
// test expects code 41 to give 4-byte elements of type 1; products[0] holds the 10 elements of the
// only dimension and the 0 in products[1] ends the list.
TEST_F(ArrayTest, DimGivesBoundPlusOneZeroedElements) {
    ArrayBlock a = DimArray(nullptr, 41, 9);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ArrayCount(a), 9);
    EXPECT_EQ(Header(a).count, 10u);
    EXPECT_EQ(Header(a).elementSize, 4u);
    EXPECT_EQ(Header(a).elementType, 1u);
    EXPECT_EQ(Header(a).products[0], 10u);
    EXPECT_EQ(Header(a).products[1], 0u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Int(a, i), 0);
        // Elements are laid out back to back, so element i starts i * 4 bytes after element 0;
        // element 3, for example, is 12 bytes in.
        EXPECT_EQ(static_cast<char*>(a[i]) - static_cast<char*>(a[0]), i * 4);
        EXPECT_EQ(runtime::FlagsOf(a)[i], 1);
    }
    UndimArray(a);
    // A null block counts as 0, unlike an empty array, which reports -1.
    EXPECT_EQ(ArrayCount(nullptr), 0);
}

TEST_F(ArrayTest, DimensionProducts) {
    ArrayBlock a = DimArray(nullptr, 81, 2, 3, 0, 7);  // a bound of 0 ends the list
    ASSERT_NE(a, nullptr);
    // Bounds 2 and 3 give 3 x 4 elements, and products holds running products: 3, then 3 * 4 = 12,
    // then the 0 terminator. The 7 after the 0 bound is never read.
    EXPECT_EQ(Header(a).products[0], 3u);
    EXPECT_EQ(Header(a).products[1], 12u);
    EXPECT_EQ(Header(a).products[2], 0u);
    EXPECT_EQ(Header(a).count, 12u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a[1]) % 8, 0u);  // doubles are aligned
    UndimArray(a);
}

TEST_F(ArrayTest, RedimKeepsElementsAtTheirIndexes) {
    ArrayBlock a = DimArray(nullptr, 41, 2, 3);  // 3 x 4, first index fastest
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) Int(a, i + j * 3) = 10 * i + j + 1;
    // Element (i, j) keeps its value when it exists in both shapes. For example (2, 1) moves from
    // flat index 5 to 2 + 1 * 5 = 7 and still holds 22; the new rows i = 3 and 4 start at 0.
    ArrayBlock b = DimArray(a, 41, 4, 1);  // 5 x 2
    ASSERT_NE(b, nullptr);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Int(b, i + j * 5), i < 3 ? 10 * i + j + 1 : 0) << i << "," << j;

    ArrayBlock c = DimArray(b, 41, 1);  // down to one dimension: (i, 0) survive
    EXPECT_EQ(Values(c), (std::vector<int>{1, 11}));
    UndimArray(c);
}

// IntList makes a code-41 block, so a redim with code 81 is refused and the old two-element block
// comes back unchanged.
TEST_F(ArrayTest, RedimWithAnotherCodeReturnsTheOldBlock) {
    ArrayBlock a = IntList({1, 2});
    EXPECT_EQ(DimArray(a, 81, 10), a);
    EXPECT_EQ(ArrayCount(a), 1);
    UndimArray(a);
}

TEST_F(ArrayTest, ImpossibleSizesGiveNull) {
    // Bounds 65535 and 65535 give 65536 x 65536 elements, and three bounds of 2147483647 overflow
    // the product; both are refused, as is a bound below -1. A bound of -1 yields a valid block
    // with no elements.
    EXPECT_EQ(DimArray(nullptr, 11, 65535, 65535), nullptr);  // 2^32 elements
    EXPECT_EQ(DimArray(nullptr, 11, 2147483647, 2147483647, 2147483647), nullptr);
    EXPECT_EQ(DimArray(nullptr, 11, -2), nullptr);
    EXPECT_EQ(DimArray(nullptr, 9, 3), nullptr);  // no element size
    ArrayBlock empty = DimArray(nullptr, 11, -1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ArrayCount(empty), -1);
    UndimArray(empty);
}

TEST_F(ArrayTest, TextArraysOwnTheirTexts) {
    ArrayBlock a = DimArray(nullptr, 42, 3);
    ASSERT_NE(a, nullptr);
    // Text elements hold a char pointer each, which AssignText replaces.
    EXPECT_GE(Header(a).elementSize, sizeof(char*));
    Text(a, 0) = AssignText(Text(a, 0), "zero");
    Text(a, 3) = AssignText(Text(a, 3), "three");
    // DimArray may return a different block, so the result is assigned back to a; the same holds
    // for ArrayInsertAtTop below.
    a = DimArray(a, 42, 1);  // "three" no longer fits and is freed
    EXPECT_STREQ(Text(a, 0), "zero");
    a = ArrayInsertAtTop(a);
    EXPECT_STREQ(Text(a, 1), "zero");
    // Deleting element 1 removes the element holding "zero", so UndimArray finds no text beyond
    // it.
    ArrayDeleteElement(a, 1);
    UndimArray(a);  // the sanitizer run shows any text left behind
}

// The current index stays within -1 to the element count: stepping back from -1 or forward from
// the count leaves it there, and only indexes 0 to count - 1 are valid. For this three-element
// list the bottom is 2 and the ceiling 3. Null blocks are accepted quietly.
TEST_F(ArrayTest, IndexCommands) {
    ArrayBlock a = IntList({5, 6, 7});
    PreviousArrayIndex(a);
    EXPECT_EQ(Header(a).current, -1);
    EXPECT_EQ(ArrayIndexValid(a), 0);
    PreviousArrayIndex(a);
    EXPECT_EQ(Header(a).current, -1);
    NextArrayIndex(a);
    EXPECT_EQ(ArrayIndexValid(a), 1);
    ArrayIndexToBottom(a);
    EXPECT_EQ(Header(a).current, 2);
    NextArrayIndex(a);
    NextArrayIndex(a);
    EXPECT_EQ(Header(a).current, 3);  // at most count
    EXPECT_EQ(ArrayIndexValid(a), 0);
    ArrayIndexToTop(a);
    EXPECT_EQ(Header(a).current, 0);
    UndimArray(a);
    ArrayIndexToTop(nullptr);
    EXPECT_EQ(ArrayIndexValid(nullptr), 0);
}

}  // namespace
}  // namespace nk::test
