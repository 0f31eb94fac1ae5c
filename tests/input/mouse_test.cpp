/*
 * Checks mouse input driven by injected OS events: relative movement that sums until it is read,
 * the wheel step and its running total, buttons folded into one bit mask, and what a focus loss
 * hides. It also checks the position, visibility and cursor-shape commands, which act on the core
 * record.
 */
#include "engine/platform/os/testing.h"
#include "fixture.h"

namespace nk::test {
namespace {

// Injects one movement event at the fixed position (100, 100) with the given deltas, then pumps it
// into the input state.
void Move(int dx, int dy) {
    os::InjectEvent(os::Event::MouseMove(100, 100, dx, dy));
    InputTest::Pump();
}

TEST_F(InputTest, MouseMoveSumsThenReturnsZero) {
    Move(3, -2);
    Move(10, -10);
    // Both moves sum before the read: 3 + 10 = 13 across and -2 + -10 = -12 down. The read then
    // empties the count.
    EXPECT_EQ(MouseMoveX(), 13);
    EXPECT_EQ(MouseMoveX(), 0);
    EXPECT_EQ(MouseMoveY(), -12);  // gathered by the X read, taken now
    EXPECT_EQ(MouseMoveY(), 0);
}

TEST_F(InputTest, WheelMovementAndTotal) {
    os::InjectEvent(os::Event::Wheel(2));
    Pump();
    // Each wheel step counts 120, so two steps give 240.
    EXPECT_EQ(MouseMoveZ(), 240);
    os::InjectEvent(os::Event::Wheel(-1));
    Pump();
    EXPECT_EQ(MouseZ(), 120);  // the total is never reset
    // The movement since the last read is the single step back, -120, while the total is 240 - 120
    // = 120.
    EXPECT_EQ(MouseMoveZ(), -120);
    EXPECT_EQ(MouseZ(), 120);
}

TEST_F(InputTest, MouseClickSumsButtons) {
    struct Case {
        std::initializer_list<int> held;
        int result;
    } cases[] = {{{}, 0}, {{0}, 1}, {{1}, 2}, {{0, 1}, 3}, {{2}, 4}, {{3}, 8}, {{0, 2, 3}, 13}};
    for (const Case& c : cases) {
        for (int b : c.held) os::InjectEvent(os::Event::Button(b, true));
        Pump();
        EXPECT_EQ(MouseClick(), c.result);
        for (int b : c.held) os::InjectEvent(os::Event::Button(b, false));
        Pump();
    }
}

TEST_F(InputTest, UnfocusedMouseReportsNothing) {
    os::InjectEvent(os::Event::Button(0, true));
    Pump();
    os::InjectEvent(os::Event::Focus(false));
    Move(5, 5);
    // Button 0, held before the focus loss, no longer counts, and the move made while unfocused
    // reads 0.
    EXPECT_EQ(MouseClick(), 0);
    EXPECT_EQ(MouseMoveX(), 0);
    os::InjectEvent(os::Event::Focus(true));
    Pump();
    EXPECT_EQ(MouseMoveX(), 0);  // movement made in the background is not delivered later
}

TEST_F(InputTest, MousePositionComesFromTheRecord) {
    core->mouseX = 320;
    core->mouseY = 200;
    EXPECT_EQ(MouseX(), 320);
    EXPECT_EQ(MouseY(), 200);
    PositionMouse(100, 60);
    EXPECT_EQ(MouseX(), 100);
    EXPECT_EQ(MouseY(), 60);
}

TEST_F(InputTest, HideAndShowFollowTheVisibleFlag) {
    HideMouse();
    EXPECT_EQ(core->mouseVisible, 0);
    EXPECT_FALSE(os::CursorShown());
    // A second HideMouse leaves the flag at 0, and a single ShowMouse then sets it back to 1.
    HideMouse();
    EXPECT_EQ(core->mouseVisible, 0);
    ShowMouse();
    EXPECT_EQ(core->mouseVisible, 1);
    EXPECT_TRUE(os::CursorShown());
}

// Starts at 99, a value no call in this test passes, so the test can tell whether the cursor
// service ran.
unsigned gCursorIndex = 99;

TEST_F(InputTest, ChangeMouseAsksTheCoreForTheCursor) {
    core->SetCursorByIndex = [](unsigned index) { gCursorIndex = index; };
    ChangeMouse(5);
    EXPECT_EQ(gCursorIndex, 5u);
    // With the service cleared, ChangeMouse must do nothing, so the index stays at 5.
    core->SetCursorByIndex = nullptr;
    ChangeMouse(1);  // no service: nothing happens
    EXPECT_EQ(gCursorIndex, 5u);
}

}  // namespace
}  // namespace nk::test
