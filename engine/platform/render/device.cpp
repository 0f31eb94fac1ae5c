// The device: life cycle, loss and reset, frames and present, resource creation,
// render targets and the draw entry points.
#include <algorithm>
#include <cstring>

#include "engine/platform/render/adapter.h"
#include "engine/platform/render/internal.h"
#include "engine/platform/render/raster/pipeline.h"
#include "engine/platform/render/screen.h"

namespace nk::render {

using detail::Access;
using detail::DeviceCore;
using detail::Hold;

namespace detail {

// Flushes only when a pipeline exists and has pending work, so this is safe during construction or
// teardown.
void FlushDrawing(Device* device) {
    DeviceCore& c = device->Core();
    if (c.pipeline && c.pipeline->Pending()) c.pipeline->Flush();
}

// Pending drawing is flushed before the resource leaves the device's set.
void Unregister(Device* device, Resource* resource) {
    FlushDrawing(device);
    device->Core().resources.erase(resource);
}

}  // namespace detail

Device::Device(System* system, uint32_t adapter, DeviceType type, os::Window* focus,
               uint32_t behaviour)
    : core_(new DeviceCore) {
    core_->system = system;
    system->AddRef();
    core_->adapter = adapter;
    core_->type = type;
    core_->focusWindow = focus;
    core_->behaviour = behaviour;
    // Identity ramp: i * 257 spreads 0..255 over 0..65535, as 255 * 257 = 65535.
    for (int i = 0; i < 256; ++i) {
        uint16_t v = uint16_t(i * 257);
        core_->gamma.red[i] = core_->gamma.green[i] = core_->gamma.blue[i] = v;
    }
    GammaRamp identity = core_->gamma;
    // Goes through SetGammaRamp so the 8-bit tables and the identity flag get filled. A copy is
    // passed because SetGammaRamp assigns core_->gamma from its argument.
    SetGammaRamp(0, kGammaNoCalibration, &identity);
    // The pipeline is built last and takes the device.
    core_->pipeline = std::make_unique<Pipeline>(this);
}

Device::~Device() {
    DeviceCore& c = *core_;
    // Pending drawing runs while the bound state and targets are still held.
    c.pipeline->Flush();
    if (c.recording) c.recording->Release();
    detail::ReleaseHeld(c.state);
    // Holding null drops each target's reference.
    for (Surface*& rt : c.renderTargets) Hold<Surface>(rt, nullptr);
    Hold<Surface>(c.depthStencil, nullptr);
    if (c.backBuffer) c.backBuffer->Release();
    if (c.autoDepth) c.autoDepth->Release();
    // Objects the modules still hold stay usable as memory, but no longer reach the device.
    for (Resource* r : c.resources) Access::Orphan(r);
    c.resources.clear();
    // The pipeline goes only after resources are orphaned; the system reference is released last.
    c.pipeline.reset();
    c.system->Release();
}

// ---- Status, reset and frames ---------------------------------------------------------

Result Device::TestCooperativeLevel() {
    // kLost refuses Reset; kNotReset means Reset may now be called.
    switch (core_->lost) {
        case DeviceCore::Lost::kLost: return kErrDeviceLost;
        case DeviceCore::Lost::kNotReset: return kErrDeviceNotReset;
        default: return kOk;
    }
}

Result Device::Reset(PresentParameters* params) {
    DeviceCore& c = *core_;
    // Reset is refused while recording, and while still fully lost.
    if (!params || c.recording) return kErrInvalidCall;
    if (c.lost == DeviceCore::Lost::kLost) return kErrDeviceLost;
    c.pipeline->Flush();
    PresentParameters p = *params;
    // Without a new window the previous device window is kept.
    p.deviceWindow = params->deviceWindow ? params->deviceWindow : c.params.deviceWindow;
    // Default-pool contents do not survive a reset.
    for (Resource* r : c.resources)
        if (r->GetPool() == kPoolDefault) Access::SetLost(r);
    // Default-pool resources are marked lost before the swap chain is rebuilt. On failure the
    // device stays kNotReset and the caller's parameters are left unchanged, so Reset can be
    // retried.
    Result r = adapter::CreateSwapChain(this, &p);
    if (Failed(r)) {
        c.lost = DeviceCore::Lost::kNotReset;
        return r;
    }
    *params = p;
    // Parameters are written back only on success, then the device leaves the lost state.
    c.lost = DeviceCore::Lost::kNo;
    return kOk;
}

Result Device::GetSystem(System** system) {
    if (!system) return kErrInvalidCall;
    // The caller receives a new reference and must release it.
    core_->system->AddRef();
    *system = core_->system;
    return kOk;
}

Result Device::GetDeviceCaps(Caps* caps) {
    if (!caps) return kErrInvalidCall;
    *caps = adapter::DeviceCaps();
    return kOk;
}

Result Device::GetDisplayMode(uint32_t swapChain, DisplayMode* mode) {
    if (swapChain != 0 || !mode) return kErrInvalidCall;
    // Windowed devices report the desktop mode; full screen reports the back buffer's size,
    // refresh rate and format.
    if (core_->params.windowed) {
        *mode = adapter::DesktopMode();
    } else {
        *mode = DisplayMode{core_->params.backBufferWidth, core_->params.backBufferHeight,
                            core_->params.fullScreenRefreshRate, core_->params.backBufferFormat};
    }
    return kOk;
}

// Fixed figure: 512 << 20 is 512 MiB. Eviction has nothing to do.
uint32_t Device::GetAvailableTextureMem() { return 512u << 20; }
Result Device::EvictManagedResources() { return kOk; }

Result Device::BeginScene() {
    // Scenes only toggle a flag; nested BeginScene or unmatched EndScene fail.
    if (core_->inScene) return kErrInvalidCall;
    core_->inScene = true;
    return kOk;
}

Result Device::EndScene() {
    if (!core_->inScene) return kErrInvalidCall;
    core_->inScene = false;
    return kOk;
}

void Device::Flush() { core_->pipeline->Flush(); }

Result Device::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                     uint32_t stencil) {
    DeviceCore& c = *core_;
    // The rectangle count and pointer must agree: both set or both empty.
    if ((count && !rects) || (!count && rects)) return kErrInvalidCall;
    // Depth or stencil clears need a depth surface, and stencil clears need a format with stencil
    // bits.
    if ((flags & (kClearZBuffer | kClearStencil)) && !c.depthStencil) return kErrInvalidCall;
    if ((flags & kClearStencil) && !HasStencil(c.depthStencil->GetFormat())) return kErrInvalidCall;
    // While lost or without a target the clear is skipped but reported as done.
    if (c.lost != DeviceCore::Lost::kNo || !c.renderTargets[0]) return kOk;
    // Clears reach only the viewport (and the scissor rectangle when it is on).
    const Viewport& vp = c.state.viewport;
    // Viewport as a rectangle, cut down by the scissor rectangle when that test is on.
    Rect area{int32_t(vp.x), int32_t(vp.y), int32_t(vp.x + vp.width), int32_t(vp.y + vp.height)};
    if (c.state.render[kRsScissorTestEnable]) {
        const Rect& s = c.state.scissor;
        area = Rect{std::max(area.left, s.left), std::max(area.top, s.top),
                    std::min(area.right, s.right), std::min(area.bottom, s.bottom)};
    }
    // Clips one rectangle to the area and skips it if empty. With area {0,0,640,480},
    // {600,400,700,500} clears {600,400,640,480}.
    auto one = [&](const Rect& r) {
        Rect x{std::max(area.left, r.left), std::max(area.top, r.top),
               std::min(area.right, r.right), std::min(area.bottom, r.bottom)};
        if (x.left < x.right && x.top < x.bottom) c.pipeline->Clear(x, flags, color, z, stencil);
    };
    // With no rectangles the whole area is cleared.
    if (count == 0) {
        one(area);
    } else {
        for (uint32_t i = 0; i < count; ++i) one(rects[i]);
    }
    return kOk;
}

