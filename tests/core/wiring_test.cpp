/*
 * Checks the core record that WireModules builds, the error cell that holds the last runtime error
 * code, the entry-table Call helper on empty slots, and the headless message format. Wiring must
 * wipe values left in the record, set the stated defaults and fill the service pointers before any
 * module runs.
 */
#include <gtest/gtest.h>

#include "engine/core/host.h"

namespace nk {
namespace {

TEST(WireModules, SetsDefaultsAndServicesAndZeroesTheRest) {
    // Values written here beforehand must be wiped by wiring.
    GetCoreData()->windowWidth = 99;
    GetCoreData()->checklistQuantity = 7;
    ASSERT_TRUE(WireModules());
    const CoreData& c = *GetCoreData();
    EXPECT_EQ(c.mouseVisible, 1);
    EXPECT_EQ(c.inkColour, 0xFFFFFFFFu);
    EXPECT_EQ(c.paperColour, 0u);
    EXPECT_EQ(c.passCount, 1);
    EXPECT_EQ(c.passIndex, 0);
    EXPECT_EQ(c.escapeEnabled, 1);
    EXPECT_EQ(c.windowWidth, 0);
    EXPECT_EQ(c.windowMode, 0);
    EXPECT_EQ(c.checklistQuantity, 0);
    EXPECT_EQ(c.checklist, nullptr);
    EXPECT_EQ(c.mainWindow, nullptr);
    EXPECT_EQ(c.errorCell, nullptr);
    EXPECT_EQ(c.backdropColour, 0u);
    for (uint8_t f : c.constructed) EXPECT_EQ(f, 0);
    // The services modules take from the record are there from the start.
    EXPECT_NE(c.CreateDeleteString, nullptr);
    EXPECT_NE(c.ProcessMessages, nullptr);
    EXPECT_NE(c.ResolveMediaPath, nullptr);
    EXPECT_NE(c.SetCursorByIndex, nullptr);
    // Linked modules fill their standard entries.
    EXPECT_NE(Entries().module[kModuleSystem].Constructor, nullptr);
}

// A report is stored only while a cell is set, and each report overwrites the one before. The cell
// is unset at the end so nothing writes into this stack variable after the test.
TEST(ErrorCell, KeepsOnlyTheLastCode) {
    int cell = 0;
    SetErrorCell(nullptr);
    ReportRuntimeError(5);  // no cell: nothing happens
    SetErrorCell(&cell);
    EXPECT_EQ(GetCoreData()->errorCell, &cell);
    ReportRuntimeError(301);
    ReportRuntimeError(502);
    EXPECT_EQ(cell, 502);
    SetErrorCell(nullptr);
}

TEST(ErrorCell, ProgramsReadAndClearTheCodeThroughCommands) {
    SetErrorCell(nullptr);
    // RuntimeError reads the cell and ClearRuntimeError zeroes it; with no cell set, reading gives
    // 0.
    EXPECT_EQ(RuntimeError(), 0);  // no cell: nothing to read or clear
    ClearRuntimeError();
    int cell = 0;
    SetErrorCell(&cell);
    ReportRuntimeError(3004);
    EXPECT_EQ(RuntimeError(), 3004);
    ClearRuntimeError();
    EXPECT_EQ(RuntimeError(), 0);
    EXPECT_EQ(cell, 0);
    SetErrorCell(nullptr);
}

TEST(EntryTable, EmptySlotsAreSkipped) {
    void (*none)(int) = nullptr;
    int (*count)() = nullptr;
    // Call on a null slot does nothing and returns the result type's zero, which is false for a
    // constructor.
    Call(none, 3);
    EXPECT_EQ(Call(count), 0);
    bool (*ctor)() = nullptr;
    EXPECT_FALSE(Call(ctor));
}

TEST(Messages, RuntimeMessageIsOneLineHeadless) {
    // Without a window, each message is one prefixed line on stderr.
    testing::internal::CaptureStderr();
    ReportRuntimeMessage("Unable to create DirectInput interface");
    ReportFunctionReached();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime Error: Unable to create DirectInput interface\n"
              "Early Exit Error: You have hit a FUNCTION declaration mid-program!\n");
}

}  // namespace
}  // namespace nk
