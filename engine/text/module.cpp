// The text module's entries, its start during StartEngine, and its wiring.
#include <new>

#include "engine/core/host.h"
#include "engine/text/canvas.h"
#include "engine/text/state.h"
#include "engine/text/text.h"

namespace nk {
namespace text {

TextState& State() {
    static TextState state;
    return state;
}

namespace {

bool Constructor() {
    TextState& s = State();
    try {
        s.positional = std::make_unique<PositionalRecord>();
    } catch (const std::bad_alloc&) {
        ReportRuntimeMessage("Unable to allocate memory for positional data in text library");
    }
    return true;
}

void Destructor() {
    ReleaseDeviceObjects();
    State().positional.reset();
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    State().link.core = core;
    CreateDeviceObjects();
}

// The font choice survives a device change: only the device objects go.
void RefreshD3D(int mode) {
    if (mode == 0) {
        ReleaseDeviceObjects();
    } else {
        if (!State().positional) Constructor();
        CreateDeviceObjects();
    }
}

// During StartEngine: creates the display device at the window's size (the
// desktop's depth unless full screen), or, with no display, the canvas.
int Start(int windowMode) {
    TextState& s = State();
    if (!s.link.core) s.link.core = GetCoreData();
    CoreData* core = s.link.core;
    auto setDisplayMode = Entries().display.SetDisplayModeEx;
    if (!setDisplayMode) {
        CreateCanvas();
        return 1;
    }
    const bool fullScreen = windowMode == 3;
    return setDisplayMode(core->windowWidth, core->windowHeight,
                          fullScreen ? core->displayDepth : 0, fullScreen ? 0 : 1, 0, 1);
}

void PostStart() { SetTextFont("Fixedsys", 0); }

void Shutdown() { DestroyCanvas(); }

void PrintTextLine(const char* text) { PrintLine(text); }

}  // namespace
}  // namespace text

void WireTextModule(EntryTable& t) {
    t.module[kModuleText] = {text::Constructor, text::Destructor, text::SetErrorHandler,
                             text::PassCoreData, text::RefreshD3D};
    t.text.Start = text::Start;
    t.text.PostStart = text::PostStart;
    t.text.Shutdown = text::Shutdown;
    t.text.ClearScreen = ClearScreen;
    t.text.PrintText = text::PrintTextLine;
    t.text.HasCanvas = text::HasCanvas;
    t.text.PaintCanvas = text::PaintCanvas;
}

}  // namespace nk
