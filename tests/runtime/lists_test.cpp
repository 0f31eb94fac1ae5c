/*
 * Exercises the list commands on one-dimensional arrays: inserts at the bottom, at the top or
 * before an element, deletes, and the stack and queue adds and removes. Each step checks the
 * values, the current index and products[0]. Commands that can grow the block return it, so the
 * result is assigned back. Grids and blocks with very large elements are refused with code 55, and
 * bad indexes with 52.
 */
#include <vector>

#include "tests/runtime/fixture.h"

namespace nk::test {
namespace {

using ListTest = RuntimeTest;
using V = std::vector<int>;

TEST_F(ListTest, Inserts) {
    ArrayBlock a = IntList({1, 2, 3});
    // Two zeroed elements are appended; current moves to the first of them, index 3, and
    // products[0] follows the count of 5.
    a = ArrayInsertAtBottom(a, 2);
    EXPECT_EQ(Values(a), (V{1, 2, 3, 0, 0}));
    EXPECT_EQ(Header(a).current, 3);  // the first new element
    EXPECT_EQ(Header(a).products[0], 5u);

    // -4 is taken as 1, giving six elements and an ArrayCount of 5.
    a = ArrayInsertAtBottom(a, -4);  // n <= 0 counts as 1
    EXPECT_EQ(ArrayCount(a), 5);

    // The old elements move up by two, so the old element 0 is now index 2, and current points at
    // the new top.
    a = ArrayInsertAtTop(a, 2);
    Int(a, 0) = 8, Int(a, 1) = 9;
    EXPECT_EQ(Values(a), (V{8, 9, 1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(Header(a).current, 0);

    // The new element goes in before index 3, so the old 2 moves to index 4, and current points at
    // the new slot.
    a = ArrayInsertAtElement(a, 3);
    Int(a, 3) = 7;
    EXPECT_EQ(Values(a), (V{8, 9, 1, 7, 2, 3, 0, 0, 0}));
    EXPECT_EQ(Header(a).current, 3);
    UndimArray(a);
}

TEST_F(ListTest, Deletes) {
    ArrayBlock a = DimArray(nullptr, 41, 3);
    a = ArrayInsertAtTop(a, 2);  // table order differs from data order from here on
    for (int i = 0; i < 6; ++i) Int(a, i) = i * 11;
    // Deleting index 2 removes 22, and the later elements move down one.
    ArrayDeleteElement(a, 2);
    EXPECT_EQ(Values(a), (V{0, 11, 33, 44, 55}));
    ArrayIndexToBottom(a);
    ArrayDeleteElement(a);  // the current element; current drops with the end
    EXPECT_EQ(Values(a), (V{0, 11, 33, 44}));
    // Current was 4, the old last index, and it moves to the new last index, 3.
    EXPECT_EQ(Header(a).current, 3);
    ArrayDeleteElement(a, 0);
    EXPECT_EQ(Values(a), (V{11, 33, 44}));
    // products[0] follows the element count down to 3.
    EXPECT_EQ(Header(a).products[0], 3u);
    a = ArrayInsertAtBottom(a);  // a grown block after deletes keeps the rest
    EXPECT_EQ(Values(a), (V{11, 33, 44, 0}));
    UndimArray(a);
}

TEST_F(ListTest, IndexErrors) {
    ArrayBlock a = IntList({1, 2, 3});
    // Indexes -1, 3 and 100 fall outside 0 to 2; the insert returns the same block and neither
    // command changes the values.
    for (int index : {-1, 3, 100}) {
        EXPECT_EQ(ArrayInsertAtElement(a, index), a);
        EXPECT_EQ(TakeError(), 52);
        ArrayDeleteElement(a, index);
        EXPECT_EQ(TakeError(), 52);
    }
    EXPECT_EQ(Values(a), (V{1, 2, 3}));
    UndimArray(a);
}

TEST_F(ListTest, OnlyOneDimensionalListsAreLists) {
    ArrayBlock grid = DimArray(nullptr, 41, 2, 2);
    ArrayBlock huge = DimArray(nullptr, 10240010, 0);  // elements above 1,024,000 bytes
    ASSERT_NE(huge, nullptr);
    for (ArrayBlock a : {grid, huge}) {
        uint32_t count = Header(a).count;
        EXPECT_EQ(ArrayInsertAtBottom(a), a);
        EXPECT_EQ(TakeError(), 55);
        EXPECT_EQ(AddToStack(a), a);
        EXPECT_EQ(TakeError(), 55);
        RemoveFromQueue(a);
        EXPECT_EQ(TakeError(), 55);
        EmptyArray(a);
        EXPECT_EQ(TakeError(), 55);
        // Refused commands change neither the count nor current.
        EXPECT_EQ(Header(a).count, count);
        EXPECT_EQ(Header(a).current, 0);
    }
    UndimArray(grid);
    UndimArray(huge);
    EXPECT_EQ(ArrayInsertAtTop(nullptr), nullptr);  // null is handed back, silently
    // Removing from a null block also gives no error code.
    RemoveFromStack(nullptr);
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(ListTest, StackAndQueue) {
    ArrayBlock a = IntList({1, 2, 3});
    // A queue removes from the front, so 1 goes and current is 0.
    RemoveFromQueue(a);
    EXPECT_EQ(Values(a), (V{2, 3}));
    EXPECT_EQ(Header(a).current, 0);

    // Adding to the queue or the stack appends a zeroed element and points current at it, so
    // Int(a, current) fills the new slot.
    a = AddToQueue(a);
    Int(a, Header(a).current) = 4;
    a = AddToStack(a);
    Int(a, Header(a).current) = 5;
    EXPECT_EQ(Values(a), (V{2, 3, 4, 5}));
    EXPECT_EQ(Header(a).current, 3);

    // A stack removes from the end, so 5 goes and current moves to the new last index, 2.
    RemoveFromStack(a);
    EXPECT_EQ(Values(a), (V{2, 3, 4}));
    EXPECT_EQ(Header(a).current, 2);

    EmptyArray(a);
    EXPECT_EQ(ArrayCount(a), -1);
    EXPECT_EQ(Header(a).current, 0);
    // With no elements left, both removes are refused with 52; a stack add then gives one zeroed
    // element.
    RemoveFromStack(a);
    EXPECT_EQ(TakeError(), 52);
    RemoveFromQueue(a);
    EXPECT_EQ(TakeError(), 52);
    a = AddToStack(a);
    EXPECT_EQ(Values(a), (V{0}));
    EXPECT_EQ(Header(a).current, 0);
    UndimArray(a);
}

}  // namespace
}  // namespace nk::test
