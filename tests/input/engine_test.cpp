// The input module inside a started engine: keys and typed text reach it through the core's
// window procedure, as in a program.
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/platform/input/testing.h"
#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"

namespace nk::test {
namespace {

class StartedEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        os::SetTestClock(true, 1000, 1);
        WireModules();
        SetErrorCell(&cell);
        Entries().module[kModuleDisplay].Constructor = [] { return true; };
        Entries().display.SetDisplayModeEx = nullptr;  // no device: the display stands in
        ASSERT_EQ(StartEngine(1, 640, 480, 32, nullptr, ""), 0);
    }
    void TearDown() override {
        ShutdownEngine();
        os::SetTestClock(false);
        SetErrorCell(nullptr);
    }
    static void Type(const char* text) { os::InjectEvent(os::Event::Typed(text)); }
    static void Press(int scancode) {
        os::InjectEvent(os::Event::Key(scancode, true));
        os::InjectEvent(os::Event::Key(scancode, false));
    }
    std::string TakeEntry(int applyBackspace) {
        char* text = Entry(nullptr, applyBackspace);
        std::string value = text ? text : "<null>";
        if (text) GetCoreData()->CreateDeleteString(&text, 0);
        return value;
    }
    int cell = 0;
};

TEST_F(StartedEngineTest, TypedTextWithBackspace) {
    EXPECT_EQ(TakeEntry(1), "<null>");  // nothing typed yet
    Type("a");
    Type("b");
    Press(SDL_SCANCODE_BACKSPACE);
    Type("c");
    ProcessMessages();
    EXPECT_EQ(TakeEntry(1), "ac");
    EXPECT_EQ(TakeEntry(0), "ab\bc");
    ClearEntry();
    Type("x");
    ProcessMessages();
    EXPECT_EQ(TakeEntry(1), "x");  // the core starts over after a cleared buffer
}

TEST_F(StartedEngineTest, KeysAndControllerChecklist) {
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_SPACE, true));
    ProcessMessages();
    EXPECT_EQ(SpaceKey(), 1);
    EXPECT_EQ(SpaceKey(), 1);  // still held

    int plain = input::AttachTestController("Plain Pad", false);
    int wheel = input::AttachTestController("Force Wheel", true);
    PerformChecklistForControlDevices();
    const CoreData& c = *GetCoreData();
    ASSERT_EQ(c.checklistQuantity, 2);
    EXPECT_EQ(c.checklistValid, 1);
    EXPECT_EQ(c.checklistHasStrings, 1);
    EXPECT_STREQ(c.checklist[0].string, "Plain Pad");
    EXPECT_EQ(c.checklist[0].valueA, 0);
    EXPECT_STREQ(c.checklist[1].string, "Force Wheel");
    EXPECT_EQ(c.checklist[1].valueA, 1);
    ShutdownEngine();  // lets go of the controllers before they are unplugged
    input::DetachTestController(plain);
    input::DetachTestController(wheel);
}

}  // namespace
}  // namespace nk::test
