/*
 * Tests controller reading and selection against test controllers plugged in through the input
 * module's testing hooks. ControllerTest records every controller it attaches. On teardown it
 * shuts the input module down before unplugging those controllers, then runs the base teardown.
 * Each test attaches devices, selects one with SetControlDevice, sets axes, buttons and hats
 * through the hooks, and checks what the Joystick commands report. Errors are read back with
 * TakeError.
 */
#include <string>

#include "engine/platform/input/testing.h"
#include "fixture.h"

namespace nk::test {
namespace {

class ControllerTest : public InputTest {
  protected:
    // The module must release the selected controller before the test detaches it. Detaching first
    // would pull the device out from under a live selection.
    void TearDown() override {
        Entries().module[kModuleInput].Destructor();  // releases the controller first
        for (int id : attached) input::DetachTestController(id);
        InputTest::TearDown();
    }
    // The id is kept in `attached` so TearDown can detach it. `force` makes the controller report
    // force feedback.
    int Attach(const char* name, bool force = false) {
        int id = input::AttachTestController(name, force);
        EXPECT_GE(id, 0);
        attached.push_back(id);
        return id;
    }
    // ControlDeviceName returns an allocated copy that must go back through Free. A null copy is
    // shown as "<null>", so no name and an empty name stay distinguishable.
    std::string Name() {
        char* text = ControlDeviceName(nullptr);
        std::string name = text ? text : "<null>";
        Free(text);
        return name;
    }
    std::vector<int> attached;
};

// With nothing attached, every read is neutral: axes 0, buttons 0 and hats -1. Asking for an
// unknown name fails with 4001.
TEST_F(ControllerTest, NoControllerReadsNeutral) {
    EXPECT_EQ(JoystickX(), 0);
    EXPECT_EQ(JoystickFireA(), 0);
    EXPECT_EQ(JoystickHatAngle(0), -1);
    EXPECT_EQ(Name(), "");
    SetControlDevice("Nothing here");
    EXPECT_EQ(TakeError(), 4001);
}

TEST_F(ControllerTest, StateOfTheSelectedController) {
    int id = Attach("Pad");
    // An empty name with the default index takes the first attached controller.
    SetControlDevice("");
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(Name(), "Pad");

    input::SetTestAxis(id, 0, -32768);
    input::SetTestAxis(id, 1, 32767);
    input::SetTestAxis(id, 2, 16384);
    input::SetTestAxis(id, 3, 0);
    input::SetTestAxis(id, 6, 32767);
    input::SetTestButton(id, 0, true);
    input::SetTestButton(id, 31, true);
    input::SetTestButton(id, 32, true);
    input::SetTestHat(id, 0, 9000);
    input::SetTestHat(id, 3, 31500);

    // Full deflection reads as about ±1000: -32768 gives -1000 and 16384 gives 500. A negative X
    // sets Left and a positive Y sets Down.
    EXPECT_EQ(JoystickX(), -1000);
    EXPECT_EQ(JoystickY(), 1000);
    EXPECT_EQ(JoystickZ(), 500);
    EXPECT_EQ(JoystickLeft(), 1);
    EXPECT_EQ(JoystickRight(), 0);
    EXPECT_EQ(JoystickDown(), 1);
    EXPECT_EQ(JoystickUp(), 0);
    // Axis 3 at 0 reads 32768 and axis 6 at 32767 reads 65535, so these values sit on a 0..65535
    // scale. Slider C, never set, reads 0.
    EXPECT_EQ(JoystickTwistX(), 32768);
    EXPECT_EQ(JoystickSliderA(), 65535);
    EXPECT_EQ(JoystickSliderC(), 0);
    EXPECT_EQ(JoystickFireA(), 1);
    EXPECT_EQ(JoystickFireB(), 0);
    EXPECT_EQ(JoystickFireX(31), 1);
    EXPECT_EQ(JoystickFireX(32), 0);  // only the first 32 buttons are asked for
    EXPECT_EQ(JoystickFireX(-1), 0);
    // Hat angles are in hundredths of a degree; 9000 is 90 degrees. A hat that was never set reads
    // -1.
    EXPECT_EQ(JoystickHatAngle(0), 9000);
    EXPECT_EQ(JoystickHatAngle(1), -1);
    EXPECT_EQ(JoystickHatAngle(3), 31500);
    EXPECT_EQ(JoystickHatAngle(4), -1);

    input::SetTestButton(id, 0, false);
    EXPECT_EQ(JoystickFireA(), 0);  // read afresh at each command
}

TEST_F(ControllerTest, UnpluggedControllerReadsNeutral) {
    int id = Attach("Pad");
    SetControlDevice("Pad");
    input::SetTestButton(id, 1, true);
    EXPECT_EQ(JoystickFireB(), 1);
    input::DetachTestController(id);
    attached.clear();
    // The controller is gone but still selected. Reads fall back to neutral values rather than
    // reporting stale state.
    EXPECT_EQ(JoystickFireB(), 0);
    EXPECT_EQ(JoystickHatAngle(0), -1);
}

// A name with an index picks the nth device with that exact name, and matching is case-sensitive.
// An empty name picks the nth device overall. A name that matches nothing, an index past the
// matches, or a negative index gives 4001.
TEST_F(ControllerTest, SelectionByNameAndIndex) {
    int first = Attach("Stick");
    int second = Attach("Pad");
    int third = Attach("Pad");
    input::SetTestButton(first, 0, true);
    input::SetTestButton(second, 1, true);
    input::SetTestButton(third, 2, true);

    struct Case {
        const char* name;
        int index;
        int error;
        int button;  // the button that tells which device was taken
    } cases[] = {
        {"", 0, 0, 0},      {"", 2, 0, 2},       {"Pad", 0, 0, 1},    {"Pad", 1, 0, 2},
        {"Stick", 0, 0, 0}, {"Pad", 2, 4001, 0}, {"pad", 0, 4001, 0}, {"", -1, 4001, 0},
    };
    for (const Case& c : cases) {
        // Each case first selects Stick, which has button 0 held. A failing case must therefore
        // leave Stick selected, and that is why its expected button is 0.
        SetControlDevice("Stick", 0);  // a known device before each case
        SetControlDevice(c.name, c.index);
        EXPECT_EQ(TakeError(), c.error) << c.name << " " << c.index;
        EXPECT_EQ(JoystickFireX(c.button), 1) << c.name << " " << c.index;
    }
}

TEST_F(ControllerTest, ForceFeedbackDevicesAreTakenFirst) {
    Attach("Plain");
    Attach("Wheel", true);
    // Wheel was attached after Plain, yet index 0 of the empty name lands on it. Devices with
    // force feedback are ordered first.
    SetControlDevice("", 0);
    EXPECT_EQ(Name(), "Wheel");
    ForceNoEffect();
    EXPECT_EQ(TakeError(), 0);  // force feedback is available
    SetControlDevice("Plain");
    ForceNoEffect();
    EXPECT_EQ(TakeError(), 4101);
}

}  // namespace
}  // namespace nk::test
