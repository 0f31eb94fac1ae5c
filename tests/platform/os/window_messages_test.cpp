/*
 * Drives the window layer through its Windows-style message queue. A window is created with
 * Recorder as its procedure, synthetic events are pushed with InjectEvent, and Drain pumps
 * PeekMessage and DispatchMessage until the queue is empty. Recorder appends each message it
 * receives to the global gSeen. Drain clears gSeen before pumping, so its result holds only the
 * messages of that pump. SetUp drains the creation messages so every test starts from an empty
 * record. The tests check message codes, wParam and lParam encodings, keyboard and mouse state,
 * quit ordering and paint merging, plus headless presenting and message boxes.
 */
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"

namespace nk::os {
namespace {

// A global is used because a window procedure is a plain function pointer with no context argument
// to carry a recorder.
std::vector<Message> gSeen;

intptr_t Recorder(Window* w, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    gSeen.push_back({w, msg, wParam, lParam});
    // Returning 1 without calling DefaultWindowProc stops the default close handling, so the
    // window survives a close box. Every other message falls through to the default.
    if (msg == kWmClose) return 1;  // keep the window, as the engine does
    return DefaultWindowProc(w, msg, wParam, lParam);
}

class WindowMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowDesc d;
        d.title = "test";
        d.x = 10, d.y = 20, d.width = 320, d.height = 200;
        d.proc = Recorder;
        window = CreateWindow(d);
        ASSERT_NE(window, nullptr);
        // The messages that creating the window produced are pumped away here, so no test sees
        // them.
        Drain();
        gSeen.clear();
    }
    void TearDown() override {
        DestroyWindow(window);
        // Draining after DestroyWindow delivers any messages the destruction queued, so none leak
        // into the next test.
        Drain();
    }
    // Pumps everything, returning the messages that reached the procedure.
    std::vector<Message> Drain(bool* sawQuit = nullptr) {
        gSeen.clear();
        Message m;
        while (PeekMessage(m)) {
            // kWmQuit is still dispatched. The flag only reports that it came.
            if (m.message == kWmQuit && sawQuit) *sawQuit = true;
            DispatchMessage(m);
        }
        return gSeen;
    }
    std::vector<uint32_t> Codes(const std::vector<Message>& ms) {
        std::vector<uint32_t> c;
        for (auto& m : ms) c.push_back(m.message);
        return c;
    }
    Window* window = nullptr;
};

TEST_F(WindowMessages, WindowHasItsClientSizePositionAndTitle) {
    int w = 0, h = 0;
    ClientSize(window, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(WindowTitle(window), "test");
    // A new window is hidden until it is shown. Here it is shown by SetWindowPlacement's last
    // argument, true.
    EXPECT_FALSE(IsWindowVisible(window));
    SetWindowText(window, "renamed");
    EXPECT_EQ(WindowTitle(window), "renamed");
    EXPECT_EQ(FindTopLevelWindow("renamed"), window);
    // A title that no window has gives nullptr rather than some other window.
    EXPECT_EQ(FindTopLevelWindow("NerikDebugger"), nullptr);
    SetWindowPlacement(window, 0, 0, 640, 480, true);
    ClientSize(window, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_TRUE(IsWindowVisible(window));
    int dw = 0, dh = 0;
    DesktopSize(dw, dh);
    EXPECT_GT(dw, 0);
    Rect work = WorkArea();
    // The work area can only be as wide as the desktop or narrower, since it leaves out space the
    // desktop reserves.
    EXPECT_LE(work.right - work.left, dw);
    EXPECT_FALSE(DisplayModes().empty());
}

TEST_F(WindowMessages, ShowingPaintsOnceAndUpdateDeliversItNow) {
    ShowWindow(window, kShow);
    // ShowWindow already marked the window for painting, so this second invalidation merges with
    // it and Drain sees exactly one kWmPaint.
    InvalidateWindow(window);  // already pending: no second paint
    auto codes = Codes(Drain());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kWmPaint), 1);
    InvalidateWindow(window);
    // UpdateWindow calls the procedure directly instead of queueing, so gSeen is cleared by hand
    // and read without Drain.
    gSeen.clear();
    UpdateWindow(window);
    EXPECT_EQ(Codes(gSeen), (std::vector<uint32_t>{kWmEraseBackground, kWmPaint}));
    // The paint was delivered by UpdateWindow, so nothing remains in the queue.
    EXPECT_TRUE(Drain().empty());
}