Result Device::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface) {
    // Only swap chain 0, buffer 0; type is not consulted. The caller receives a new reference.
    if (!surface || swapChain != 0 || index != 0 || !core_->backBuffer) return kErrInvalidCall;
    core_->backBuffer->AddRef();
    *surface = core_->backBuffer;
    return kOk;
}

void Device::SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp) {
    if (swapChain != 0 || !ramp) return;
    core_->gamma = *ramp;
    // The 16-bit ramp entries scale to 8-bit output, rounded.
    bool identity = true;
    for (int i = 0; i < 256; ++i) {
        // Rounds 16-bit entries to 8 bits: 65535 maps to 255, 257*i maps back to i, and 32768 maps
        // to 128. The products fit 32 bits.
        core_->gammaTable[0][i] = uint8_t((uint32_t(ramp->red[i]) * 255 + 32767) / 65535);
        core_->gammaTable[1][i] = uint8_t((uint32_t(ramp->green[i]) * 255 + 32767) / 65535);
        core_->gammaTable[2][i] = uint8_t((uint32_t(ramp->blue[i]) * 255 + 32767) / 65535);
        identity = identity && core_->gammaTable[0][i] == i && core_->gammaTable[1][i] == i &&
                   core_->gammaTable[2][i] == i;
    }
    // Lets Present skip conversion when all three tables are the identity.
    core_->gammaIdentity = identity;
}

