/*
 * Describes the device's single adapter and builds its swap chain. Display modes come once from
 * screen::Modes, sorted and listed in two formats, unless OverrideModes has installed a list,
 * which then also supplies the desktop mode through its first entry. DeviceCaps returns the same
 * fixed capability record on each call. CreateSwapChain checks and completes the presentation
 * parameters, creates the new back buffer and optional depth surface, and only then swaps them
 * into the device core and resets its states. Every failing check and allocation comes before that
 * swap, so a failed call leaves the device's surfaces as they were.
 */
#include "engine/platform/render/adapter.h"

#include <algorithm>

#include "engine/platform/render/internal.h"
#include "engine/platform/render/screen.h"

namespace nk::render::adapter {

using detail::Access;

namespace {

// When not empty, this replaces the real mode list in Modes, and its first entry becomes the
// desktop mode. OverrideModes with a count of 0 empties it, which brings the real modes back.
std::vector<DisplayMode> gOverride;

// Lists every X8R8G8B8 mode before every R5G6B5 mode, each group ordered by width then height, for
// example 640x480, 800x600, 1024x768 and then the same sizes again at 16 bits. A size reported
// twice with the same refresh rate appears once per format.
std::vector<DisplayMode> BuildModes() {
    std::vector<screen::Mode> sizes = screen::Modes();
    std::vector<DisplayMode> modes;
    // Both depths for every size, smallest first, as adapters list them.
    std::sort(sizes.begin(), sizes.end(), [](const screen::Mode& a, const screen::Mode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    for (Format f : {kFormatX8R8G8B8, kFormatR5G6B5}) {
        for (const screen::Mode& s : sizes) {
            DisplayMode m{uint32_t(s.width), uint32_t(s.height), uint32_t(s.refreshRate), f};
            bool dup = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& o) {
                return o.width == m.width && o.height == m.height &&
                       o.refreshRate == m.refreshRate && o.format == m.format;
            });
            if (!dup) modes.push_back(m);
        }
    }
    return modes;
}

}  // namespace

const std::vector<DisplayMode>& Modes() {
    // Built on the first call and kept for the life of the process, so a later change in the
    // screen's modes is not seen.
    static const std::vector<DisplayMode> real = BuildModes();
    return gOverride.empty() ? real : gOverride;
}

DisplayMode DesktopMode() {
    if (!gOverride.empty()) return gOverride.front();
    screen::Mode d = screen::Desktop();
    // A 16-bit desktop maps to R5G6B5; every other depth maps to X8R8G8B8.
    return DisplayMode{uint32_t(d.width), uint32_t(d.height), uint32_t(d.refreshRate),
                       d.bitsPerPixel == 16 ? kFormatR5G6B5 : kFormatX8R8G8B8};
}

void OverrideModes(const DisplayMode* modes, uint32_t count) {
    gOverride.assign(modes, modes + count);
}

Caps DeviceCaps() {
    Caps c{};
    c.deviceType = kDeviceHardware;
    // Both a one-interval and an immediate present are reported, which gives 0x80000001.
    c.presentationIntervals = kPresentIntervalOne | kPresentIntervalImmediate;
    c.devCaps = kDevCapsHwTransformAndLight;
    c.rasterCaps = 0x1 | 0x80 | 0x100 | 0x4000 | 0x40000000;  // dither, fog, mip lod bias, scissor
    c.zCmpCaps = c.alphaCmpCaps = 0xFF;
    c.srcBlendCaps = c.destBlendCaps = 0x3FFF;
    c.shadeCaps = 0x8 | 0x200 | 0x4000 | 0x80000 | 0x200;
    c.textureCaps = kTextureCapsPerspective | kTextureCapsPow2 | kTextureCapsAlpha |
                    kTextureCapsNonPow2Conditional | kTextureCapsProjected | kTextureCapsCubeMap |
                    kTextureCapsMipMap | kTextureCapsMipCubeMap | kTextureCapsVolumeMap |
                    kTextureCapsMipVolumeMap;
    c.textureFilterCaps = c.cubeTextureFilterCaps = c.volumeTextureFilterCaps = 0x0303'0300u;
    c.textureAddressCaps = c.volumeTextureAddressCaps = 0x1F;
    c.lineCaps = 0x1F;
    c.maxTextureWidth = c.maxTextureHeight = 8192;
    c.maxVolumeExtent = 512;
    c.maxTextureRepeat = 8192;
    c.maxTextureAspectRatio = 8192;
    c.maxAnisotropy = 1;
    c.maxVertexW = 1e10f;
    c.guardBandLeft = c.guardBandTop = -32768.0f;
    c.guardBandRight = c.guardBandBottom = 32768.0f;
    c.stencilCaps = 0xFF | kStencilCapsTwoSided;
    c.fvfCaps = 8 | 0x80000;  // eight texture sets, point size
    c.textureOpCaps = 0x03FFFFFF;
    c.maxTextureBlendStages = kMaxTextureStages;
    c.maxSimultaneousTextures = kMaxTextureStages;
    c.vertexProcessingCaps = 0x1 | 0x2 | 0x8 | 0x10 | 0x20;
    c.maxActiveLights = 8;
    c.maxUserClipPlanes = detail::kMaxClipPlanes;
    c.maxVertexBlendMatrices = 4;
    // The highest usable index, one below the number of world matrices kept.
    c.maxVertexBlendMatrixIndex = detail::kMaxWorldMatrices - 1;
    c.maxPointSize = 256.0f;
    c.maxPrimitiveCount = 0xFFFFFF;
    c.maxVertexIndex = 0xFFFFFF;
    c.maxStreams = detail::kMaxStreams;
    c.maxStreamStride = 508;
    c.vertexShaderVersion = 0xFFFE0000;  // no programmable stages yet
    c.pixelShaderVersion = 0xFFFF0000;
    c.numSimultaneousRenderTargets = 1;
    return c;
}

namespace {

// The five colour formats a back buffer may have. An unknown format fails this check, which is why
// only windowed mode replaces it beforehand.
bool BackBufferFormat(Format f) {
    return f == kFormatX8R8G8B8 || f == kFormatA8R8G8B8 || f == kFormatR5G6B5 ||
           f == kFormatX1R5G5B5 || f == kFormatA1R5G5B5;
}

// Sorts formats into a 16-bit class and a 32-bit class so that a full-screen request matches a
// listed mode by depth. For example, A8R8G8B8 matches an X8R8G8B8 mode and X1R5G5B5 matches an
// R5G6B5 one.
int DepthClass(Format f) {
    return f == kFormatR5G6B5 || f == kFormatX1R5G5B5 || f == kFormatA1R5G5B5 ? 16 : 32;
}

}  // namespace

Result CreateSwapChain(Device* device, PresentParameters* p) {
    detail::DeviceCore& c = device->Core();
    // A count above 3 is refused, and 0 becomes one back buffer. That count, and the size and
    // format defaults below, are written into the caller's parameters even if a later check fails.
    if (p->backBufferCount > 3) return kErrInvalidCall;
    if (p->backBufferCount == 0) p->backBufferCount = 1;
    // Only swap effects 1 to 3 are accepted, and multisample types above 16 samples are refused.
    if (p->swapEffect < kSwapDiscard || p->swapEffect > kSwapCopy) return kErrInvalidCall;
    if (p->multiSampleType > 16) return kErrInvalidCall;
    // Without a window of its own, the chain uses the device's focus window. The window chosen
    // here, not a null, is what gets stored in the device's parameters.
    os::Window* window = p->deviceWindow ? p->deviceWindow : c.focusWindow;
    if (p->windowed) {
        // A zero width or height takes the window's client size, clamped to at least 1: a window
        // reporting 0x0 gives a 1x1 buffer.
        if (p->backBufferWidth == 0 || p->backBufferHeight == 0) {
            int w = 0, h = 0;
            screen::ClientSize(window, w, h);
            if (p->backBufferWidth == 0) p->backBufferWidth = uint32_t(std::max(w, 1));
            if (p->backBufferHeight == 0) p->backBufferHeight = uint32_t(std::max(h, 1));
        }
        if (p->backBufferFormat == kFormatUnknown) p->backBufferFormat = DesktopMode().format;
        if (!BackBufferFormat(p->backBufferFormat)) return kErrInvalidCall;
    } else {
        if (!BackBufferFormat(p->backBufferFormat)) return kErrInvalidCall;
        // A full-screen size must match a listed mode of the same depth class. The refresh rate is
        // not compared.
        bool listed = std::any_of(Modes().begin(), Modes().end(), [&](const DisplayMode& m) {
            return m.width == p->backBufferWidth && m.height == p->backBufferHeight &&
                   DepthClass(m.format) == DepthClass(p->backBufferFormat);
        });
        if (!listed) return kErrInvalidCall;
    }
    // This check runs after the defaults are filled in, so a client area larger than 16384 is
    // refused as well.
    if (p->backBufferWidth > 16384 || p->backBufferHeight > 16384) return kErrInvalidCall;
    if (p->enableAutoDepthStencil && !IsDepthFormat(p->autoDepthStencilFormat))
        return kErrInvalidCall;

    // Both surfaces are created before the device is touched. If the depth surface fails, the new
    // back buffer is released and the old chain stays in place.
    Surface* back = Access::NewSurface(device, p->backBufferFormat, p->backBufferWidth,
                                       p->backBufferHeight, kPoolDefault, kUsageRenderTarget,
                                       (p->flags & kPresentFlagLockableBackBuffer) != 0);
    if (!back) return kErrOutOfVideoMemory;
    Surface* depth = nullptr;
    if (p->enableAutoDepthStencil) {
        depth = Access::NewSurface(device, p->autoDepthStencilFormat, p->backBufferWidth,
                                   p->backBufferHeight, kPoolDefault, kUsageDepthStencil,
                                   p->autoDepthStencilFormat == kFormatD16Lockable);
        if (!depth) {
            back->Release();
            return kErrOutOfVideoMemory;
        }
    }
    // Pending drawing is flushed while the old targets are still bound. Then every render-target
    // slot and the depth binding are cleared before the old surfaces are released.
    detail::FlushDrawing(device);
    for (Surface*& rt : c.renderTargets) detail::Hold<Surface>(rt, nullptr);
    detail::Hold<Surface>(c.depthStencil, nullptr);
    if (c.backBuffer) c.backBuffer->Release();
    if (c.autoDepth) c.autoDepth->Release();
    c.backBuffer = back;
    c.autoDepth = depth;
    // The new back buffer becomes render target 0, and the automatic depth surface, or null,
    // becomes the depth binding.
    detail::Hold(c.renderTargets[0], back);
    detail::Hold(c.depthStencil, depth);
    c.params = *p;
    c.params.deviceWindow = window;
    // States return to their defaults for the new size, with depth enabled only when an automatic
    // depth surface exists.
    detail::ResetStates(c.state, depth != nullptr, p->backBufferWidth, p->backBufferHeight);
    ++c.stateVersion;
    c.inScene = false;
    return kOk;
}

}  // namespace nk::render::adapter
