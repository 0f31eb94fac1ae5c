// The device system: one software adapter, its display modes, the formats it takes and
// its capabilities; device creation.
#include <cstdio>
#include <cstring>

#include "engine/platform/render/adapter.h"
#include "engine/platform/render/internal.h"

namespace nk::render {

using detail::Access;

System::System() = default;
System::~System() = default;

// Returns null when the caller was built against a different SDK version; otherwise the caller
// owns the new System.
System* CreateSystem(uint32_t sdkVersion) {
    if (sdkVersion != kSdkVersion) return nullptr;
    return new System();
}

// There is exactly one adapter, ordinal 0, and every adapter method below rejects any other
// ordinal.
uint32_t System::GetAdapterCount() { return 1; }

// The flags argument is not read; the result is the same for any value.
Result System::GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* id) {
    if (adapter != 0 || !id) return kErrInvalidCall;
    // Zeroing first leaves every field not written below (sub-system id, revision, identifier
    // bytes, WHQL level) at 0 and NUL-pads the name strings.
    std::memset(id, 0, sizeof *id);
    std::snprintf(id->driver, sizeof id->driver, "nerik-render");
    std::snprintf(id->description, sizeof id->description, "Nerik Software Device");
    std::snprintf(id->deviceName, sizeof id->deviceName, "\\\\.\\DISPLAY1");
    id->driverVersion = 0x0001000000000000ull;
    id->vendorId = 0x4E4B;  // "NK"
    id->deviceId = 1;
    return kOk;
}

// Pairs with EnumAdapterModes: indices 0 to this count minus one are the valid ones for the same
// format.
uint32_t System::GetAdapterModeCount(uint32_t adapter, Format format) {
    if (adapter != 0) return 0;
    uint32_t n = 0;
    for (const DisplayMode& m : adapter::Modes())
        if (m.format == format) ++n;
    return n;
}

Result System::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index,
                                DisplayMode* mode) {
    if (adapter != 0 || !mode) return kErrInvalidCall;
    // The index counts only modes of the requested format. For a list X8R8G8B8, R5G6B5, X8R8G8B8
    // and format X8R8G8B8, index 1 is the third entry, and index 2 runs off the end.
    uint32_t n = 0;
    for (const DisplayMode& m : adapter::Modes()) {
        if (m.format != format) continue;
        if (n++ == index) {
            *mode = m;
            return kOk;
        }
    }
    // An index past the last matching mode is an invalid call, not an empty result.
    return kErrInvalidCall;
}

Result System::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) {
    if (adapter != 0 || !mode) return kErrInvalidCall;
    *mode = adapter::DesktopMode();
    return kOk;
}

// Bad arguments are checked before the device type, so a bad adapter gives kErrInvalidCall even
// for a non-hardware type.
Result System::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) {
    if (adapter != 0 || !caps) return kErrInvalidCall;
    if (type != kDeviceHardware) return kErrNotAvailable;
    *caps = adapter::DeviceCaps();
    return kOk;
}

namespace {

// The formats accepted as an adapter or display format; a back buffer may also use any of them.
bool DisplayFormat(Format f) {
    return f == kFormatX8R8G8B8 || f == kFormatR5G6B5 || f == kFormatX1R5G5B5 ||
           f == kFormatA8R8G8B8 || f == kFormatA1R5G5B5 || f == kFormatR8G8B8;
}

bool DepthSupported(Format f) {
    return f == kFormatD16 || f == kFormatD16Lockable || f == kFormatD24S8 || f == kFormatD24X8 ||
           f == kFormatD32;
}

}  // namespace