void Device::GetGammaRamp(uint32_t swapChain, GammaRamp* ramp) {
    if (swapChain == 0 && ramp) *ramp = core_->gamma;
}

Result Device::Present(const Rect* source, const Rect* dest, os::Window* overrideWindow,
                       const void* dirtyRegion) {
    DeviceCore& c = *core_;
    // Presenting fails while lost or not reset.
    if (c.lost != DeviceCore::Lost::kNo) return kErrDeviceLost;
    Surface* back = c.backBuffer;
    if (!back) return kErrInvalidCall;
    c.pipeline->Flush();
    int w = int(back->GetWidth()), h = int(back->GetHeight());
    // The source rectangle is clipped to the back buffer; an empty result presents nothing and
    // still succeeds.
    Rect src = source ? *source : Rect{0, 0, w, h};
    src = Rect{std::max(src.left, 0), std::max(src.top, 0), std::min(src.right, w),
               std::min(src.bottom, h)};
    if (src.left >= src.right || src.top >= src.bottom) return kOk;
    // The window gets X8R8G8B8 through the gamma ramp; a 32-bit back buffer without a
    // ramp goes as it is.
    const uint8_t* bits = Access::Bits(back);
    int pitch = Access::Pitch(back);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(bits);
    // 32-bit back buffers with an identity ramp are sent straight from their bits.
    bool direct = c.gammaIdentity &&
                  (back->GetFormat() == kFormatX8R8G8B8 || back->GetFormat() == kFormatA8R8G8B8);
    if (!direct) {
        // The scratch buffer covers the whole back buffer and is reused across frames; only rows
        // inside the source rectangle are filled.
        c.presentPixels.resize(size_t(w) * h);
        for (int y = src.top; y < src.bottom; ++y) {
            uint32_t* row = c.presentPixels.data() + size_t(y) * w;
            // The whole row is decoded, but the ramp is applied only within the source columns.
            ReadRowArgb(back->GetFormat(), bits + size_t(y) * pitch + 0, row, uint32_t(w));
            if (!c.gammaIdentity) {
                for (int x = src.left; x < src.right; ++x) {
                    uint32_t v = row[x];
                    // Alpha is dropped: the top byte of the output is zero.
                    row[x] = uint32_t(c.gammaTable[0][v >> 16 & 255]) << 16 |
                             uint32_t(c.gammaTable[1][v >> 8 & 255]) << 8 |
                             uint32_t(c.gammaTable[2][v & 255]);
                }
            }
        }
        pixels = c.presentPixels.data();
        // The scratch rows are packed, so the pitch is w * 4 bytes.
        pitch = w * 4;
    }
    os::Window* window = overrideWindow ? overrideWindow : c.params.deviceWindow;
    // Without a window there is nothing to show; the frame still counts as presented.
    if (!window) return kOk;  // an offscreen device: nothing to show
    // Any interval but immediate waits for the frame timing kept in lastPresentMs.
    if (c.params.presentationInterval != kPresentIntervalImmediate)
        screen::WaitForFrame(c.lastPresentMs);
    if (!screen::Show(window, pixels, w, h, pitch, &src, dest)) return kErrInvalidCall;
    return kOk;
}

// ---- Resources --------------------------------------------------------------------------