// Letters and digits map to their ASCII codes, and keypad digits to kNumpad0 plus the digit, so
// KP_5 gives kNumpad0 + 5. Exactly two messages arrive per key, which shows these keys produce no
// kWmChar. Typed text comes through Typed events instead.
TEST_F(WindowMessages, KeysBecomeKeyMessagesWithVirtualKeyCodes) {
    struct Case {
        int scancode;
        uint32_t vkey;
    } cases[] = {{SDL_SCANCODE_A, 'A'},
                 {SDL_SCANCODE_0, '0'},
                 {SDL_SCANCODE_LEFT, vk::kLeft},
                 {SDL_SCANCODE_SPACE, vk::kSpace},
                 {SDL_SCANCODE_F1, vk::kF1},
                 {SDL_SCANCODE_KP_5, vk::kNumpad0 + 5},
                 {SDL_SCANCODE_LSHIFT, vk::kShift}};
    for (auto c : cases) {
        ASSERT_TRUE(InjectEvent(Event::Key(c.scancode, true)));
        ASSERT_TRUE(InjectEvent(Event::Key(c.scancode, false)));
        auto ms = Drain();
        ASSERT_EQ(ms.size(), 2u) << c.scancode;
        EXPECT_EQ(ms[0].message, kWmKeyDown);
        EXPECT_EQ(ms[0].wParam, c.vkey);
        EXPECT_EQ(ms[1].message, kWmKeyUp);
        EXPECT_EQ(ms[1].wParam, c.vkey);
    }
}

// Escape gives kWmKeyDown followed by kWmChar 27. While Alt is held, Alt itself and F4 arrive as
// system key messages. In the drained order, the Escape release is a plain kWmKeyUp, and then Alt
// down, F4 down, F4 up and Alt up are all system messages.
TEST_F(WindowMessages, ControlKeysAlsoTypeTheirCharacterAndAltMakesSystemKeys) {
    InjectEvent(Event::Key(SDL_SCANCODE_ESCAPE, true));
    auto ms = Drain();
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[1].message, kWmChar);
    EXPECT_EQ(ms[1].wParam, 27u);
    InjectEvent(Event::Key(SDL_SCANCODE_ESCAPE, false));
    InjectEvent(Event::Key(SDL_SCANCODE_LALT, true));
    InjectEvent(Event::Key(SDL_SCANCODE_F4, true));
    InjectEvent(Event::Key(SDL_SCANCODE_F4, false));
    InjectEvent(Event::Key(SDL_SCANCODE_LALT, false));
    EXPECT_EQ(Codes(Drain()), (std::vector<uint32_t>{kWmKeyUp, kWmSysKeyDown, kWmSysKeyDown,
                                                     kWmSysKeyUp, kWmSysKeyUp}));
}

TEST_F(WindowMessages, TypedTextGivesLatin1Characters) {
    // Each decoded character up to 0xFF becomes one kWmChar carrying that value, so the two bytes
    // of e acute give 0xE9.
    InjectEvent(Event::Typed("a\xC3\xA9\xE2\x82\xAC"));  // a, e acute, euro (no byte: dropped)
    auto ms = Drain();
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0].wParam, uintptr_t('a'));
    EXPECT_EQ(ms[1].wParam, 0xE9u);
}

// Gaining focus queues kWmActivate ahead of the key, with kActivateActive in wParam. KeyboardState
// is indexed by SDL scancode.
TEST_F(WindowMessages, KeyboardStateFollowsKeysAndFocus) {
    InjectEvent(Event::Focus(true));
    InjectEvent(Event::Key(SDL_SCANCODE_UP, true));
    auto ms = Drain();
    EXPECT_EQ(ms.front().message, kWmActivate);
    EXPECT_EQ(ms.front().wParam, kActivateActive);
    EXPECT_TRUE(HasKeyboardFocus());
    EXPECT_NE(KeyboardState()[SDL_SCANCODE_UP], 0);
    // Losing focus clears the held keys even though no key-up was injected, so the Up key reads 0
    // afterwards.
    InjectEvent(Event::Focus(false));
    Drain();
    EXPECT_FALSE(HasKeyboardFocus());
    EXPECT_EQ(KeyboardState()[SDL_SCANCODE_UP], 0);  // no stuck keys
}

