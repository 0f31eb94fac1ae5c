#include <SDL2/SDL_scancode.h>

#include <algorithm>

#include "engine/core/state.h"
#include "engine/platform/os/testing.h"
#include "tests/core/engine_fixture.h"

namespace nk::test {
namespace {

// With the display constructor cleared, Start reports 1 but still makes the main window, and Sync
// then logs no drawing step while LoopTest stays true.
TEST_F(EngineTest, WithoutADisplayStartFailsCleanlyAndFramesDrawNothing) {
    Entries().module[kModuleDisplay].Constructor = nullptr;
    EXPECT_EQ(Start(), 1);
    ASSERT_NE(GetCoreData()->mainWindow, nullptr);
    SyncOn();
    for (int i = 0; i < 3; ++i) Sync();
    EXPECT_EQ(Drawn(), Steps{});
    EXPECT_EQ(Count("music"), 6);  // the per-frame updates still run (twice without pacing)
    EXPECT_TRUE(LoopTest());
}

TEST_F(EngineTest, StartCentresTheWindowAndSettlesWithFrames) {
    ASSERT_EQ(Start(), 0);
    const CoreData& c = *GetCoreData();
    int dw, dh;
    os::DesktopSize(dw, dh);
    // With a 1920 x 1080 desktop the window sits at (640, 300), half of the space left over on
    // each axis.
    EXPECT_EQ(c.windowX, (dw - 640) / 2);
    EXPECT_EQ(c.windowY, (dh - 480) / 2);
    int cw, ch;
    os::ClientSize(c.mainWindow, cw, ch);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);
    EXPECT_TRUE(os::IsWindowVisible(c.mainWindow));
    EXPECT_EQ(os::WindowTitle(c.mainWindow), "");
    EXPECT_EQ(c.windowMode, 1);
    EXPECT_TRUE(c.constructed[kModuleDisplay]);
    EXPECT_TRUE(c.constructed[kModuleSystem]);  // a linked module is constructed
    // Showing the window repaints it (end, present, begin of a windowed display);
    // the first frame then begins without ending or presenting anything.
    auto drawn = Drawn();
    // Only the first seven steps are compared, because the settle loop appends a varying number of
    // frames after them.
    ASSERT_GE(drawn.size(), 7u);
    EXPECT_EQ(Steps(drawn.begin(), drawn.begin() + 7),
              (Steps{"display", "end", "present", "begin", "sprites", "begin", "backdrop"}));
    EXPECT_GT(Count("present"), 1);  // the settle loop presents frames before the program runs
}

// The first Sync after SyncOn ends the scene and begins the next one without presenting; each
// later Sync presents between end and begin.
TEST_F(EngineTest, SyncOnHoldsBackOnePresentThenEverySyncPresents) {
    ASSERT_EQ(Start(), 0);
    SyncOn();
    Log().clear();
    Sync();
    EXPECT_EQ(Drawn(), (Steps{"sprites", "end", "begin", "backdrop"}));
    Log().clear();
    Sync();
    EXPECT_EQ(Drawn(), (Steps{"sprites", "end", "present", "begin", "backdrop"}));
}

TEST_F(EngineTest, SpritesFirstAndPresentLastReorderTheFrame) {
    // Three cameras; the object pass records which one draws.
    static int camera;
    EntryTable& t = Entries();
    t.camera.PrepareCamera0 = [](int) { camera = 0; };
    t.camera.CurrentCamera = [] { return camera; };
    // PrepareCamera0 sets camera to 0 and NextCamera advances it, returning 1 once it passes 2, so
    // the object pass records cameras 0, 1 and 2 and the walk stops.
    t.camera.NextCamera = [](int) { return ++camera > 2 ? 1 : 0; };
    t.scene.Objects = [] { Record("cam" + std::to_string(camera)); };
    ASSERT_EQ(Start(), 0);
    SyncOn();
    Sync();
    Log().clear();
    Sync();
    EXPECT_EQ(Drawn(),
              (Steps{"sprites", "end", "present", "begin", "backdrop", "cam0", "cam1", "cam2"}));
    // After these calls, sprites come before the cameras, and end, present, begin and backdrop
    // follow them; mask 0b101 has bits 0 and 2 set, so camera 1 is skipped.
    DrawSpritesFirst();
    PresentFirstOff();
    SyncMask(0b101);  // cameras 0 and 2
    Log().clear();
    Sync();
    EXPECT_EQ(Drawn(), (Steps{"sprites", "cam0", "cam2", "end", "present", "begin", "backdrop"}));
    SyncMask(0);  // no 2D steps, no present, no begin, no cameras
    Log().clear();
    Sync();
    EXPECT_EQ(Drawn(), Steps{});
}

TEST_F(EngineTest, SyncRatePacesFramesOnTheClock) {
    ASSERT_EQ(Start(), 0);
    SyncOn();
    Sync();
    static std::vector<uint32_t> presents;
    Entries().display.Present = [] { presents.push_back(os::Milliseconds()); };
    struct Case {
        int rate;
        uint32_t minGap, maxGap;
    } cases[] = {{60, 15, 20}, {30, 30, 35}, {901, 0, 10}, {1000, 0, 10}, {0, 0, 10}};
    for (auto c : cases) {
        SyncRate(c.rate);
        // This Sync comes before the presents are cleared, so the gap across the change of rate is
        // never measured.
        Sync();
        presents.clear();
        for (int i = 0; i < 5; ++i) Sync();
        ASSERT_EQ(presents.size(), 5u) << c.rate;
        for (size_t i = 1; i < presents.size(); ++i) {
            EXPECT_GE(presents[i] - presents[i - 1], c.minGap) << c.rate;
            EXPECT_LE(presents[i] - presents[i - 1], c.maxGap) << c.rate;
        }
    }
}

TEST_F(EngineTest, NegativeSyncRateDropsFramesButStillPumpsAndUpdates) {
    ASSERT_EQ(Start(), 0);
    SyncOn();
    Sync();
    // With a rate of -20, a Sync 5 ms after a drawn frame is dropped, while one 20 ms after that
    // is drawn; the pump and the music update run either way.
    SyncRate(-20);
    // The clock jumps to 50000 ms so the next Sync lies far past the last drawn frame.
    os::SetTestClock(true, 50000, 0);
    Sync();  // long after the last frame: drawn
    Log().clear();
    os::AdvanceTestClock(5);
    os::InjectEvent(os::Event::CloseBox());
    Sync();  // 5 ms later: dropped
    EXPECT_EQ(Drawn(), Steps{});
    EXPECT_EQ(Count("music"), 1);
    EXPECT_FALSE(LoopTest());  // the pump ran
    os::AdvanceTestClock(20);
    Sync();  // presentAllowed was set by the dropped Sync: this frame presents
    EXPECT_EQ(Count("present"), 1);
}

TEST_F(EngineTest, EscapeEndsTheLoopOnlyWhileEnabled) {
    ASSERT_EQ(Start(), 0);
    int stop = 0;
    SetStopCell(&stop);
    GetCoreData()->escapeEnabled = 0;
    // With escapeEnabled at 0, an escape press only sets the stop cell to 1 and records key code
    // 27.
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_ESCAPE, true));
    Sync();
    EXPECT_TRUE(LoopTest());
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(core::State().lastKeyCode, 27);
    // The key is released before the second press, so that press is a new one; with escapeEnabled
    // at 1 it ends the loop.
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_ESCAPE, false));
    GetCoreData()->escapeEnabled = 1;
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_ESCAPE, true));
    Sync();
    EXPECT_FALSE(LoopTest());
    SetStopCell(nullptr);
}

