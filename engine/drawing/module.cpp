// The 2D drawing module's entries and its wiring into the entry table.
#include "engine/core/entries.h"
#include "engine/display/services.h"
#include "engine/drawing/drawing.h"
#include "engine/drawing/state.h"
#include "engine/platform/render/render.h"

namespace nk {
namespace drawing {

DrawingState& State() {
    static DrawingState state;
    return state;
}

// Asked on every call, so a device replaced by a mode change is picked up.
render::Device* Device() { return display::GetDevice(); }

// Drawing goes to the core record's current render target, or null without a core record.
render::Surface* Target() {
    CoreData* core = State().link.core;
    return core ? core->currentRenderTarget : nullptr;
}

namespace {

constexpr uint32_t kLineFvf = render::kFvfXyzRhw | render::kFvfDiffuse;

// The line vertex buffer: room for four vertices of 20 bytes.
bool Constructor() {
    // The buffer is made only with a device and when none exists yet. A failure leaves it null so
    // Line draws nothing, and the constructor still reports success.
    DrawingState& s = State();
    render::Device* device = Device();
    if (device && !s.lineVertices &&
        render::Failed(device->CreateVertexBuffer(80, render::kUsageWriteOnly, kLineFvf,
                                                  render::kPoolDefault, &s.lineVertices)))
        s.lineVertices = nullptr;
    return true;
}

void Destructor() {
    DrawingState& s = State();
    // Any LockPixels lock is dropped before the buffer goes.
    UnlockPixels();
    if (s.lineVertices) s.lineVertices->Release();
    s.lineVertices = nullptr;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

// Mode 0 releases the line buffer ahead of a device change; any other mode makes it again on the
// current device.
void RefreshD3D(int mode) {
    if (mode == 0) {
        Destructor();
    } else {
        Constructor();
    }
}

}  // namespace
}  // namespace drawing

void WireDrawingModule(EntryTable& t) {
    // Registers the five drawing entry points in the drawing module's slot of the table.
    t.module[kModuleDrawing] = {drawing::Constructor, drawing::Destructor, drawing::SetErrorHandler,
                                drawing::PassCoreData, drawing::RefreshD3D};
}

}  // namespace nk
