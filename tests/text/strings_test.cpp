/*
 * Tests the text module's string functions, which build their results with the core's string
 * service. The fixture starts the engine once and links the text module to the core only if no
 * core is linked yet. It routes the module's errors into a counter cell, which it resets before
 * each test. One test chains calls so that each call receives and releases the previous result,
 * one covers the functions returning numbers or working in place, and one removes the string
 * service to trigger error 101.
 */
#include <functional>
#include <string>

#include "engine/text/state.h"
#include "engine/text/text.h"
#include "tests/text/fixture.h"

namespace nk {
namespace {

// The string functions need only the core's text service.
class StringFunctions : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::StartEngineOnce();
        // The module is linked only if no earlier test has linked it.
        if (!text::State().link.core) {
            ModuleEntries& m = Entries().module[kModuleText];
            m.SetErrorHandler(&testing::gErrorCell);
            m.PassCoreData(GetCoreData());
        }
        testing::gErrorCell = 0;
    }
    // A size of 0 tells the core's service to release the string.
    static void Free(char* text) { GetCoreData()->CreateDeleteString(&text, 0); }
};

TEST_F(StringFunctions, Results) {
    // Bin pads to 32 digits after "%". Left and Right clamp counts to the length, and negative
    // counts give "". Mid counts from 1 and gives "" outside 1 to the length. Lower leaves bytes
    // above 127 unchanged, and Str of a float prints the widened value's digits.
    struct Case {
        const char* what;
        std::function<char*(char*)> call;
        std::string expected;
    } cases[] = {
        {"Bin 5", [](char* p) { return Bin(p, 5); }, "%" + std::string(29, '0') + "101"},
        {"Bin -1", [](char* p) { return Bin(p, -1); }, "%" + std::string(32, '1')},
        {"Chr 65", [](char* p) { return Chr(p, 65); }, "A"},
        {"Hex 255", [](char* p) { return Hex(p, 255); }, "FF"},
        {"Hex -1", [](char* p) { return Hex(p, -1); }, "FFFFFFFF"},
        {"Left 0", [](char* p) { return Left(p, "abc", 0); }, ""},
        {"Left 2", [](char* p) { return Left(p, "abc", 2); }, "ab"},
        {"Left 9", [](char* p) { return Left(p, "abc", 9); }, "abc"},
        {"Left null", [](char* p) { return Left(p, nullptr, 2); }, ""},
        {"Right 2", [](char* p) { return Right(p, "abc", 2); }, "bc"},
        {"Right 9", [](char* p) { return Right(p, "abc", 9); }, "abc"},
        {"Right -1", [](char* p) { return Right(p, "abc", -1); }, ""},
        {"Mid 2", [](char* p) { return Mid(p, "abc", 2); }, "b"},
        {"Mid 4", [](char* p) { return Mid(p, "abc", 4); }, ""},
        {"Mid 0", [](char* p) { return Mid(p, "abc", 0); }, ""},
        {"Lower", [](char* p) { return Lower(p, "AbC 1\xC9"); }, "abc 1\xC9"},
        {"Upper", [](char* p) { return Upper(p, "aBc z"); }, "ABC Z"},
        {"Str float", [](char* p) { return Str(p, 0.5f); }, "0.5"},
        {"Str float 0.1", [](char* p) { return Str(p, 0.1f); }, "0.10000000149"},
        {"Str int", [](char* p) { return Str(p, -42); }, "-42"},
        {"Str double", [](char* p) { return Str(p, 0.1); }, "0.1"},
        {"Str double third", [](char* p) { return Str(p, 1.0 / 3); }, "0.3333333333333333"},
        {"Space 3", [](char* p) { return Space(p, 3); }, "   "},
        {"Space -1", [](char* p) { return Space(p, -1); }, ""},
        {"Space 0", [](char* p) { return Space(p, 0); }, ""},
    };
    char* previous = nullptr;  // every call frees the one before (checked by ASan)
    for (const Case& c : cases) {
        // Each call takes the previous result as its first argument and returns the new string.
        previous = c.call(previous);
        ASSERT_NE(previous, nullptr) << c.what;
        EXPECT_EQ(std::string(previous), c.expected) << c.what;
    }
    // Only the last result is still held here.
    Free(previous);
    EXPECT_EQ(testing::gErrorCell, 0);
}

TEST_F(StringFunctions, Queries) {
    EXPECT_EQ(Len("abc"), 3);
    EXPECT_EQ(Len(nullptr), 0);
    // Val reads the leading number and stops at the first character that is not part of it.
    EXPECT_FLOAT_EQ(Val("2.5xyz"), 2.5f);
    EXPECT_EQ(Val(nullptr), 0.0f);
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc("\xE9"), 0xE9);
    EXPECT_EQ(Asc(nullptr), 0);
    EXPECT_TRUE(CompareText("ab", "ab"));
    EXPECT_FALSE(CompareText("ab", "abc"));
    EXPECT_TRUE(CompareText(nullptr, ""));
    // Positions count from 1, and 0 means not found; searching for character 0 also gives 0.
    EXPECT_EQ(FindText("hello", "ll"), 3);
    EXPECT_EQ(FindText("hello", "z"), 0);
    EXPECT_EQ(FindText("hello", 'o'), 5);
    EXPECT_EQ(FindText("hello", 0), 0);
    EXPECT_EQ(FindText(nullptr, "a"), 0);
    char word[] = "abcd";
    // ReverseText works in place and returns its argument.
    EXPECT_EQ(ReverseText(word), word);
    EXPECT_STREQ(word, "dcba");
}

TEST_F(StringFunctions, NoTextServiceReportsOutOfMemory) {
    CoreData* core = GetCoreData();
    // The service is saved and put back, so later tests keep it.
    auto service = core->CreateDeleteString;
    core->CreateDeleteString = nullptr;
    // Without the service, Str returns null and the error cell receives 101.
    EXPECT_EQ(Str(nullptr, 1), nullptr);
    core->CreateDeleteString = service;
    EXPECT_EQ(testing::gErrorCell, 101);
}

}  // namespace
}  // namespace nk