TEST_F(EngineTest, CloseBoxKeepsTheWindowAndEndsTheLoop) {
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(LoopTest());
    os::InjectEvent(os::Event::CloseBox());
    Sync();
    EXPECT_FALSE(LoopTest());
    EXPECT_TRUE(os::IsWindowVisible(GetCoreData()->mainWindow));
}

// Once LoopTest has seen the close box, every later LoopTest and ProcessMessages call reports the
// quit. Sync, Wait with a huge count, WaitKey and WaitMouse then all return within 20 test ms
// without presenting.
TEST_F(EngineTest, AfterQuitIsSeenPumpsFramesAndWaitsEndAtOnce) {
    ASSERT_EQ(Start(), 0);
    SyncOn();
    SyncRate(60);
    os::InjectEvent(os::Event::CloseBox());
    Sync();
    EXPECT_FALSE(LoopTest());  // posts the quit message
    EXPECT_FALSE(LoopTest());
    EXPECT_EQ(ProcessMessages(), 1);
    EXPECT_EQ(ProcessMessages(), 1);
    Log().clear();
    uint32_t before = os::Milliseconds();
    Sync();  // the pacing loop sees the quit and draws nothing
    Wait(1000000);
    WaitKey();
    WaitMouse();
    EXPECT_LT(os::Milliseconds() - before, 20u);
    EXPECT_EQ(Count("present"), 0);
}

TEST_F(EngineTest, WaitKeyNeedsAReleaseThenAPress) {
    ASSERT_EQ(Start(), 0);
    SyncOn();
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_A, true));
    Sync();
    // The held key must be released and a key pressed again; the clock drives the events.
    static int reads;
    reads = 0;
    // The sound update stands in as a per-pump tick: the third call releases A and the sixth
    // presses B, so WaitKey can only return after both events.
    Entries().update.Sound = [] {
        if (++reads == 3) os::InjectEvent(os::Event::Key(SDL_SCANCODE_A, false));
        if (reads == 6) os::InjectEvent(os::Event::Key(SDL_SCANCODE_B, true));
    };
    WaitKey();
    EXPECT_GE(reads, 6);
    EXPECT_EQ(core::State().lastKeyCode, 'B');
}

