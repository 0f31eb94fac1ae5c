// The display module on a started engine (headless, test clock).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/host.h"
#include "engine/display/display.h"
#include "engine/display/services.h"
#include "engine/display/state.h"
#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"
#include "engine/platform/render/internal.h"
#include "engine/platform/render/testing.h"

namespace nk::test {
namespace {

using render::DisplayMode;
using render::Format;

// Each test calls Start itself, so a test can give its own mode list before the engine enumerates
// modes.
class Display : public ::testing::Test {
  protected:
    // An empty list hands SetModes a null pointer rather than an empty array; the render system is
    // created only to reach that setting and is released at once.
    void Start(std::vector<DisplayMode> modes = {}) {
        os::SetTestClock(true, 100000, 1);  // start-up waits on the clock
        render::System* s = render::CreateSystem(render::kSdkVersion);
        render::testing::SetModes(modes.empty() ? nullptr : modes.data(), uint32_t(modes.size()));
        s->Release();
        WireModules();
        // Installed before StartEngine, so codes raised during start-up also land in errorCell.
        SetErrorCell(&errorCell);
        ASSERT_EQ(StartEngine(1, 640, 480, 32, nullptr, ""), 0);
        core = GetCoreData();
        // The text module's start makes the device; without it linked, do as it does.
        if (!display::GetDevice()) {
            // The arguments follow the SetDisplayModeEx cases below (width, height, depth,
            // windowed, vp, lockable): a windowed, lockable mode of the window's size with depth
            // 0.
            ASSERT_TRUE(SetDisplayModeEx(core->windowWidth, core->windowHeight, 0, 1, 0, 1));
            // Phase 1 of the core data is what the display module would otherwise get through the
            // text module's start.
            Entries().display.PassCoreDataPhase(core, 1);
        }
        // Drops any code left from start-up, so each test sees only the codes raised by its own
        // calls.
        errorCell = 0;
        os::SetTestClock(true, 200000, 0);
    }
    // SetErrorCell(nullptr) comes last so that no later engine call writes into this fixture's
    // errorCell after the fixture is gone.
    void TearDown() override {
        ShutdownEngine();
        render::System* s = render::CreateSystem(render::kSdkVersion);
        render::testing::SetModes(nullptr, 0);
        s->Release();
        os::SetTestClock(false);
        SetErrorCell(nullptr);
    }
    // Tests zero it before each call they check, because a successful call does not itself reset
    // it.
    int errorCell = 0;
    CoreData* core = nullptr;
};

TEST_F(Display, StartCreatesAWindowedDeviceOfTheWindowSize) {
    Start();
    render::Device* d = display::GetDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(core->backBuffer, nullptr);
    EXPECT_EQ(core->backBuffer->GetWidth(), 640u);
    EXPECT_EQ(core->backBuffer->GetHeight(), 480u);
    EXPECT_EQ(core->currentRenderTarget, core->backBuffer);
    EXPECT_TRUE(IsWindowed());
    EXPECT_EQ(ScreenWidth(), 640);
    EXPECT_EQ(ScreenDepth(), 32);
    EXPECT_TRUE(IsHardwareDevice());
    int w = 0, h = 0;
    // The main window's client area matches the 640 x 480 back buffer.
    os::ClientSize(core->mainWindow, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_NE(os::WindowTitle(core->mainWindow), "EMBEDME") << "the first mode set sends nothing";
}

TEST_F(Display, SetDisplayModeExChecksInOrder) {
    Start();
    struct Case {
        int w, h, depth, windowed, vp, lockable;
        int code;
    } cases[] = {
        {0, 480, 32, 1, 0, 0, 1501},     {640, 0, 32, 1, 0, 0, 1501},
        {640, 480, 24, 1, 0, 0, 1514},   {640, 480, 8, 1, 0, 0, 1502},
        {640, 480, 32, 2, 0, 0, 1503},   {9000, 9000, 32, 1, 0, 0, 1507},
        {9000, 9000, 16, 1, 0, 0, 1505}, {640, 480, 32, 1, 7, 0, 1508},
        {640, 480, 32, 1, 0, 2, 1509},   {0, 480, 24, 2, 7, 2, 1501},
    };
    // The table's last row is wrong in every field yet reports only 1501, so width is checked
    // before depth, windowed, vp and lockable. At 9000 x 9000 the depth picks the code: 32 gives
    // 1507 and 16 gives 1505.
    for (const Case& c : cases) {
        errorCell = 0;
        EXPECT_FALSE(SetDisplayModeEx(c.w, c.h, c.depth, c.windowed, c.vp, c.lockable));
        EXPECT_EQ(errorCell, c.code) << c.w << "x" << c.h << "x" << c.depth;
        EXPECT_NE(display::GetDevice(), nullptr) << "a refused request keeps the device";
    }
    errorCell = 0;
    // 16-bit depth is accepted here, and this set does not fall back to software processing.
    EXPECT_TRUE(SetDisplayModeEx(640, 480, 16, 1, 1, 1));
    EXPECT_EQ(errorCell, 0);
    EXPECT_EQ(core->softwareProcessingFallback, 0);
}

TEST_F(Display, DeviceCreationRetriesWithSoftwareProcessingAndReportsFailures) {
    Start();
    // With a last argument of 1 the set still succeeds, by way of the software-processing retry
    // (fallback flag 1). With 2 below, both attempts fail.
    render::testing::FailNextCreateDevice(display::GetSystem(), render::kErrNotAvailable, 1);
    EXPECT_TRUE(SetDisplayModeEx(640, 480, 32, 1, 0, 1));
    EXPECT_EQ(core->softwareProcessingFallback, 1);
    struct Case {
        render::Result result;
        int code;
    } cases[] = {{render::kErrInvalidCall, 1511},
                 {render::kErrNotAvailable, 1512},
                 {render::kErrOutOfVideoMemory, 1513},
                 {render::kErrFail, 0}};
    // Each failure maps to its own code, and kErrFail raises none. Every failure leaves both the
    // device and the back buffer null.
    for (const Case& c : cases) {
        errorCell = 0;
        render::testing::FailNextCreateDevice(display::GetSystem(), c.result, 2);
        EXPECT_FALSE(SetDisplayModeEx(640, 480, 32, 1, 0, 1));
        EXPECT_EQ(errorCell, c.code);
        EXPECT_EQ(display::GetDevice(), nullptr);
        EXPECT_EQ(core->backBuffer, nullptr);
    }
    // Once no failure is pending, a set builds a device again from that null state.
    EXPECT_TRUE(SetDisplayModeEx(640, 480, 32, 1, 0, 1));
}

// 800x600 is not listed, so the next larger 1024x768 is used, with offsets 1024 − 800 = 224 and
// 768 − 600 = 168. The back buffer keeps the 800 the program asked for.
TEST_F(Display, ARequestForAMissingModeUsesTheNextLargerWithOffsets) {
    Start({{640, 480, 60, render::kFormatX8R8G8B8},
           {1024, 768, 60, render::kFormatX8R8G8B8},
           {1024, 768, 75, render::kFormatX8R8G8B8}});
    EXPECT_FALSE(CheckDisplayMode(800, 600, 32));
    EXPECT_TRUE(CheckDisplayMode(1024, 768, 32));
    ASSERT_TRUE(SetDisplayModeEx(800, 600, 32, 1, 0, 1));
    EXPECT_EQ(display::State().offsetX, 224);
    EXPECT_EQ(display::State().offsetY, 168);
    EXPECT_EQ(core->backBuffer->GetWidth(), 800u);
    // Refresh-rate twins collapse: two modes listed.
    EXPECT_EQ(display::State().adapters[0].modes.size(), 2u);
    // Every listed mode has the 32-bit X8R8G8B8 format, so a 16-bit request finds no mode and
    // reports 1505.
    EXPECT_FALSE(SetDisplayModeEx(800, 600, 16, 1, 0, 1));
    EXPECT_EQ(errorCell, 1505);
}

TEST_F(Display, LaterModeSetsSendEmbedMe) {
    Start();
    ASSERT_TRUE(SetDisplayModeEx(640, 480, 32, 1, 0, 1));
    os::Message m;
    while (os::PeekMessage(m)) os::DispatchMessage(m);
    EXPECT_EQ(os::WindowTitle(core->mainWindow), "EMBEDME");
}

// A function-local static lets each Recorder instantiation, a plain function pointer with no
// captures, append to one shared log.
std::vector<std::pair<int, int>>& Refreshes() {
    static std::vector<std::pair<int, int>> log;
    return log;
}
// One instantiation per module id, so each RefreshD3D slot gets a distinct function that logs its
// own id.
template <int kId>
void Recorder(int mode) {
    Refreshes().push_back({kId, mode});
}

TEST_F(Display, SetDisplayModeBroadcastsRefreshInOrder) {
    Start();
    EntryTable& t = Entries();
    t.module[kModuleText].RefreshD3D = Recorder<kModuleText>;
    t.module[kModuleDrawing].RefreshD3D = Recorder<kModuleDrawing>;
    t.module[kModuleSprite].RefreshD3D = Recorder<kModuleSprite>;
    t.module[kModuleImage].RefreshD3D = Recorder<kModuleImage>;
    t.module[kModuleBitmap].RefreshD3D = Recorder<kModuleBitmap>;
    t.module[kModuleObjects].RefreshD3D = Recorder<kModuleObjects>;
    t.module[kModuleCamera].RefreshD3D = Recorder<kModuleCamera>;
    t.module[kModuleSound].RefreshD3D = Recorder<kModuleSound>;
    t.module[kModuleMusic].RefreshD3D = Recorder<kModuleMusic>;
    // Modules with a null slot must be skipped, since the expected log has no entries for them.
    for (ModuleId id :
         {kModuleInput, kModuleSystem, kModuleMemblock, kModuleAnimation, kModuleMultiplayer,
          kModuleMatrix, kModuleLight, kModuleParticles, kModuleVectors})
        t.module[id].RefreshD3D = nullptr;
    // Cleared so that only calls made by this SetDisplayMode are compared.
    Refreshes().clear();
    SetDisplayMode(800, 600, 32);
    std::vector<int> order = {kModuleText,   kModuleDrawing, kModuleSprite,
                              kModuleImage,  kModuleBitmap,  kModuleObjects,
                              kModuleCamera, kModuleSound,   kModuleMusic};
    std::vector<std::pair<int, int>> expect;
    // Expected: all nine modules are called with 0 in the listed order, then all nine again with
    // 1, 18 calls in total.
    for (int mode : {0, 1})
        for (int id : order) expect.push_back({id, mode});
    EXPECT_EQ(Refreshes(), expect);
    EXPECT_EQ(core->displayWidth, 800);
    EXPECT_EQ(core->backBuffer->GetWidth(), 800u);
}

TEST_F(Display, LostDeviceIsReCreatedOnceItCanBeReset) {
    Start();
    render::Device* before = display::GetDevice();
    render::testing::LoseDevice(before);
    // Present on a lost device sets deviceLost but keeps the same device pointer.
    Entries().display.Present();
    EXPECT_TRUE(display::State().deviceLost);
    EXPECT_EQ(display::GetDevice(), before);
    render::testing::RegainDevice(before);
    // After the device is regained, the check clears the flag and leaves a device that reports
    // kOk, with a back buffer.
    CheckDeviceLost();
    EXPECT_FALSE(display::State().deviceLost);
    ASSERT_NE(display::GetDevice(), nullptr);
    EXPECT_EQ(display::GetDevice()->TestCooperativeLevel(), render::kOk);
    EXPECT_NE(core->backBuffer, nullptr);
}

// Entry i of each channel is i × value mod 65536. Red: 255 × 255 = 65025. Green: 255 × 300 =
// 76500, which wraps to 10964. Blue is all 0.
TEST_F(Display, GammaRampIsIndexTimesValueModulo65536) {
    Start();
    SetGamma(255, 300, 0);
    render::GammaRamp ramp;
    display::GetDevice()->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[255], 65025);
    EXPECT_EQ(ramp.green[255], (255 * 300) % 65536);
    EXPECT_EQ(ramp.blue[255], 0);
    EXPECT_EQ(ramp.red[1], 255);
    int r = -1, g = -1, b = -1;
    GetGamma(&r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 300);
    EXPECT_EQ(b, 0);
    r = -1;
    // One null pointer makes the call store nothing at all, even through r, which is non-null.
    GetGamma(&r, nullptr, &b);
    EXPECT_EQ(r, -1) << "nothing stored with a null pointer";
}

TEST_F(Display, GammaRampReachesTheScreen) {
    Start();
    // The expected bytes match v × 255 / 65535 rounded down: red 32640 gives 127 (0x7F), green and
    // blue 65025 give 253 (0xFD).
    SetGamma(128, 255, 255);  // red halved; 255 * 255 of 65535 is a little under full
    render::Device* d = display::GetDevice();
    d->Clear(0, nullptr, render::kClearTarget, 0xFFFFFFFF, 1.0f, 0);
    // Present applies the ramp on its way out; the back buffer keeps its colours.
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), render::kOk);
    // The mask drops the top byte, so only the colour channels are compared.
    EXPECT_EQ(d->Core().presentPixels.at(0) & 0xFFFFFF, 0x7FFDFDu);
}

