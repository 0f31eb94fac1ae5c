/*
 * Tests the system module's library slots: loading a shared library into a numbered slot, asking
 * whether a slot or a function exists, calling functions by name with listed or array arguments,
 * and deleting. Slots 1 to 255 are accepted, and errors land in the cell. The test library at
 * NERIK_TEST_USERLIB is expected to give Answer 42, Digits3 100a + 10b + c, Negate -a and
 * Weighted10 the sum of each argument times its position.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/system/fixture.h"

namespace nk::test {
namespace {

using LibraryTest = SystemTest;

TEST_F(LibraryTest, SlotsOutsideTheRangeAreRefused) {
    int args[1] = {1};
    for (int slot : {0, 256, -1}) {
        SCOPED_TRACE(slot);
        LoadDll(NERIK_TEST_USERLIB, slot);
        // Out-of-range slots give 9705 for every call, including the two existence queries.
        EXPECT_EQ(TakeError(), 9705);
        DeleteDll(slot);
        EXPECT_EQ(TakeError(), 9705);
        EXPECT_EQ(DllExist(slot), 0);
        EXPECT_EQ(TakeError(), 9705);
        EXPECT_EQ(DllCallExist(slot, "Answer"), 0);
        EXPECT_EQ(TakeError(), 9705);
        EXPECT_EQ(CallDll(slot, "Answer"), 0);
        EXPECT_EQ(TakeError(), 9705);
        EXPECT_EQ(CallDll(slot, "Negate", args, 1), 0);
        EXPECT_EQ(TakeError(), 9705);
    }
}

TEST_F(LibraryTest, EmptySlot) {
    // Asking about an empty slot answers 0 without error, but calling or deleting one gives 9702.
    EXPECT_EQ(DllExist(7), 0);
    EXPECT_EQ(DllCallExist(7, "Answer"), 0);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(CallDll(7, "Answer"), 0);
    EXPECT_EQ(TakeError(), 9702);
    DeleteDll(7);
    EXPECT_EQ(TakeError(), 9702);
}

TEST_F(LibraryTest, LoadCallAndDelete) {
    LoadDll(NERIK_TEST_USERLIB, 255);
    ASSERT_EQ(DllExist(255), 1);
    EXPECT_EQ(DllCallExist(255, "Digits3"), 1);
    EXPECT_EQ(DllCallExist(255, "NoSuchFunction"), 0);
    EXPECT_EQ(CallDll(255, "Answer"), 42);
    EXPECT_EQ(CallDll(255, "Digits3", 1, 2, 3), 123);
    EXPECT_EQ(CallDll(255, "Negate", -2147483647), 2147483647);
    // The squares 1 to 9 sum to 285, and 10 × -10 adds -100, giving 185.
    EXPECT_EQ(CallDll(255, "Weighted10", 1, 2, 3, 4, 5, 6, 7, 8, 9, -10), 385 - 200);
    EXPECT_EQ(TakeError(), 0);

    const int args[10] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Weights 1 to 10 times arguments 10 to 1 give 220, and Digits3 reads only the first three
    // arguments: 1000 + 90 + 8.
    EXPECT_EQ(CallDll(255, "Weighted10", args, 10), 220);
    EXPECT_EQ(CallDll(255, "Digits3", args, 3), 1098);
    EXPECT_EQ(CallDll(255, "Answer", args, -4), 42);  // a count below 1 passes nothing
    EXPECT_EQ(TakeError(), 0);
    // One argument past kMaxDllArguments is refused with 9706.
    EXPECT_EQ(CallDll(255, "Answer", args, kMaxDllArguments + 1), 0);
    EXPECT_EQ(TakeError(), 9706);

    EXPECT_EQ(CallDll(255, "NoSuchFunction", 1, 2, 3), 0);
    EXPECT_EQ(TakeError(), 9704);
    EXPECT_EQ(CallDll(255, nullptr), 0);
    EXPECT_EQ(TakeError(), 9704);

    DeleteDll(255);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(DllExist(255), 0);
    EXPECT_EQ(CallDll(255, "Answer"), 0);
    EXPECT_EQ(TakeError(), 9702);
}

TEST_F(LibraryTest, OccupiedSlotKeepsTheFirstLibrary) {
    LoadDll(NERIK_TEST_USERLIB, 1);
    LoadDll("libm.so.6", 1);
    EXPECT_EQ(TakeError(), 9703);
    EXPECT_EQ(CallDll(1, "Answer"), 42);
    LoadDll("libm.so.6", 2);  // a bare name the loader finds in its own paths
    EXPECT_EQ(DllCallExist(2, "cos"), 1);
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(LibraryTest, FailedLoadLeavesTheSlotEmptyWithoutError) {
    std::string longName(300, 'a');
    // A missing file, an empty name, a 300-character name and a null name all fail without an
    // error code.
    for (const char* name : {"no-such-library.so", "", longName.c_str(), (const char*)nullptr}) {
        LoadDll(name, 3);
        EXPECT_EQ(TakeError(), 0);
        EXPECT_EQ(DllExist(3), 0);
    }
}

TEST_F(LibraryTest, BareNameInTheWorkingFolder) {
    std::filesystem::path lib(NERIK_TEST_USERLIB);
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(lib.parent_path());
    LoadDll(lib.filename().c_str(), 4);
    // The working folder is restored before the check, so later tests see the old one.
    std::filesystem::current_path(before);
    EXPECT_EQ(CallDll(4, "Answer"), 42);
}

TEST_F(LibraryTest, DestructorUnloadsEverySlot) {
    LoadDll(NERIK_TEST_USERLIB, 9);
    ASSERT_EQ(DllExist(9), 1);
    Entries().module[kModuleSystem].Destructor();
    EXPECT_EQ(DllExist(9), 0);
}

}  // namespace
}  // namespace nk::test