namespace {

// Counts mip levels down to 1x1, with each side stopping at 1. 256x64 gives 9 levels.
uint32_t FullChain(uint32_t w, uint32_t h) {
    uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
        ++n;
    }
    return n;
}

bool TextureFormat(Format f) { return IsColorFormat(f) || IsCompressed(f); }

bool PoolUsageOk(Pool pool, uint32_t usage) {
    // Pools past scratch are invalid; render and depth targets live only in the default pool;
    // dynamic usage is barred from the managed pool.
    if (pool > kPoolScratch) return false;
    if ((usage & (kUsageRenderTarget | kUsageDepthStencil)) && pool != kPoolDefault) return false;
    if ((usage & kUsageDynamic) && pool == kPoolManaged) return false;
    return true;
}

// Makes the levels of a texture (faces x levels), or false when memory runs out.
bool MakeLevels(Device* d, BaseTexture* t, uint32_t faces, uint32_t w, uint32_t h, uint32_t levels,
                Format format, Pool pool, uint32_t usage) {
    // Levels are appended face-major, the order UpdateTexture indexes. On failure the levels
    // already made stay attached and the caller releases the texture.
    Access::SetFormat(t, format);
    for (uint32_t f = 0; f < faces; ++f) {
        uint32_t lw = w, lh = h;
        for (uint32_t l = 0; l < levels; ++l) {
            Surface* s = Access::NewSurface(d, format, lw, lh, pool, usage, true);
            if (!s) return false;
            Access::SetContainer(s, t, l);
            Access::Levels(t).push_back(s);
            lw = std::max(lw / 2, 1u);
            lh = std::max(lh / 2, 1u);
        }
    }
    return true;
}

}  // namespace

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             Format format, Pool pool, Texture** texture) {
    if (!texture) return kErrInvalidCall;
    *texture = nullptr;
    // Sides of 1 to 8192 only.
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return kErrInvalidCall;
    if (!TextureFormat(format) || !PoolUsageOk(pool, usage)) return kErrInvalidCall;
    uint32_t full = FullChain(width, height);
    // Zero levels, or automatic mipmaps, mean the full chain.
    if (levels == 0 || (usage & kUsageAutoGenMipmap)) levels = full;
    if (levels > full) return kErrInvalidCall;
    Texture* t = Access::NewTexture(this, pool, usage);
    // Running out of memory releases the partly built texture.
    if (!MakeLevels(this, t, 1, width, height, levels, format, pool, usage)) {
        t->Release();
        return kErrOutOfVideoMemory;
    }
    *texture = t;
    return kOk;
}

Result Device::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, CubeTexture** texture) {
    if (!texture) return kErrInvalidCall;
    *texture = nullptr;
    // Cubes are square; six faces get the same chain.
    if (edge == 0 || edge > 8192 || !TextureFormat(format) || !PoolUsageOk(pool, usage))
        return kErrInvalidCall;
    uint32_t full = FullChain(edge, edge);
    if (levels == 0 || (usage & kUsageAutoGenMipmap)) levels = full;
    if (levels > full) return kErrInvalidCall;
    CubeTexture* t = Access::NewCube(this, pool, usage);
    if (!MakeLevels(this, t, 6, edge, edge, levels, format, pool, usage)) {
        t->Release();
        return kErrOutOfVideoMemory;
    }
    *texture = t;
    return kOk;
}

