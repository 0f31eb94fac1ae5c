// Display modes: validating a request, the mode search, the device and its retry,
// the initial device state, window sizing, and the RefreshD3D broadcast.
#include <algorithm>

#include "engine/core/host.h"
#include "engine/display/display.h"
#include "engine/display/state.h"
#include "engine/platform/os/window.h"

namespace nk::display {

using namespace render;

namespace {

// Depth-stencil formats in search order; Setup keeps the first that the hardware device both
// supports as a depth-stencil surface and can match with the adapter format.
constexpr Format kStencilSearch[] = {
    Format(75), Format(20), Format(21), Format(22), Format(23), Format(24), Format(25),
    Format(26), Format(27), Format(28), Format(29), Format(30), Format(40), Format(41),
    Format(50), Format(51), Format(52), Format(60), Format(61), Format(62), Format(63),
    Format(64), Format(70), Format(71), Format(73), Format(80), Format(77), Format(79)};

// Fails with a message and a code.
bool Fail(const char* message, int code) {
    // Every validation failure shows its message; a code of 0 shows it without raising an error,
    // and the result is false either way.
    ReportRuntimeMessage(message);
    if (code) State().link.Error(code);
    return false;
}

// The presentation parameters and the stencil search.
bool Setup() {
    // Builds the presentation parameters into d.params from the width, height, depth, windowed and
    // lockable state already stored, and must run before CreateTheDevice, which reads them. It
    // uses a copy swap, one back buffer, no multisampling, the default refresh rate and one
    // present per vertical sync.
    DisplayState& d = State();
    if (!d.system) return Fail("Invalid D3D pointer for Setup ( )", 1510);
    PresentParameters p;
    p.swapEffect = kSwapCopy;
    p.enableAutoDepthStencil = 1;
    p.backBufferWidth = uint32_t(d.width);
    p.backBufferHeight = uint32_t(d.height);
    p.backBufferCount = 1;
    p.multiSampleType = kMultisampleNone;
    p.flags = d.lockable ? kPresentFlagLockableBackBuffer : 0;
    p.fullScreenRefreshRate = 0;
    if (!d.windowed) {
        // Full screen takes the last listed mode of that size whose format has the requested
        // depth, keeping kFormatR8G8B8 if none matches; windowed uses the desktop's format.
        p.backBufferFormat = kFormatR8G8B8;
        for (const DisplayMode& m : d.adapters[size_t(d.currentAdapter)].modes)
            if (int(m.width) == d.width && int(m.height) == d.height &&
                DepthOfFormat(m.format) == d.depth)
                p.backBufferFormat = m.format;
        p.windowed = 0;
    } else {
        p.backBufferFormat = d.desktop.format;
        p.windowed = 1;
    }
    // This format is also the one the stencil search and AdapterModeCount use.
    d.adapterFormat = p.backBufferFormat;
    d.depthFormat = kFormatUnknown;
    for (Format f : kStencilSearch) {
        if (Succeeded(d.system->CheckDeviceFormat(0, kDeviceHardware, d.adapterFormat,
                                                  kUsageDepthStencil, kResourceSurface, f)) &&
            Succeeded(d.system->CheckDepthStencilMatch(0, kDeviceHardware, d.adapterFormat,
                                                       d.adapterFormat, f))) {
            d.depthFormat = f;
            break;
        }
    }
    // With no usable format the automatic depth-stencil is turned off and the device is still
    // created; only windowed mode shows the message.
    if (d.depthFormat == kFormatUnknown) {
        if (d.windowed) ReportRuntimeMessage("Failed to find valid stencil buffer");
        p.enableAutoDepthStencil = 0;
    }
    p.autoDepthStencilFormat = d.depthFormat;
    p.presentationInterval = kPresentIntervalOne;
    d.params = p;
    d.haveParams = true;
    return true;
}

void ReleaseDevice() {
    DisplayState& d = State();
    // Surfaces and any lock go before the device; an open scene is ended before the release. With
    // no device only the surfaces are dropped.
    DropSurfaces();
    if (!d.device) return;
    if (d.sceneBegun) d.device->EndScene();
    d.sceneBegun = false;
    d.device->Release();
    d.device = nullptr;
}

bool CreateTheDevice() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    // Any earlier device is released first, so a failed creation leaves no device.
    ReleaseDevice();
    // The fallback flag is cleared on each attempt and set to 1 only when the software retry
    // succeeds.
    if (core) core->softwareProcessingFallback = 0;
    os::Window* window = d.targetWindow ? d.targetWindow : (core ? core->mainWindow : nullptr);
    PresentParameters p = d.params;
    Result r = d.system->CreateDevice(0, kDeviceHardware, window, d.behaviour, &p, &d.device);
    if (Failed(r)) {
        // The retry starts from a fresh copy of the parameters, since the failed call may have
        // changed p, and passes only the software vertex processing flag.
        p = d.params;
        r = d.system->CreateDevice(0, kDeviceHardware, window, kCreateSoftwareVertexProcessing, &p,
                                   &d.device);
        if (Succeeded(r) && core) core->softwareProcessingFallback = 1;
    }
    if (Failed(r)) {
        d.device = nullptr;
        // Invalid call maps to 1511, not available to 1512, out of video memory to 1513; any other
        // failure shows the message without a code.
        int code = r == kErrInvalidCall        ? 1511
                   : r == kErrNotAvailable     ? 1512
                   : r == kErrOutOfVideoMemory ? 1513
                                               : 0;
        return Fail("Unable to create device", code);
    }
    // A success that returns no device counts as a refused creation.
    if (!d.device) {
        d.link.Error(1511);
        return false;
    }
    // Keeps the parameters as the device returned them and clears the lost and reset flags, so
    // ResetDisplayDevice may run once for this device.
    d.params = p;
    d.deviceLost = false;
    d.resetDone = false;
    return true;
}

void InitialDeviceState() {
    DisplayState& d = State();
    // Needs a device; SetDisplayModeEx calls it only after creation succeeded. Sets linear
    // filtering on sampler 0, dithering, depth test, Gouraud shading, lighting, no specular, no
    // culling and a fixed ambient value.
    Device* dev = d.device;
    dev->SetSamplerState(0, kSampMagFilter, kFilterLinear);
    dev->SetSamplerState(0, kSampMinFilter, kFilterLinear);
    dev->SetSamplerState(0, kSampMipFilter, kFilterLinear);
    dev->SetRenderState(kRsDitherEnable, 1);
    dev->SetRenderState(kRsZEnable, kZbTrue);
    dev->SetRenderState(kRsShadeMode, kShadeGouraud);
    dev->SetRenderState(kRsSpecularEnable, 0);
    dev->SetRenderState(kRsLighting, 1);
    dev->SetRenderState(kRsCullMode, kCullNone);
    dev->SetRenderState(kRsAmbient, 0xFF323232);
    // Cleared to black unless the engine draws inside a parent window.
    if (!d.link.core || !d.link.core->parentWindow) ClearBackBuffer(0, 0, 0);
}

// Sizes the window for the window mode so that its client area shows the display.
void SizeWindow() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    if (!core) return;
    os::Window* w = d.targetWindow ? d.targetWindow : core->mainWindow;
    bool parent = core->parentWindow != 0;
    d.layout.ownIcon = true;
    int sw = 0, sh = 0;
    os::DesktopSize(sw, sh);
    os::Rect client = w ? os::WindowClientRect(w) : os::Rect{0, 0, 0, 0};
    // Mode 1 keeps the display size, 2 fills the work area, 3 uses the requested mode size, 4
    // covers the desktop from the top-left corner; any other mode records the desktop size without
    // moving the window.
    switch (core->windowMode) {
        case 1:
            d.layout.width = core->displayWidth;
            d.layout.height = core->displayHeight;
            if (d.firstModeSet) {
                // Our windows are placed by their client area: the frame adds nothing.
                d.layout.borderWidth = core->displayWidth - d.layout.width;
                d.layout.borderHeight = core->displayHeight - d.layout.height;
            }
            // Mode 1 keeps the window where its client area is, and inside a parent window leaves
            // placement alone; modes 2 and 3 place it even there.
            if (!parent && w)
                os::SetWindowPlacement(w, client.left, client.top, d.layout.width, d.layout.height,
                                       true);
            break;
        case 2: {
            os::Rect area = os::WorkArea();
            d.layout.width = area.right - area.left;
            d.layout.height = area.bottom - area.top;
            d.layout.borderWidth = d.layout.borderHeight = 0;
            if (w)
                os::SetWindowPlacement(w, client.left, client.top, d.layout.width, d.layout.height,
                                       false);
            break;
        }
        case 3:
            d.layout.width = d.width;
            d.layout.height = d.height;
            d.layout.borderWidth = d.layout.borderHeight = 0;
            if (w) os::SetWindowPlacement(w, client.left, client.top, d.width, d.height, false);
            break;
        default:
            d.layout.width = sw;
            d.layout.height = sh;
            d.layout.borderWidth = d.layout.borderHeight = 0;
            if (core->windowMode == 4 && !parent && w)
                os::SetWindowPlacement(w, 0, 0, sw, sh, false);
            break;
    }
    // Full screen follows d.windowed rather than windowMode; a parent window is left as it is.
    if (w && !parent) os::SetWindowFullscreen(w, !d.windowed);
    // Cleared after the first call, so border sizes are recorded only then.
    d.firstModeSet = false;
}

}  // namespace