TEST_F(WindowMessages, MouseMessagesAndState) {
    int dx, dy, dw;
    // This first call empties any motion gathered before the test, so the totals below count only
    // these events.
    TakeMouseMotion(dx, dy, dw);
    InjectEvent(Event::MouseMove(100, 50, 3, -2));
    // The last two arguments are relative motion and are summed: 3 + 10 = 13 across and -2 + -10 =
    // -12 down. The button messages that follow carry the latest position, 110.
    InjectEvent(Event::MouseMove(110, 40, 10, -10));
    InjectEvent(Event::Button(0, true));
    InjectEvent(Event::Button(1, true));
    InjectEvent(Event::Wheel(2));
    auto ms = Drain();
    ASSERT_EQ(ms.size(), 5u);
    EXPECT_EQ(ms[0].message, kWmMouseMove);
    EXPECT_EQ(PointX(ms[0].lParam), 100);
    EXPECT_EQ(PointY(ms[0].lParam), 50);
    EXPECT_EQ(ms[2].message, kWmLButtonDown);
    EXPECT_EQ(PointX(ms[2].lParam), 110);
    EXPECT_EQ(ms[3].message, kWmRButtonDown);
    // By the time of the right-button press, wParam holds the flags of both buttons held.
    EXPECT_EQ(ms[3].wParam & (kMkLButton | kMkRButton), kMkLButton | kMkRButton);
    EXPECT_EQ(ms[4].message, kWmMouseWheel);
    // The high 16 bits are read as signed, so a downward wheel would give a negative count. Here 2
    // notches give 2 × kWheelDelta.
    EXPECT_EQ(static_cast<int16_t>(ms[4].wParam >> 16), 2 * kWheelDelta);
    // Buttons 0 and 1 set bits 1 and 2, so both held gives 3.
    EXPECT_EQ(MouseButtons(), 3u);
    TakeMouseMotion(dx, dy, dw);
    EXPECT_EQ(dx, 13);
    EXPECT_EQ(dy, -12);
    EXPECT_EQ(dw, 2);
    // TakeMouseMotion resets what it returns, so a second call straight after gives zero.
    TakeMouseMotion(dx, dy, dw);
    EXPECT_EQ(dx, 0);
    InjectEvent(Event::Button(0, false));
    InjectEvent(Event::Button(1, false));
    EXPECT_EQ(Codes(Drain()), (std::vector<uint32_t>{kWmLButtonUp, kWmRButtonUp}));
    EXPECT_EQ(MouseButtons(), 0u);
}

// Two quit requests give a single kWmQuit. It arrives only after the message posted before it,
// with the exit code 3 in wParam, and then the queue is empty.
TEST_F(WindowMessages, QuitComesOnceAfterTheQueueIsEmpty) {
    PostMessage(window, kWmUser + 1, 1, 0);
    PostQuitMessage(3);
    PostQuitMessage(3);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, kWmUser + 1);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, kWmQuit);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessage(m));
}

TEST_F(WindowMessages, CloseBoxReachesTheProcedureAndDefaultDestroys) {
    // The close box becomes a kWmClose for the procedure. Because Recorder returns 1, the window
    // is still found afterwards.
    InjectEvent(Event::CloseBox());
    EXPECT_EQ(Codes(Drain()), (std::vector<uint32_t>{kWmClose}));
    EXPECT_EQ(FindTopLevelWindow("test"), window);  // our procedure kept it

    // With no procedure set in its desc, this window's kWmClose goes to default handling, which
    // destroys it. That is why the test never calls DestroyWindow for it.
    WindowDesc d;
    d.title = "plain";
    Window* plain = CreateWindow(d);
    ASSERT_NE(plain, nullptr);
    SendMessage(plain, kWmClose);
    EXPECT_EQ(FindTopLevelWindow("plain"), nullptr);
}

TEST(Present, HeadlessSucceedsAndBadArgumentsFail) {
    WindowDesc d;
    Window* w = CreateWindow(d);
    ASSERT_NE(w, nullptr);
    // The pitch of 256 bytes is 64 pixels × 4 bytes, so 100 is too short for a row. A rect 65 wide
    // reaches past the 64-pixel picture.
    std::vector<uint32_t> pixels(64 * 32, 0xFF00FF);
    EXPECT_TRUE(PresentPixels(w, pixels.data(), 64, 32, 256, nullptr, nullptr));
    Rect outside{0, 0, 65, 32};
    EXPECT_FALSE(PresentPixels(w, pixels.data(), 64, 32, 256, &outside, nullptr));
    EXPECT_FALSE(PresentPixels(w, pixels.data(), 64, 32, 100, nullptr, nullptr));
    EXPECT_FALSE(PresentPixels(nullptr, pixels.data(), 64, 32, 256, nullptr, nullptr));
    DestroyWindow(w);
}

// Without a window system, the box becomes one line on standard error: the title, a colon and
// space, then the text.
TEST(MessageBox, HeadlessIsOneLineOnStandardError) {
    testing::internal::CaptureStderr();
    ShowMessageBox("Runtime Error", "Failed to create new bitmap", BoxIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime Error: Failed to create new bitmap\n");
}

}  // namespace
}  // namespace nk::os
