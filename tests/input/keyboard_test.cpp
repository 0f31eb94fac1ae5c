/*
 * Checks the keyboard side of the input layer: how SDL scancodes map to the engine's key codes,
 * the named key queries, KeyState and ScanCode, and how losing window focus makes every key read
 * as up. The table test calls input::KeyCodeOfScancode directly. The other tests use the InputTest
 * fixture, whose Key helper presses or releases one scancode before the query under test runs.
 */
#include <SDL2/SDL_scancode.h>

#include "engine/platform/input/input.h"
#include "engine/platform/input/keycodes.h"
#include "engine/platform/os/testing.h"
#include "fixture.h"

namespace nk::test {
namespace {

TEST(KeyCodes, StandardTableFromScancodes) {
    struct Case {
        // Each case pairs an SDL scancode with the code the engine must report. The last three
        // cases are SDL_SCANCODE_UNKNOWN, a negative value and a value far past SDL's range, and
        // all three must map to 0.
        int scancode, code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_UNKNOWN, 0},
        {-1, 0},
        {100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input::KeyCodeOfScancode(c.scancode), c.code) << "scancode " << c.scancode;
}

TEST_F(InputTest, HeldKeyStaysTrueOnEveryCall) {
    Key(SDL_SCANCODE_RIGHT, true);
    // Reading a held key three times in a row must return 1 each time, so the query reports the
    // current state and does not consume the press.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RightKey(), 1) << "call " << i;
    Key(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(RightKey(), 0);
}

// With two keys held at once, both must read as held while the other arrow keys stay at 0.
TEST_F(InputTest, TwoHeldKeysBothReportAfterTheClear) {
    Key(SDL_SCANCODE_RIGHT, true);
    Key(SDL_SCANCODE_UP, true);
    EXPECT_EQ(RightKey(), 1);
    EXPECT_EQ(UpKey(), 1);
    EXPECT_EQ(LeftKey(), 0);
    EXPECT_EQ(DownKey(), 0);
}

TEST_F(InputTest, NamedKeysAndTheirKeys) {
    struct Case {
        // Left and right Control share one query, as do left and right Shift, so either key of a
        // pair must make that query report 1.
        int (*command)();
        int scancode;
    } cases[] = {
        {UpKey, SDL_SCANCODE_UP},         {DownKey, SDL_SCANCODE_DOWN},
        {LeftKey, SDL_SCANCODE_LEFT},     {RightKey, SDL_SCANCODE_RIGHT},
        {ControlKey, SDL_SCANCODE_LCTRL}, {ControlKey, SDL_SCANCODE_RCTRL},
        {ShiftKey, SDL_SCANCODE_LSHIFT},  {ShiftKey, SDL_SCANCODE_RSHIFT},
        {SpaceKey, SDL_SCANCODE_SPACE},   {EscapeKey, SDL_SCANCODE_ESCAPE},
        {ReturnKey, SDL_SCANCODE_RETURN},
    };
    for (const Case& c : cases) {
        // Each key is checked released, then pressed, then released again, so a query left stuck
        // at 1 by the previous case fails the first check.
        EXPECT_EQ(c.command(), 0) << c.scancode;
        Key(c.scancode, true);
        EXPECT_EQ(c.command(), 1) << c.scancode;
        Key(c.scancode, false);
        EXPECT_EQ(c.command(), 0) << c.scancode;
    }
}

TEST_F(InputTest, KeyStateAndScanCode) {
    EXPECT_EQ(ScanCode(), 0);
    Key(SDL_SCANCODE_DOWN, true);
    Key(SDL_SCANCODE_A, true);
    EXPECT_EQ(ScanCode(), 30);  // the lowest code held
    EXPECT_EQ(KeyState(30), 1);
    EXPECT_EQ(KeyState(208), 1);
    EXPECT_EQ(KeyState(31), 0);
    // KeyState takes codes 0 to 255, so -1 and 256 must both read 0.
    EXPECT_EQ(KeyState(-1), 0);
    EXPECT_EQ(KeyState(256), 0);
    Key(SDL_SCANCODE_A, false);
    // With A (30) released, the lowest code still held is Down (208), so ScanCode moves to it.
    EXPECT_EQ(ScanCode(), 208);
}

TEST_F(InputTest, UnfocusedWindowReadsEveryKeyUp) {
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_UP, true);
    EXPECT_EQ(KeyState(57), 1);
    // After focus is lost, keys held before read as up and a press made while unfocused is
    // ignored, so ScanCode falls to 0.
    os::InjectEvent(os::Event::Focus(false));
    Pump();
    Key(SDL_SCANCODE_UP, true);  // pressed while in the background
    EXPECT_EQ(SpaceKey(), 0);
    EXPECT_EQ(UpKey(), 0);
    EXPECT_EQ(ScanCode(), 0);
    os::InjectEvent(os::Event::Focus(true));
    // Once focus returns, a new press of Up is reported again.
    Key(SDL_SCANCODE_UP, true);
    EXPECT_EQ(UpKey(), 1);
}

}  // namespace
}  // namespace nk::test