TEST_F(Display, ScreenFpsCountsFramesOverMoreThanASecond) {
    Start();
    // Each frame advances the test clock by 10, and 101 frames take 1.01 s.
    auto frame = [] {
        os::AdvanceTestClock(10);
        Entries().display.BeginScene();
        Entries().display.EndScene();
        return ScreenFPS();
    };
    // During the first second every reading equals the one taken after the first frame. The 101st
    // frame passes the second, and 101 frames over 1.01 s gives 100.
    ScreenFPS();  // starts a measurement
    frame();
    int first = ScreenFPS();
    for (int i = 0; i < 99; ++i) EXPECT_EQ(frame(), first) << i;
    EXPECT_EQ(frame(), 100) << "101 frames in 1.01 s";
    EXPECT_EQ(ScreenFPS(), 100) << "no frame begun: the rate stays";
}

TEST_F(Display, BackbufferLockGivesItsPixels) {
    Start();
    // -1 means not locked. While locked, the pitch is 640 × 4 = 2560 bytes, four bytes per pixel
    // at depth 32.
    EXPECT_EQ(BackbufferPointer(), -1);
    LockBackbuffer();
    ASSERT_NE(BackbufferPointer(), -1);
    EXPECT_EQ(BackbufferWidth(), 640);
    EXPECT_EQ(BackbufferHeight(), 480);
    EXPECT_EQ(BackbufferPitch(), 640 * 4);
    EXPECT_EQ(BackbufferDepth(), 32);
    UnlockBackbuffer();
    EXPECT_EQ(BackbufferWidth(), -1);
}

