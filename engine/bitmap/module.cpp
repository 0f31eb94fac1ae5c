// The bitmap module's state, entries and wiring, and the pieces its commands
// share: looking bitmaps up, making them, and bitmap 0 standing for the screen.
#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/state.h"
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/drawing/services.h"
#include "engine/platform/render/render.h"

namespace nk {
namespace bitmap {

BitmapState& State() {
    static BitmapState state;
    return state;
}

render::Device* Device() { return display::GetDevice(); }

// The surface goes to drawing::ReleaseLockOn before it is released, and a null surface (the screen
// record) is passed as well.
BitmapRecord::~BitmapRecord() {
    drawing::ReleaseLockOn(surface);
    if (surface) surface->Release();
    if (depthSurface) depthSurface->Release();
}

render::Surface* SurfaceOf(const BitmapRecord& record) {
    // A record without a surface is the screen, so it resolves to the core's current back buffer,
    // which still holds after a device refresh.
    if (record.surface) return record.surface;
    CoreData* core = State().link.core;
    return core ? core->backBuffer : nullptr;
}

namespace {

// The first depth format the device pairs with the screen and the bitmap format.
render::Format DepthFormat(render::Device* device, render::Format target) {
    // The candidates are tried in order, and the first that passes both checks against the display
    // format and the target wins.
    constexpr render::Format kCandidates[] = {render::kFormatD24S8,  render::kFormatD16Lockable,
                                              render::kFormatD32,    render::kFormatD15S1,
                                              render::kFormatD16,    render::kFormatD24X8,
                                              render::kFormatD24X4S4};
    render::System* system = nullptr;
    // When there is no system the result is kFormatUnknown, which then makes depth-surface
    // creation fail in MakeBitmap.
    if (render::Failed(device->GetSystem(&system))) return render::kFormatUnknown;
    render::DisplayMode mode{};
    device->GetDisplayMode(0, &mode);
    render::Format found = render::kFormatUnknown;
    for (render::Format f : kCandidates) {
        if (render::Succeeded(system->CheckDeviceFormat(
                render::kDefaultAdapter, render::kDeviceHardware, mode.format,
                render::kUsageDepthStencil, render::kResourceSurface, f)) &&
            render::Succeeded(system->CheckDepthStencilMatch(
                render::kDefaultAdapter, render::kDeviceHardware, mode.format, target, f))) {
            found = f;
            break;
        }
    }
    system->Release();
    return found;
}

}  // namespace

std::unique_ptr<BitmapRecord> MakeBitmap(int width, int height) {
    BitmapState& s = State();
    render::Device* device = Device();
    auto record = std::make_unique<BitmapRecord>();
    bool made = false;
    if (device && width > 0 && height > 0) {
        const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
        if (s.systemMemory) {
            made = render::Succeeded(device->CreateOffscreenPlainSurface(
                w, h, s.format, render::kPoolSystemMem, &record->surface));
        } else {
            // If the depth surface fails after the render target was made, dropping record on
            // return releases that target through the destructor.
            made = render::Succeeded(device->CreateRenderTarget(
                       w, h, s.format, render::kMultisampleNone, 0, true, &record->surface)) &&
                   render::Succeeded(device->CreateDepthStencilSurface(
                       w, h, DepthFormat(device, s.format), render::kMultisampleNone, 0, true,
                       &record->depthSurface));
        }
    }
    if (!made) {
        // Only a message is reported: callers return without setting an error code.
        ReportRuntimeMessage("Failed to create new bitmap");
        return nullptr;
    }
    record->width = width;
    record->height = height;
    record->depth = s.bitsPerPixel;
    return record;
}

void SetUpScreen() {
    BitmapState& s = State();
    CoreData* core = s.link.core;
    // Any earlier screen record is dropped so that the add below makes a fresh one with the
    // current display size.
    s.bank.Remove(0);
    // New bitmaps go back to device memory and, when a back buffer exists, take its format and
    // depth.
    s.systemMemory = false;
    render::Surface* screen = core ? core->backBuffer : nullptr;
    if (screen) {
        s.format = screen->GetFormat();
        s.bitsPerPixel = DepthOfFormat(s.format);
    }
    // The record has no surface of its own; SurfaceOf turns that into the back buffer.
    auto record = std::make_unique<BitmapRecord>();
    record->width = core ? core->displayWidth : 0;
    record->height = core ? core->displayHeight : 0;
    if (core && core->currentRenderTarget)
        record->depth = DepthOfFormat(core->currentRenderTarget->GetFormat());
    s.bank.Add(0, std::move(record));
    SetCurrentBitmap(0);
}

namespace {

bool Constructor() { return true; }

void Destructor() {
    BitmapState& s = State();
    // Drawing must not be left aimed at a surface released here.
    if (s.link.core && s.link.core->currentBitmap != 0 && s.bank.Exists(0)) SetCurrentBitmap(0);
    s.bank.Clear();
}
void SetErrorHandler(int* cell) { State().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    // The core data must be stored before SetUpScreen, which reads it.
    State().link.core = core;
    SetUpScreen();
}

void RefreshD3D(int mode) {
    // Mode 0 drops every bitmap, including the screen; other modes rebuild only the screen, and
    // only once core data is known.
    if (mode == 0) {
        Destructor();
    } else if (State().link.core) {
        PassCoreData(State().link.core);
    }
}

}  // namespace
}  // namespace bitmap

void WireBitmapModule(EntryTable& t) {
    t.module[kModuleBitmap] = {bitmap::Constructor, bitmap::Destructor, bitmap::SetErrorHandler,
                               bitmap::PassCoreData, bitmap::RefreshD3D};
}

}  // namespace nk