void TakeSurfaces() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    // Does nothing without core data or a device; the old references are dropped first so each
    // surface is held only once.
    if (!core || !d.device) return;
    DropSurfaces();
    Surface* back = nullptr;
    Surface* depth = nullptr;
    d.device->GetBackBuffer(0, 0, kBackBufferTypeMono, &back);
    d.device->GetDepthStencilSurface(&depth);
    // A missing back buffer leaves the render target as it was, while the depth surface is set
    // even when null.
    if (back) d.device->SetRenderTarget(0, back);
    d.device->SetDepthStencilSurface(depth);
    core->backBuffer = back;
    core->depthSurface = depth;
    core->currentRenderTarget = back;
    core->currentBitmap = 0;
}

void DropSurfaces() {
    DisplayState& d = State();
    // The lock holds its own back-buffer reference, so it is undone before the core's references
    // are released; a render target other than the back buffer is left alone.
    UnlockBackbufferSurface();
    CoreData* core = d.link.core;
    if (!core) return;
    if (core->backBuffer) core->backBuffer->Release();
    if (core->depthSurface) core->depthSurface->Release();
    if (core->currentRenderTarget == core->backBuffer) core->currentRenderTarget = nullptr;
    core->backBuffer = nullptr;
    core->depthSurface = nullptr;
}