// The entry buffer starts at capacity 32 and grows to 64 when its length passes capacity less 4.
TEST_F(EngineTest, TypedCharactersFillTheEntryBufferAndInkey) {
    ASSERT_EQ(Start(), 0);
    os::InjectEvent(os::Event::Typed("abcdefghijklmnopqrstuvwxyz012"));  // 29
    Sync();
    const core::CoreState& s = core::State();
    EXPECT_EQ(s.entryCapacity, 32);
    os::InjectEvent(os::Event::Typed("3"));  // the 30th: length 29 > 32 - 4
    Sync();
    EXPECT_EQ(s.entryCapacity, 64);
    EXPECT_STREQ(GetCoreData()->entryBuffer, "abcdefghijklmnopqrstuvwxyz0123");
    // Inkey is handed the previous result, null at first, and gives the last typed character, "3";
    // once the 3 key has been pressed and released it gives an empty string.
    char* key = Inkey(nullptr);
    EXPECT_STREQ(key, "3");
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_3, true));
    os::InjectEvent(os::Event::Key(SDL_SCANCODE_3, false));
    Sync();
    key = Inkey(key);
    EXPECT_STREQ(key, "");  // released
    CreateDeleteString(&key, 0);
    ClearEntryBuffer();
    EXPECT_STREQ(GetCoreData()->entryBuffer, "");
    os::InjectEvent(os::Event::Typed("z"));
    Sync();
    EXPECT_STREQ(GetCoreData()->entryBuffer, "z");
}

TEST_F(EngineTest, MouseIsScaledToTheDisplayAndButtonsTracked) {
    ASSERT_EQ(Start(), 0);
    CoreData& c = *GetCoreData();
    // Stretching the 640 x 480 client to 1280 x 960 halves mouse coordinates: 200, 100 becomes
    // 100, 50. Buttons 0 and 1 set values 1 and 2 for a total of 3, and releasing button 0 leaves
    // 2.
    os::SetWindowPlacement(c.mainWindow, 0, 0, 1280, 960, false);  // stretched twice
    os::InjectEvent(os::Event::MouseMove(200, 100, 0, 0));
    os::InjectEvent(os::Event::Button(0, true));
    os::InjectEvent(os::Event::Button(1, true));
    Sync();
    EXPECT_EQ(c.mouseX, 100);
    EXPECT_EQ(c.mouseY, 50);
    EXPECT_EQ(c.mouseButtons, 3);
    os::InjectEvent(os::Event::Button(0, false));
    Sync();
    EXPECT_EQ(c.mouseButtons, 2);
}

TEST_F(EngineTest, ParentWindowTextIsTakenNotShown) {
    ASSERT_EQ(Start(), 0);
    CoreData& c = *GetCoreData();
    // Text of the form "parent|" followed by a number stores that number as parentWindow and
    // leaves the title empty; "PARENT|" with no number stays as the title.
    os::SetWindowText(c.mainWindow, "parent|12345");
    EXPECT_EQ(c.parentWindow, 12345);
    EXPECT_EQ(os::WindowTitle(c.mainWindow), "");
    os::SetWindowText(c.mainWindow, "PARENT|");  // 7 characters: an ordinary title
    EXPECT_EQ(os::WindowTitle(c.mainWindow), "PARENT|");
}

TEST_F(EngineTest, ShutdownDestroysModulesAndTheWindow) {
    static std::vector<std::string> order;
    order.clear();
    EntryTable& t = Entries();
    t.module[kModuleVectors] = {[] { return true; }, [] { order.push_back("vectors"); }, nullptr,
                                nullptr, nullptr};
    t.module[kModuleMusic] = {[] { return true; }, [] { order.push_back("music"); }, nullptr,
                              nullptr, nullptr};
    t.module[kModuleDisplay].Destructor = [] { order.push_back("display"); };
    ASSERT_EQ(Start(), 0);
    EnsureChecklistEntry(3, 40);
    ShutdownEngine();
    EXPECT_EQ(order, (std::vector<std::string>{"vectors", "music", "display"}));
    EXPECT_EQ(GetCoreData()->mainWindow, nullptr);
    EXPECT_EQ(GetCoreData()->checklist, nullptr);
}

}  // namespace
}  // namespace nk::test

namespace nk::test {
namespace {

TEST_F(EngineTest, CursorSelectionAndTheShowCursorMessage) {
    ASSERT_EQ(Start(), 0);
    const core::CoreState& s = core::State();
    ASSERT_NE(s.arrowCursor, nullptr);  // the system's, with no "arrow.cur" here
    ASSERT_NE(s.busyCursor, nullptr);
    EXPECT_EQ(s.currentCursor, s.arrowCursor);
    SetCursorByIndex(1);
    EXPECT_EQ(s.currentCursor, s.busyCursor);
    SetCursorByIndex(32);  // out of range: kept
    EXPECT_EQ(s.currentCursor, s.busyCursor);
    SetCursorByIndex(5);  // no "pointer5.cur": no cursor
    EXPECT_EQ(s.currentCursor, nullptr);
    os::Window* w = GetCoreData()->mainWindow;
    // Message kWmUser + 1 hides the cursor when its argument is 0 and shows it when the argument
    // is 1.
    os::SendMessage(w, os::kWmUser + 1, 0);
    EXPECT_FALSE(os::CursorShown());
    os::SendMessage(w, os::kWmUser + 1, 1);
    EXPECT_TRUE(os::CursorShown());
}

}  // namespace
}  // namespace nk::test