Result Device::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                   uint32_t usage, Format format, Pool pool,
                                   VolumeTexture** texture) {
    if (!texture) return kErrInvalidCall;
    *texture = nullptr;
    // Volume sides are bounded by the device caps; volumes cannot be targets or generate mipmaps.
    uint32_t extent = adapter::DeviceCaps().maxVolumeExtent;
    if (width == 0 || height == 0 || depth == 0 || width > extent || height > extent ||
        depth > extent || !TextureFormat(format) || !PoolUsageOk(pool, usage) ||
        (usage & (kUsageRenderTarget | kUsageDepthStencil | kUsageAutoGenMipmap)))
        return kErrInvalidCall;
    // The chain length follows the larger of width and height against depth.
    uint32_t full = FullChain(std::max(width, height), depth);
    if (levels == 0) levels = full;
    if (levels > full) return kErrInvalidCall;
    VolumeTexture* t = Access::NewVolumeTexture(this, pool, usage);
    Access::SetFormat(t, format);
    for (uint32_t l = 0; l < levels; ++l) {
        // Each level is one surface carrying its depth, and AddVolume records its dimensions; all
        // three sides halve per level, stopping at 1.
        Surface* s = Access::NewSurface(this, format, width, height, pool, usage, true, depth);
        if (!s) {
            t->Release();
            return kErrOutOfVideoMemory;
        }
        Access::SetContainer(s, t, l);
        Access::Levels(t).push_back(s);
        Access::AddVolume(t, l, width, height, depth);
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
        depth = std::max(depth / 2, 1u);
    }
    *texture = t;
    return kOk;
}

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  VertexBuffer** buffer) {
    if (!buffer) return kErrInvalidCall;
    *buffer = nullptr;
    // Buffers cannot be render or depth targets; sizes above 256 MiB report out of memory rather
    // than invalid call.
    if (length == 0 || pool > kPoolScratch || (usage & (kUsageRenderTarget | kUsageDepthStencil)))
        return kErrInvalidCall;
    if (length > (256u << 20)) return kErrOutOfVideoMemory;
    *buffer = Access::NewVertexBuffer(this, length, usage, fvf, pool);
    return kOk;
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                 IndexBuffer** buffer) {
    if (!buffer) return kErrInvalidCall;
    *buffer = nullptr;
    // Index buffers take only 16- or 32-bit indices.
    if (length == 0 || pool > kPoolScratch ||
        (format != kFormatIndex16 && format != kFormatIndex32))
        return kErrInvalidCall;
    if (length > (256u << 20)) return kErrOutOfVideoMemory;
    *buffer = Access::NewIndexBuffer(this, length, usage, format, pool);
    return kOk;
}

Result Device::CreateRenderTarget(uint32_t width, uint32_t height, Format format,
                                  uint32_t multiSample, uint32_t quality, bool lockable,
                                  Surface** surface) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    if (!IsColorFormat(format) || multiSample > 16) return kErrInvalidCall;
    // Render targets go to the default pool, up to 16384 a side.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return kErrInvalidCall;
    Surface* s =
        Access::NewSurface(this, format, width, height, kPoolDefault, kUsageRenderTarget, lockable);
    if (!s) return kErrOutOfVideoMemory;
    *surface = s;
    return kOk;
}

Result Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                         uint32_t multiSample, uint32_t quality, bool discard,
                                         Surface** surface) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    System* sys = core_->system;
    // The depth format must pass the system's check for adapter 0 with an X8R8G8B8 display format.
    if (Failed(sys->CheckDeviceFormat(0, kDeviceHardware, kFormatX8R8G8B8, kUsageDepthStencil,
                                      kResourceSurface, format)))
        return kErrInvalidCall;
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return kErrInvalidCall;
    // Only the lockable 16-bit depth format gets a lockable surface.
    Surface* s = Access::NewSurface(this, format, width, height, kPoolDefault, kUsageDepthStencil,
                                    format == kFormatD16Lockable);
    if (!s) return kErrOutOfVideoMemory;
    *surface = s;
    return kOk;
}

Result Device::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format,
                                           Pool pool, Surface** surface) {
    if (!surface) return kErrInvalidCall;
    *surface = nullptr;
    // Plain surfaces take colour or compressed formats, cannot be managed, carry no usage and are
    // always lockable.
    if (!TextureFormat(format) || pool == kPoolManaged || pool > kPoolScratch)
        return kErrInvalidCall;
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return kErrInvalidCall;
    Surface* s = Access::NewSurface(this, format, width, height, pool, 0, true);
    if (!s) return kErrOutOfVideoMemory;
    *surface = s;
    return kOk;
}

Result Device::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** decl) {
    if (!elements || !decl) return kErrInvalidCall;
    *decl = nullptr;
    // Elements run until a stream of 0xFF; that terminator must appear within the first 64
    // entries. Three elements plus the terminator break at i = 3.
    for (int i = 0;; ++i) {
        if (i >= 64) return kErrInvalidCall;
        const VertexElement& e = elements[i];
        if (e.stream == 0xFF) break;
        if (e.stream >= detail::kMaxStreams || e.type >= kDeclUnused || e.usage > kUsageSample)
            return kErrInvalidCall;
    }
    *decl = Access::NewDeclaration(elements);
    return kOk;
}

