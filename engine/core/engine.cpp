// Start-up and shutdown of the engine, and the program's entry point.
#include <cstdlib>

#include "engine/core/core.h"
#include "engine/core/run_control.h"
#include "engine/core/state.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/window.h"

namespace nk {

namespace {

// Mode 0 (hidden) also gets a pop-up style. Modes outside 0..4 get Plain.
os::WindowStyle StyleForMode(int mode) {
    switch (mode) {
        case 1: return os::WindowStyle::Overlapped;
        case 0:
        case 2:
        case 3:
        case 4: return os::WindowStyle::Popup;
        default: return os::WindowStyle::Plain;
    }
}

// True while a has not passed b on the wrapping millisecond clock.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// With a parent window, the display clears to white and the window is placed at 0,0 at 640 x 480.
// Otherwise the text module clears the screen and the window is repainted, then shown.
void ShowMainWindow() {
    CoreData& c = *GetCoreData();
    EntryTable& t = Entries();
    if (c.parentWindow) {
        Call(t.display.ClearRgb, 255, 255, 255);
        os::SetWindowPlacement(c.mainWindow, 0, 0, 640, 480, true);
    } else {
        Call(t.text.ClearScreen);
        os::InvalidateWindow(c.mainWindow);
        os::UpdateWindow(c.mainWindow);
        os::ShowWindow(c.mainWindow, os::kShow);
    }
}

}  // namespace

int StartEngine(int mode, int width, int height, int depth, void* instance, const char* title) {
    CoreData& c = *GetCoreData();
    core::CoreState& s = core::State();
    EntryTable& t = Entries();

    // The desktop size is read first because modes 2 to 4 and the centring for mode 1 depend on
    // it.
    os::DesktopSize(s.screenWidth, s.screenHeight);
    c.windowWidth = c.displayWidth = width;
    c.windowHeight = c.displayHeight = height;
    c.displayDepth = depth;
    c.windowX = c.windowY = 0;
    // Only the window size changes here; the display keeps the size requested. Mode 3 on a 1920 x
    // 1080 desktop asking for 640 x 480 gets a 1920 x 1080 window and a 640 x 480 display.
    if (mode == 2) {
        os::Rect work = os::WorkArea();
        c.windowWidth = work.right - work.left;
        c.windowHeight = work.bottom - work.top;
    } else if (mode >= 3) {
        c.windowWidth = s.screenWidth;
        c.windowHeight = s.screenHeight;
    }

    core::LoadCursors();
    os::SetCursor(s.currentCursor);
    if (mode == 1) {
        // A 640 x 480 window on a 1920 x 1080 desktop sits at x = 640, y = 300.
        c.windowX = (s.screenWidth - c.windowWidth) / 2;
        c.windowY = (s.screenHeight - c.windowHeight) / 2;
    }

    c.instance = instance;
    os::WindowDesc desc;
    // Only a null title gets the default; the empty title RunProgram passes is kept.
    desc.title = title ? title : "Nerik Application";
    desc.style = StyleForMode(mode);
    desc.x = c.windowX;
    desc.y = c.windowY;
    desc.width = c.windowWidth;
    desc.height = c.windowHeight;
    desc.proc = core::WindowProc;
    c.mainWindow = os::CreateWindow(desc);
    if (!c.mainWindow) return 1;

    // The display first: nothing else can start without it.
    ModuleEntries& display = t.module[kModuleDisplay];
    // The flag is set before the Constructor runs and stays set if it fails. Call on an empty slot
    // yields false, so a missing display also returns 1.
    if (display.Constructor) c.constructed[kModuleDisplay] = 1;
    if (!Call(display.Constructor)) return 1;
    // Phase 0 hands over the record before the error cell. ConstructBasicModules later passes
    // phase 1.
    Call(t.display.PassCoreDataPhase, &c, 0);
    Call(display.SetErrorHandler, c.errorCell);
    s.displayStarted = 1;
    Call(t.display.OverrideHWND, c.mainWindow);

    c.windowMode = mode;
    Call(t.text.Start, mode);
    // An error the text module leaves in the cell stops start-up before any other module is
    // constructed.
    if (c.errorCell && *c.errorCell != 0) return 1;

    // Services are filled before the other modules receive the record.
    core::FillServices(c);
    ConstructBasicModules();
    ConstructModules(instance);

    if (mode != 0) ShowMainWindow();
    s.engineStarted = 1;
    Call(t.text.PostStart);

    // Settle: a few frames so the window shows something before the program runs.
    uint32_t end = os::Milliseconds() + 100;
    // The settle loop runs about 100 ms. Before keeps it correct across a clock wrap.
    while (Before(os::Milliseconds(), end)) {
        if (s.displayStarted) RenderFrame();
        PumpAndUpdate();
    }
    return 0;
}

int ShutdownEngine() {
    CoreData& c = *GetCoreData();
    core::CoreState& s = core::State();
    core::FreeChecklist();
    // DestroyModules reads displayStarted, so the flags are cleared only after it.
    DestroyModules();
    s.engineStarted = 0;
    s.displayStarted = 0;
    std::free(c.entryBuffer);
    c.entryBuffer = nullptr;
    s.entryLength = s.entryCapacity = 0;
    std::free(c.presentRects);
    c.presentRects = nullptr;
    c.presentRectCount = 0;
    os::DestroyWindow(c.mainWindow);
    c.mainWindow = nullptr;
    // What the window left queued (its quit message too) ends with it.
    os::Message m;
    while (os::PeekMessage(m)) {}
    core::FreeCursors();
    return 0;
}

int RunProgram(void (*routine)()) {
    // The error cell outlives every module: it lives as long as the program.
    static int errorCell = 0;
    // SetErrorCell follows WireModules, which zeroes the shared record.
    core::StartRunControl(core::RunSettingsFromEnvironment());
    WireModules();
    SetErrorCell(&errorCell);
    StartEngine(1, 640, 480, 32, nullptr, "");
    core::RoutineStarting();
    // A null routine is skipped. ShutdownEngine is not called here, and 0 is returned either way.
    if (routine) routine();
    return 0;
}

}  // namespace nk
