/*
 * Tests the system module's checklist queries on a checklist built by hand on the core record,
 * reading each query's error code from the cell. Fill makes entries whose string blocks come from
 * the core's text service and points the record at them, and Release frees those blocks and
 * unhooks the record. Queries take 1-based indices, so index 1 reads entry 0. TearDown releases
 * before the module's destructor runs, so the record never points at the freed vector.
 */
#include <cstring>
#include <vector>

#include "tests/system/fixture.h"

namespace nk::test {
namespace {

class ChecklistTest : public SystemTest {
  protected:
    // A checklist of capacity 4 holding two items: "alpha" (1, 2, 3, 4, 0.5, 1.5) and "" (5..8).
    void Fill(bool hasValues, bool hasStrings) {
        // Release runs first, so the case loop can refill without leaking the previous blocks.
        Release();
        entries.assign(4, ChecklistEntry{});
        for (int i = 0; i < 4; ++i) {
            // Every slot up to the capacity gets an 8-byte block, including the two slots past the
            // quantity.
            core->CreateDeleteString(&entries[i].string, 8);
            entries[i].stringCapacity = 7;
        }
        std::strcpy(entries[0].string, "alpha");
        entries[0].valueA = 1, entries[0].valueB = 2, entries[0].valueC = 3, entries[0].valueD = 4;
        // floatMiddle holds 9, so a float query that read it instead of floatA or floatB would
        // fail its check.
        entries[0].floatA = 0.5f, entries[0].floatMiddle = 9.f, entries[0].floatB = 1.5f;
        entries[1].valueA = 5, entries[1].valueB = 6, entries[1].valueC = 7, entries[1].valueD = 8;
        core->checklist = entries.data();
        core->checklistCapacity = 4;
        core->checklistQuantity = 2;
        core->checklistValid = 1;
        core->checklistHasValues = hasValues;
        core->checklistHasStrings = hasStrings;
    }
    void Release() {
        for (auto& e : entries) core->CreateDeleteString(&e.string, 0);
        entries.clear();
        core->checklist = nullptr;
    }
    void TearDown() override {
        Release();
        SystemTest::TearDown();
    }
    // The code each query leaves for index (0 when it succeeds).
    int ValueCode(int index) {
        // Each query's code is taken at once, so every query starts from a clear cell, and all six
        // codes must agree.
        int codes[6];
        ChecklistValueA(index), codes[0] = TakeError();
        ChecklistValueB(index), codes[1] = TakeError();
        ChecklistValueC(index), codes[2] = TakeError();
        ChecklistValueD(index), codes[3] = TakeError();
        ChecklistFValueA(index), codes[4] = TakeError();
        ChecklistFValueB(index), codes[5] = TakeError();
        for (int c : codes) EXPECT_EQ(c, codes[0]) << "index " << index;
        return codes[0];
    }
    int StringCode(int index) {
        char* text = ChecklistString(nullptr, index);
        int code = TakeError();
        if (code) { EXPECT_EQ(text, nullptr); }
        core->CreateDeleteString(&text, 0);
        return code;
    }

    std::vector<ChecklistEntry> entries;
};

TEST_F(ChecklistTest, ChecksRunInOrder) {
    // The cases show the order of the checks: an index outside the capacity gives 9001, then a
    // missing kind gives 9004 for values or 9003 for strings, and only after that does an index
    // past the quantity give 9002, as index 4 with strings only shows.
    const struct {
        bool hasValues, hasStrings;
        int index, valueCode, stringCode;
    } cases[] = {
        // strings only: any index within the capacity is a missing-values error
        {false, true, 1, 9004, 0},
        {false, true, 4, 9004, 9002},
        {false, true, 5, 9001, 9001},
        {false, true, 0, 9001, 9001},
        {false, true, -7, 9001, 9001},
        // values only
        {true, false, 2, 0, 9003},
        {true, false, 3, 9002, 9003},
        {true, false, 5, 9001, 9001},
        // both
        {true, true, 1, 0, 0},
        {true, true, 3, 9002, 9002},
    };
    for (auto& c : cases) {
        Fill(c.hasValues, c.hasStrings);
        SCOPED_TRACE(::testing::Message() << c.hasValues << c.hasStrings << " index " << c.index);
        EXPECT_EQ(ValueCode(c.index), c.valueCode);
        EXPECT_EQ(StringCode(c.index), c.stringCode);
    }
}

TEST_F(ChecklistTest, ReadsTheEntryFields) {
    Fill(true, true);
    EXPECT_EQ(ChecklistQuantity(), 2);
    EXPECT_EQ(ChecklistValueA(1), 1);
    EXPECT_EQ(ChecklistValueB(1), 2);
    EXPECT_EQ(ChecklistValueC(1), 3);
    EXPECT_EQ(ChecklistValueD(2), 8);
    EXPECT_EQ(ChecklistFValueA(1), 0.5f);
    EXPECT_EQ(ChecklistFValueB(1), 1.5f);
    char* text = ChecklistString(nullptr, 1);
    EXPECT_STREQ(text, "alpha");
    text = ChecklistString(text, 2);  // the previous text is handed back and freed
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    core->CreateDeleteString(&entries[1].string,
                             0);  // an entry without a string block gives no text
    entries[1].string = nullptr;
    text = ChecklistString(text, 2);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(cell, 0);
}

TEST_F(ChecklistTest, EmptyChecklistInvalidatesEveryQuery) {
    Fill(true, true);
    char* block = entries[0].string;
    EmptyChecklist();
    EXPECT_EQ(ChecklistQuantity(), 0);
    for (int index : {0, 1, 2, 5}) {
        // After emptying, 9005 comes even for indices out of range, so it is checked before the
        // range.
        EXPECT_EQ(ValueCode(index), 9005);
        EXPECT_EQ(StringCode(index), 9005);
    }
    for (auto& e : entries) {
        // Emptying resets the values to -1 and the strings to empty text.
        EXPECT_EQ(e.valueA, -1);
        EXPECT_EQ(e.valueD, -1);
        if (e.string) { EXPECT_STREQ(e.string, ""); }
    }
    EXPECT_EQ(entries[0].string, block);  // kept for the next producer
}

TEST_F(ChecklistTest, NoChecklistAtAll) {
    // The fresh record has no checklist, which gives the same 9005 as an emptied one.
    EXPECT_EQ(ValueCode(1), 9005);
    EXPECT_EQ(StringCode(1), 9005);
    EmptyChecklist();  // nothing allocated: nothing to touch
    EXPECT_EQ(ChecklistQuantity(), 0);
}

}  // namespace
}  // namespace nk::test