// ---- Targets -------------------------------------------------------------------------------

namespace {

// A texture's level stops being the render target: mipmaps generated automatically
// follow the new contents.
void LeaveTextureTarget(Surface* previous) {
    Resource* container = nullptr;
    // Returns quietly when there was no previous target or it has no container; the container
    // reference is released at the end.
    if (!previous || previous->GetContainer(&container) != kOk) return;
    if (container->GetUsage() & kUsageAutoGenMipmap)
        static_cast<BaseTexture*>(container)->GenerateMipSubLevels();
    container->Release();
}

}  // namespace

Result Device::SetRenderTarget(uint32_t index, Surface* surface) {
    DeviceCore& c = *core_;
    // Index 0 always needs a surface, and the surface must be a render target of this device.
    if (index >= detail::kMaxRenderTargets || (index == 0 && !surface)) return kErrInvalidCall;
    if (surface && (!(surface->GetUsage() & kUsageRenderTarget) || surface->GetDevice() != this))
        return kErrInvalidCall;
    // Higher indices can only be cleared.
    if (index > 0 && surface) return kErrInvalidCall;  // one target at a time
    // Mipmaps are regenerated only when the target actually changes.
    if (c.renderTargets[index] != surface) LeaveTextureTarget(c.renderTargets[index]);
    Hold(c.renderTargets[index], surface);
    // A new main target resets the viewport and scissor to its full size and bumps the state
    // version.
    if (index == 0) {
        uint32_t w = surface->GetWidth(), h = surface->GetHeight();
        c.state.viewport = Viewport{0, 0, w, h, 0.0f, 1.0f};
        c.state.scissor = Rect{0, 0, int32_t(w), int32_t(h)};
        ++c.stateVersion;
    }
    return kOk;
}

Result Device::GetRenderTarget(uint32_t index, Surface** surface) {
    if (!surface || index >= detail::kMaxRenderTargets) return kErrInvalidCall;
    *surface = core_->renderTargets[index];
    // An empty slot returns null with kErrNotFound; otherwise the caller gets a new reference.
    if (!*surface) return kErrNotFound;
    (*surface)->AddRef();
    return kOk;
}

Result Device::SetDepthStencilSurface(Surface* surface) {
    // Null unbinds; any change bumps the state version.
    if (surface && (!(surface->GetUsage() & kUsageDepthStencil) || surface->GetDevice() != this))
        return kErrInvalidCall;
    Hold(core_->depthStencil, surface);
    ++core_->stateVersion;
    return kOk;
}

Result Device::GetDepthStencilSurface(Surface** surface) {
    if (!surface) return kErrInvalidCall;
    *surface = core_->depthStencil;
    if (!*surface) return kErrNotFound;
    (*surface)->AddRef();
    return kOk;
}

// ---- Drawing ---------------------------------------------------------------------------------

namespace {

// Unknown types give 0, which the draw calls reject. A triangle strip of 4 primitives needs 6
// vertices.
uint32_t VertexCountFor(PrimitiveType type, uint32_t prims) {
    switch (type) {
        case kPointList: return prims;
        case kLineList: return prims * 2;
        case kLineStrip: return prims + 1;
        case kTriangleList: return prims * 3;
        case kTriangleStrip:
        case kTriangleFan: return prims + 2;
        default: return 0;
    }
}

// The bound streams from vertex `start` on (a locked buffer counts as not bound); false
// when one of them is lost, which draws nothing.
bool BoundStreams(const detail::StateSnapshot& st, uint32_t start, DrawCall& call) {
    // Unbound, zero-stride or locked streams stay empty; a lost buffer cancels the draw.
    for (int k = 0; k < detail::kMaxStreams; ++k) {
        const detail::StreamSource& s = st.streams[k];
        StreamData& out = call.streams[k];
        out = StreamData{nullptr, 0, 0};
        if (!s.buffer || s.stride == 0 || Access::Locked(s.buffer)) continue;
        if (s.buffer->IsLost()) return false;
        const std::vector<uint8_t>& data = Access::Data(s.buffer);
        // Whole vertices left after the start. A 100-byte buffer at offset 0, start 2 and stride
        // 16 gives first 32 and count 4. A start past the end gives count 0 with the pointer
        // clamped to the end.
        uint64_t first = s.offset + uint64_t(start) * s.stride;
        uint64_t count = first <= data.size() ? (data.size() - first) / s.stride : 0;
        out = StreamData{data.data() + std::min<uint64_t>(first, data.size()),
                         uint32_t(std::min<uint64_t>(count, UINT32_MAX)), s.stride};
    }
    return true;
}

}  // namespace

