/*
 * Tests how Entry copies the core's entry buffer into a newly allocated string, with or without
 * applying backspaces, and how ClearEntry empties it. The EntryTest fixture owns a 64-byte buffer
 * and points `core->entryBuffer` at it, so each case sets the text directly without typing it.
 * Each returned string is handed back through Free.
 */
#include <cstring>
#include <string>

#include "fixture.h"

namespace nk::test {
namespace {

class EntryTest : public InputTest {
  protected:
    // The text must fit in 63 characters plus its terminator. The core keeps a pointer to this
    // fixture-owned array, not a copy, so later edits to `buffer` are what Entry reads.
    void SetBuffer(const char* text) {
        std::strcpy(buffer, text);
        core->entryBuffer = buffer;
    }
    // Entry(nullptr, ...) asks for a fresh string without handing one back. A null result becomes
    // "<null>", so an empty buffer ("") and no buffer at all stay distinguishable.
    std::string TakeEntry(int applyBackspace) {
        char* text = Entry(nullptr, applyBackspace);
        std::string value = text ? text : "<null>";
        Free(text);
        return value;
    }
    char buffer[64] = {};
};

// Backspace past the start is swallowed: in "a\b\b\bb" the first backspace removes 'a', the next
// two find nothing to remove, and only "b" is left. With flag 0 the raw bytes come back,
// backspaces included.
TEST_F(EntryTest, BackspaceRemovesThePreviousCharacter) {
    struct Case {
        const char* buffer;
        int flag;
        const char* result;
    } cases[] = {
        {"ab\bc", 1, "ac"},   {"\bab", 1, "ab"},  // a leading backspace is dropped
        {"a\b\b\bb", 1, "b"}, {"ab\bc", 0, "ab\bc"}, {"", 1, ""},
    };
    for (const Case& c : cases) {
        SetBuffer(c.buffer);
        EXPECT_EQ(TakeEntry(c.flag), c.result) << c.buffer;
    }
}

TEST_F(EntryTest, NoBufferGivesNullAndFreesThePrevious) {
    // No buffer has been set yet, so Entry yields null rather than an empty string.
    char* previous = Entry(nullptr);  // no buffer yet
    EXPECT_EQ(previous, nullptr);
    SetBuffer("xyz");
    previous = Entry(nullptr);
    ASSERT_NE(previous, nullptr);
    core->entryBuffer = nullptr;
    EXPECT_EQ(Entry(previous), nullptr);  // previous handed back (leak checkers see it freed)
}

TEST_F(EntryTest, ClearEntryEmptiesTheBuffer) {
    // Called before SetBuffer, with a null buffer pointer.
    ClearEntry();  // no buffer: nothing happens
    SetBuffer("hello");
    ClearEntry();
    EXPECT_EQ(TakeEntry(0), "");
}

}  // namespace
}  // namespace nk::test