TEST_F(Display, ChecklistsOfModesAndCards) {
    Start();
    // The mode checklist holds each mode as "WxHxD" text, with its width in valueA.
    PerformChecklistForDisplayModes();
    ASSERT_TRUE(core->checklistValid);
    ASSERT_GT(core->checklistQuantity, 3);
    bool seen = false;
    for (int i = 0; i < core->checklistQuantity; ++i)
        seen |= std::string(core->checklist[i].string) == "800x600x32" &&
                core->checklist[i].valueA == 800;
    EXPECT_TRUE(seen);
    // The card checklist replaces the mode list, leaving the one software device.
    PerformChecklistForGraphicsCards();
    EXPECT_EQ(core->checklistQuantity, 1);
    EXPECT_STREQ(core->checklist[0].string, "Nerik Software Device");
    char buffer[64] = {};
    DisplayModeText(0, buffer);
    EXPECT_STREQ(buffer, "640 x 480 x 32");
    // The string from the first call is passed to the second, and what the second returns is
    // released through the core's CreateDeleteString.
    char* name = CurrentGraphicsCard(nullptr);
    EXPECT_STREQ(name, "Nerik Software Device");
    name = CurrentGraphicsCard(name);
    core->CreateDeleteString(&name, 0);
}

// A retired command returns 0 and raises code 116.
TEST_F(Display, RetiredCommandsReport116) {
    Start();
    EXPECT_EQ(RetiredDisplayCommand1(), 0);
    EXPECT_EQ(errorCell, 116);
}

TEST(DisplaySettingsFile, IsTheProgramPathWithItsExtensionMadeIni) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Games\\game.exe", "C:\\Games\\game.ini"},
        {"/usr/games/shooter", "/usr/games/shooter.ini"},  // no extension: added, not cut
        {"/opt/my.game/shooter", "/opt/my.game/shooter.ini"},
        {"./a.out", "./a.ini"},
        {"game", ""},  // four characters or fewer: no file
    };
    // A dot in a directory name is not taken as an extension, and a program path of four
    // characters or fewer yields an empty path.
    for (const auto& [program, want] : cases)
        EXPECT_EQ(display::SettingsFilePath(program), want) << program;
}

}  // namespace
}  // namespace nk::test