// The branches are tried in order and the first match decides. Depth-stencil usage wins over
// resource type, and buffer types win over render-target usage. So render-target usage on a vertex
// buffer still only accepts kFormatVertexData.
Result System::CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat,
                                 uint32_t usage, ResourceType resourceType, Format check) {
    // An adapter format outside DisplayFormat is an invalid call rather than "not available".
    if (adapter != 0 || !DisplayFormat(adapterFormat)) return kErrInvalidCall;
    if (type != kDeviceHardware) return kErrNotAvailable;
    bool ok = false;
    if (usage & kUsageDepthStencil) {
        ok = DepthSupported(check) &&
             (resourceType == kResourceSurface || resourceType == kResourceTexture);
    } else if (resourceType == kResourceVertexBuffer) {
        ok = check == kFormatVertexData;
    } else if (resourceType == kResourceIndexBuffer) {
        ok = check == kFormatIndex16 || check == kFormatIndex32;
    } else if (usage & kUsageRenderTarget) {
        ok = IsColorFormat(check);
    } else if (resourceType == kResourceTexture || resourceType == kResourceCubeTexture ||
               resourceType == kResourceVolumeTexture || resourceType == kResourceSurface) {
        // With no special usage, plain surfaces also take depth formats, but cube and volume
        // textures do not.
        ok = IsColorFormat(check) || IsCompressed(check) ||
             (resourceType == kResourceSurface && DepthSupported(check));
    }
    return ok ? kOk : kErrNotAvailable;
}

Result System::CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                      Format renderTargetFormat, Format depthFormat) {
    if (adapter != 0 || !DisplayFormat(adapterFormat)) return kErrInvalidCall;
    if (type != kDeviceHardware) return kErrNotAvailable;
    // Each format is checked on its own, so any colour target pairs with any supported depth
    // format.
    return IsColorFormat(renderTargetFormat) && DepthSupported(depthFormat) ? kOk
                                                                            : kErrNotAvailable;
}

// Unlike the other checks, an unusable display format here reports kErrNotAvailable. The windowed
// flag is not read.
Result System::CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                               Format backBufferFormat, bool windowed) {
    if (adapter != 0) return kErrInvalidCall;
    if (type != kDeviceHardware) return kErrNotAvailable;
    if (!DisplayFormat(displayFormat)) return kErrNotAvailable;
    // kFormatUnknown stands for the desktop format in windowed mode and is accepted.
    if (backBufferFormat != kFormatUnknown && !DisplayFormat(backBufferFormat))
        return kErrNotAvailable;
    return kOk;
}

Result System::CreateDevice(uint32_t adapter, DeviceType type, os::Window* focus,
                            uint32_t behaviour, PresentParameters* params, Device** device) {
    // Clearing the out pointer first means the caller sees null after any failure below.
    if (!device) return kErrInvalidCall;
    *device = nullptr;
    // Injected failures are used up before the remaining arguments are checked, so even a call
    // with bad parameters consumes one.
    if (failTimes_ > 0) {
        --failTimes_;
        return failResult_;
    }
    if (adapter != 0 || !params) return kErrInvalidCall;
    if (type != kDeviceHardware) return kErrNotAvailable;
    // The device needs some window: the focus window or the parameters' device window.
    if (!focus && !params->deviceWindow) return kErrInvalidCall;
    return Access::CreateDevice(this, focus, behaviour, params, device);
}

namespace detail {

Result Access::CreateDevice(System* system, os::Window* focus, uint32_t behaviour,
                            PresentParameters* params, Device** device) {
    // Exactly one of the three vertex-processing flags must be set. For example, software and
    // hardware together match none of the three single values and are refused.
    uint32_t vp = behaviour & (kCreateSoftwareVertexProcessing | kCreateHardwareVertexProcessing |
                               kCreateMixedVertexProcessing);
    if (vp != kCreateSoftwareVertexProcessing && vp != kCreateHardwareVertexProcessing &&
        vp != kCreateMixedVertexProcessing)
        return kErrInvalidCall;
    // The adapter ordinal and type are fixed because both callers have already ruled out anything
    // else.
    Device* d = new Device(system, 0, kDeviceHardware, focus, behaviour);
    Result r = adapter::CreateSwapChain(d, params);
    // If the swap chain cannot be made, the half-made device is released and the swap-chain error
    // is passed on, with *device left untouched.
    if (Failed(r)) {
        d->Release();
        return r;
    }
    *device = d;
    return kOk;
}

}  // namespace detail

}  // namespace nk::render
