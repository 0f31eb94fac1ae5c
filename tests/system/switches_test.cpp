/*
 * Tests three switches kept in the shared core data: the escape-key flag, the system-keys flag
 * with the main window's keyboard grab, and the exit prompt strings. Each test ends with both
 * flags enabled, no main window set and the prompt strings released, so later tests find the core
 * as they expect.
 */
#include "engine/platform/os/window.h"
#include "tests/system/fixture.h"

namespace nk::test {
namespace {

using SwitchesTest = SystemTest;

TEST_F(SwitchesTest, EscapeKeyFlag) {
    EXPECT_EQ(core->escapeEnabled, 1);
    DisableEscapeKey();
    EXPECT_EQ(core->escapeEnabled, 0);
    EnableEscapeKey();
    EXPECT_EQ(core->escapeEnabled, 1);
}

TEST_F(SwitchesTest, SystemKeysGrabTheKeyboard) {
    // With no main window there is nothing to grab, so only the flag changes.
    DisableSystemKeys();  // no window yet: only the flag
    EXPECT_EQ(core->systemKeysFlag, 0);

    os::Window* window = os::CreateWindow({});
    ASSERT_NE(window, nullptr);
    // The grab acts on the core's main window, so the test installs its own window here and clears
    // the pointer again before destroying it.
    core->mainWindow = window;
    DisableSystemKeys();
    EXPECT_EQ(core->systemKeysFlag, 0);
    EXPECT_TRUE(os::KeyboardGrabbed(window));
    EnableSystemKeys();
    EXPECT_EQ(core->systemKeysFlag, 1);
    EXPECT_FALSE(os::KeyboardGrabbed(window));
    core->mainWindow = nullptr;
    os::DestroyWindow(window);
}

TEST_F(SwitchesTest, ExitPromptKeepsCopies) {
    char text[] = "Thanks for playing";
    SetExitPrompt(text, "Goodbye");
    // Changing the caller's buffer after the call shows the core kept its own copy of the text,
    // not the pointer.
    text[0] = 'X';
    ASSERT_NE(core->exitMessageText, nullptr);
    EXPECT_STREQ(core->exitMessageText, "Thanks for playing");
    EXPECT_STREQ(core->exitMessageCaption, "Goodbye");
    SetExitPrompt("Again", nullptr);  // a null text leaves that field alone
    EXPECT_STREQ(core->exitMessageText, "Again");
    EXPECT_STREQ(core->exitMessageCaption, "Goodbye");
    // A size of 0 releases each stored string, so no copy outlives the test.
    core->CreateDeleteString(&core->exitMessageText, 0);
    core->CreateDeleteString(&core->exitMessageCaption, 0);
}

}  // namespace
}  // namespace nk::test
