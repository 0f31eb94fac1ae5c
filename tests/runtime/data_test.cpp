/*
 * Checks the runtime's data-table reader. SetDataTable hands it a range of number and text items;
 * each ReadData call converts the item at the current position to the requested type and then
 * advances, even when the types do not match. RestoreData resets the position to the table's start
 * or to a given item. Mismatched items and positions outside the table read as 0 or as an empty
 * text.
 */
#include "tests/runtime/fixture.h"

namespace nk::test {
namespace {

class DataTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The fixture's five items mix numbers, a text and a text item holding null.
        SetDataTable(items, items + 5);
    }
    void TearDown() override {
        // Frees the last buffer ReadDataText returned, since each call receives the previous one
        // and returns the text to keep.
        Free(text);
        RuntimeTest::TearDown();
    }

    const DataItem items[5] = {NumberData(3.7), TextData("hello"), NumberData(-2.5),
                               NumberData(300), TextData(nullptr)};
    char* text = nullptr;
};

TEST_F(DataTest, ReadsAcrossTypesAndAlwaysAdvances) {
    EXPECT_EQ(ReadDataNumber(), 3.7);
    EXPECT_EQ(ReadDataNumber(), 0.0);  // text item: 0, and the position still moves
    EXPECT_EQ(ReadDataInteger(), -2);  // truncated
    text = ReadDataText(text);         // number item: ""
    EXPECT_STREQ(text, "");
    text = ReadDataText(text);  // a text item without text
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ReadDataNumber(), 0.0);  // past the end, and again
    text = ReadDataText(text);
    EXPECT_STREQ(text, "");

    RestoreData();
    EXPECT_EQ(ReadDataFloat(), 3.7f);
    text = ReadDataText(text);
    EXPECT_STREQ(text, "hello");
    // -2.5 is truncated to -2 and then wraps to 254 as a byte, and 300 wraps to 44.
    EXPECT_EQ(ReadDataByte(), uint8_t(-2));
    EXPECT_EQ(ReadDataByte(), 300 % 256);

    RestoreData(items + 3);
    EXPECT_EQ(ReadDataWord(), 300);
    RestoreData(items + 2);
    EXPECT_EQ(ReadDataDoubleInteger(), -2);
}

TEST_F(DataTest, PositionsOutsideTheTableReadNothing) {
    // The position one item before the table reads 0 and still advances, so the next read is the
    // first item.
    RestoreData(items - 1);
    EXPECT_EQ(ReadDataNumber(), 0.0);
    EXPECT_EQ(ReadDataNumber(), 3.7);  // the walk reached the table
    RestoreData(nullptr);
    EXPECT_EQ(ReadDataNumber(), 0.0);
    // With no table at all, reads give 0.
    SetDataTable(nullptr, nullptr);
    EXPECT_EQ(ReadDataNumber(), 0.0);
}

}  // namespace
}  // namespace nk::test
