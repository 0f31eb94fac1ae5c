#include <gtest/gtest.h>

#include "engine/core/core.h"

namespace nk {
namespace {

TEST(WireModules, SetsDefaultsAndZeroesTheRest) {
    GetCoreData()->windowWidth = 99;
    ASSERT_TRUE(WireModules());
    const CoreData& c = *GetCoreData();
    EXPECT_EQ(c.mouseVisible, 1);
    EXPECT_EQ(c.inkColour, 0xFFFFFFFFu);
    EXPECT_EQ(c.paperColour, 0u);
    EXPECT_EQ(c.passCount, 1);
    EXPECT_EQ(c.escapeEnabled, 1);
    EXPECT_EQ(c.windowWidth, 0);
    EXPECT_EQ(c.checklist, nullptr);
}

TEST(ErrorCell, KeepsOnlyTheLastCode) {
    int cell = 0;
    ReportRuntimeError(5);  // no cell yet: nothing happens
    SetErrorCell(&cell);
    ReportRuntimeError(301);
    ReportRuntimeError(502);
    EXPECT_EQ(cell, 502);
    SetErrorCell(nullptr);
}

}  // namespace
}  // namespace nk