void Broadcast(int mode) {
    // Mode 0, before a device change, drops the surfaces and then the modules' device objects;
    // mode 1, after it, retakes the surfaces first so the modules find them. Modules are called in
    // the fixed kOrder order.
    if (mode == 0)
        DropSurfaces();
    else
        TakeSurfaces();
    static const ModuleId kOrder[] = {
        kModuleText,    kModuleDrawing,  kModuleSprite, kModuleImage,     kModuleInput,
        kModuleSystem,  kModuleMemblock, kModuleBitmap, kModuleAnimation, kModuleMultiplayer,
        kModuleObjects, kModuleCamera,   kModuleMatrix, kModuleLight,     kModuleParticles,
        kModuleVectors, kModuleSound,    kModuleMusic};
    for (ModuleId id : kOrder) Call(Entries().module[id].RefreshD3D, mode);
    // Libraries of an external module table: none in a single program.
}

}  // namespace nk::display

namespace nk {

using namespace render;
using display::DisplayState;
using display::State;

bool SetDisplayModeEx(int width, int height, int depth, int windowed, int vertexProcessing,
                      int lockable) {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    // Checks run in order: size, depth, windowed flag, mode availability, vertex processing,
    // lockable flag; state is changed only after all pass.
    if (width < 1 || height < 1) return display::Fail("Invalid display resolution", 1501);
    // Depth 0 means the desktop's depth, which is also written to the core.
    if (depth == 0) {
        depth = DepthOfFormat(d.desktop.format);
        if (core) core->displayDepth = depth;
    }
    // 24 is checked first so it gets its own code, 1514, ahead of the general 1502.
    if (depth == 24) return display::Fail("Invalid bit depth specified", 1514);
    if (depth != 16 && depth != 32) return display::Fail("Invalid bit depth specified", 1502);
    if (windowed > 1) return display::Fail("Invalid display mode specified", 1503);

    // The exact mode, else the first larger one of that depth, shown from its corner.
    int offsetX = 0, offsetY = 0;
    bool found = false;
    const std::vector<DisplayMode> none;
    const std::vector<DisplayMode>& modes =
        d.adapters.empty() ? none : d.adapters[size_t(d.currentAdapter)].modes;
    for (const DisplayMode& m : modes)
        if (int(m.width) == width && int(m.height) == height && DepthOfFormat(m.format) == depth)
            found = true;
    // Otherwise the first listed mode larger in both dimensions at that depth, with offsets its
    // extra size. Example: 800x600 with 1024x768 found gives offsets 224 and 168, and Present then
    // sends only the 800x600 corner. With no adapters nothing is found.
    if (!found) {
        for (const DisplayMode& m : modes) {
            if (int(m.width) > width && int(m.height) > height &&
                DepthOfFormat(m.format) == depth) {
                offsetX = int(m.width) - width;
                offsetY = int(m.height) - height;
                found = true;
                break;
            }
        }
    }
    // A 16-bit request fails with 1505, a 32-bit one with 1507.
    if (!found) return display::Fail("Display mode not supported", depth == 16 ? 1505 : 1507);

    uint32_t vp;
    // 0 and 0x40 select hardware, 1, 2 and 0x20 software; multithreaded is always added.
    if (vertexProcessing == 0 || vertexProcessing == 0x40)
        vp = kCreateHardwareVertexProcessing;
    else if (vertexProcessing == 1 || vertexProcessing == 2 || vertexProcessing == 0x20)
        vp = kCreateSoftwareVertexProcessing;
    else
        return display::Fail("Unknown vertex processing mode", 1508);
    if (lockable >= 2) return display::Fail("Invalid lockable flag", 1509);

    d.width = width;
    d.height = height;
    d.depth = depth;
    d.windowed = windowed;
    d.offsetX = offsetX;
    d.offsetY = offsetY;
    d.behaviour = vp | kCreateMultithreaded;
    d.lockable = lockable;

    // Either failure has already shown its own message and raised its code; this adds one more
    // message.
    if (!display::Setup() || !display::CreateTheDevice()) {
        ReportRuntimeMessage("Unable to setup 3D device");
        return false;
    }
    // With an external window found, the engine's own window becomes the main window before
    // surfaces and sizing use it.
    if (d.externalFound && core) core->mainWindow = d.ownWindow;
    display::TakeSurfaces();
    display::InitialDeviceState();
    display::SizeWindow();
    display::BeginScene();
    // Only mode sets after the first one retitle the main window.
    if (d.modeSetBefore && core && core->mainWindow) os::SetWindowText(core->mainWindow, "EMBEDME");
    d.modeSetBefore = true;
    return true;
}

bool SetDisplayModeEx(int width, int height, int depth, int windowed, int vertexProcessing) {
    return SetDisplayModeEx(width, height, depth, windowed, vertexProcessing, 0);
}
bool SetDisplayModeEx(int width, int height, int depth, int windowed) {
    return SetDisplayModeEx(width, height, depth, windowed, 0x40, 0);
}
bool SetDisplayModeEx(int width, int height, int depth) {
    return SetDisplayModeEx(width, height, depth, 0, 0x40, 0);
}

void SetDisplayMode(int width, int height, int depth) {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    // Modules drop their device objects before the core sizes change and are rebuilt only if the
    // mode set succeeds; on failure they stay dropped.
    display::Broadcast(0);
    if (core) {
        core->windowWidth = width;
        core->windowHeight = height;
        core->displayWidth = width;
        core->displayHeight = height;
        // The previous depth is written here; SetDisplayModeEx replaces it only when depth 0 is
        // asked for.
        core->displayDepth = d.depth;
    }
    // Keeps the current windowed setting and always asks for a lockable back buffer.
    if (SetDisplayModeEx(width, height, depth, d.windowed, 0x40, 1)) {
        display::Broadcast(1);
        if (!core || !core->parentWindow) display::ClearBackBuffer(0, 0, 0);
    }
}

bool CheckDisplayMode(int width, int height, int depth) {
    DisplayState& d = State();
    if (d.adapters.empty()) return false;
    // Matches the size exactly and only three format numbers per depth; any depth other than 16 or
    // 32 is false.
    for (const DisplayMode& m : d.adapters[size_t(d.currentAdapter)].modes) {
        if (int(m.width) != width || int(m.height) != height) continue;
        uint32_t f = m.format;
        if (depth == 16 && (f == 23 || f == 24 || f == 25)) return true;
        if (depth == 32 && (f == 20 || f == 21 || f == 22)) return true;
    }
    return false;
}

void CheckDeviceLost() {
    DisplayState& d = State();
    if (!d.device) return;
    Result r = d.device->TestCooperativeLevel();
    // A lost device is only flagged; one ready for reset gets a full mode set at the core's
    // current size and depth; any other result does nothing.
    if (r == kErrDeviceLost) {
        d.deviceLost = true;
    } else if (r == kErrDeviceNotReset) {
        CoreData* core = d.link.core;
        SetDisplayMode(core ? core->displayWidth : d.width, core ? core->displayHeight : d.height,
                       core ? core->displayDepth : d.depth);
    }
}

void ResetDisplayDevice() {
    DisplayState& d = State();
    // Runs at most once per created device, since only CreateTheDevice clears resetDone.
    if (!d.haveParams || !d.device || d.resetDone) return;
    d.resetDone = true;
    display::DropSurfaces();
    PresentParameters p = d.params;
    if (Succeeded(d.device->Reset(&p))) d.params = p;
    // Surfaces are retaken whether or not Reset succeeded.
    display::TakeSurfaces();
}

void SetWindowOn() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    // Only a switch from full screen changes the mode; the windowed layout is applied either way,
    // with window mode 1.
    if (!d.windowed) {
        d.windowed = 1;
        SetDisplayMode(core ? core->displayWidth : d.width, core ? core->displayHeight : d.height,
                       d.depth);
    }
    if (core) core->windowMode = 1;
    d.layout.width = core ? core->displayWidth : d.width;
    d.layout.height = core ? core->displayHeight : d.height;
    d.layout.showCommand = 10;
    d.layout.style = 0x00CF0000;
    display::ApplyWindowLayout(true);
}

void SetWindowOff() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    os::Rect area = os::WorkArea();
    d.layout.showCommand = 10;
    d.layout.width = area.right - area.left;
    d.layout.height = area.bottom - area.top;
    d.layout.borderWidth = d.layout.borderHeight = 0;
    d.layout.ownIcon = true;
    d.layout.style = 0x800A0000;
    // The layout is applied before the mode change here, the reverse of SetWindowOn; window mode 3
    // is set only when leaving windowed.
    display::ApplyWindowLayout(true);
    if (d.windowed) {
        if (core) core->windowMode = 3;
        d.windowed = 0;
        SetDisplayMode(core ? core->displayWidth : d.width, core ? core->displayHeight : d.height,
                       d.depth);
    }
}

}  // namespace nk