Result Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t prims) {
    DeviceCore& c = *core_;
    uint32_t n = VertexCountFor(type, prims);
    if (n == 0 || prims > c.maxDrawPrimitives) return kErrInvalidCall;
    DrawCall call{type, prims, {}, nullptr, false, 0};
    // A lost device or lost stream reports success without drawing.
    if (!BoundStreams(c.state, startVertex, call) || c.lost != DeviceCore::Lost::kNo) return kOk;
    return c.pipeline->Draw(call);
}

Result Device::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                    uint32_t numVertices, uint32_t startIndex, uint32_t prims) {
    DeviceCore& c = *core_;
    uint32_t n = VertexCountFor(type, prims);
    if (n == 0 || prims > c.maxDrawPrimitives) return kErrInvalidCall;
    IndexBuffer* ib = c.state.indices;
    if (!ib || Access::Locked(ib)) return kErrInvalidCall;
    bool i32 = Access::IndexFormat(ib) == kFormatIndex32;
    const std::vector<uint8_t>& idx = Access::Data(ib);
    // The indices read must fit the buffer: 16-bit indices from 10 with n = 3 need 26 bytes.
    if ((uint64_t(startIndex) + n) * (i32 ? 4 : 2) > idx.size()) return kErrInvalidCall;
    DrawCall call{type, prims,          {}, idx.data() + size_t(startIndex) * (i32 ? 4 : 2),
                  i32,  baseVertexIndex};
    // Streams start at vertex 0 here; baseVertexIndex goes to the pipeline with the call.
    if (!BoundStreams(c.state, 0, call) || c.lost != DeviceCore::Lost::kNo || ib->IsLost())
        return kOk;
    return c.pipeline->Draw(call);
}

Result Device::DrawPrimitiveUP(PrimitiveType type, uint32_t prims, const void* vertices,
                               uint32_t stride) {
    DeviceCore& c = *core_;
    uint32_t n = VertexCountFor(type, prims);
    if (n == 0 || !vertices || stride == 0 || prims > c.maxDrawPrimitives) return kErrInvalidCall;
    // Drawing from memory unbinds stream 0, as the caller's pointer is not kept.
    Hold<VertexBuffer>(c.state.streams[0].buffer, nullptr);
    // Offset and stride are cleared along with the buffer.
    c.state.streams[0].offset = c.state.streams[0].stride = 0;
    // Stream 0 is unbound even when the draw is skipped because the device is lost.
    if (c.lost != DeviceCore::Lost::kNo) return kOk;
    DrawCall call{type, prims, {}, nullptr, false, 0};
    call.streams[0] = StreamData{static_cast<const uint8_t*>(vertices), n, stride};
    return c.pipeline->Draw(call);
}

Result Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t prims, const void* indices, Format indexFormat,
                                      const void* vertices, uint32_t stride) {
    DeviceCore& c = *core_;
    uint32_t n = VertexCountFor(type, prims);
    if (n == 0 || !vertices || !indices || stride == 0 || prims > c.maxDrawPrimitives)
        return kErrInvalidCall;
    if (indexFormat != kFormatIndex16 && indexFormat != kFormatIndex32) return kErrInvalidCall;
    // Both stream 0 and the index buffer are unbound, since the caller's pointers are used
    // instead.
    Hold<VertexBuffer>(c.state.streams[0].buffer, nullptr);
    Hold<IndexBuffer>(c.state.indices, nullptr);
    if (c.lost != DeviceCore::Lost::kNo) return kOk;
    // Indices are checked against the vertices given: minIndex + numVertices.
    DrawCall call{type, prims, {}, indices, indexFormat == kFormatIndex32, 0};
    call.streams[0] =
        StreamData{static_cast<const uint8_t*>(vertices), minIndex + numVertices, stride};
    return c.pipeline->Draw(call);
}

}  // namespace nk::render
