// Cameras drawing into images, and the depth surface they share.
#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/camera/state.h"
#include "engine/image/services.h"

namespace nk::camera {

namespace {

// Depth formats in the order they are tried; the colour codes in the list never pass the
// depth check, which keeps the search the same as on devices that list them.
constexpr uint32_t kDepthFormats[] = {75, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 40, 41,
                                      50, 51, 52, 60, 61, 62, 63, 64, 70, 71, 73, 80, 77, 79};

// The format comes from adapter 0's display mode, falling back to X8R8G8B8 when the query fails.
render::Format DisplayFormat(render::Device* d) {
    render::DisplayMode mode{};
    if (d->GetDisplayMode(0, &mode) != render::kOk) return render::kFormatX8R8G8B8;
    return mode.format;
}

// The core's back buffer format wins when there is a back buffer; otherwise the display format is
// used.
render::Format BackBufferFormat() {
    const CoreData* core = S().link.core;
    if (core && core->backBuffer) return core->backBuffer->GetFormat();
    return DisplayFormat(S().device);
}

// Makes the shared depth surface at least width x height, growing each side as needed.
bool EnsureDepth(uint32_t width, uint32_t height) {
    State& s = S();
    // A surface that is already big enough is reused, so the shared depth surface never shrinks.
    if (s.depth && s.depthWidth >= width && s.depthHeight >= height) return true;
    // Each side grows to the larger of the old and the requested size. For example, an existing
    // 512x256 and a request for 256x512 give 512x512, which serves both targets.
    width = std::max(width, s.depthWidth), height = std::max(height, s.depthHeight);
    render::System* system = nullptr;
    // The system object is referenced here and released at 298 on every path past this point.
    if (s.device->GetSystem(&system) != render::kOk || !system) return false;
    render::Format display = DisplayFormat(s.device);
    render::Surface* made = nullptr;
    for (uint32_t f : kDepthFormats) {
        if (system->CheckDeviceFormat(0, render::kDeviceHardware, display,
                                      render::kUsageDepthStencil, render::kResourceSurface,
                                      render::Format(f)) != render::kOk)
            continue;
        // The first format that passes the device check and also creates successfully is taken.
        if (s.device->CreateDepthStencilSurface(width, height, render::Format(f), 0, 0, true,
                                                &made) == render::kOk)
            break;
        made = nullptr;
    }
    system->Release();
    if (!made) return false;
    // The old surface is released only after a new one exists. On failure the old one stays and
    // false is returned.
    ReleaseDepth();
    s.depth = made;
    s.depthWidth = width, s.depthHeight = height;
    return true;
}

// Release followed by nulling lets ReleaseTarget run more than once on the same camera.
void Drop(render::Texture*& t) {
    if (t) t->Release();
    t = nullptr;
}

}  // namespace

void ReleaseTarget(Camera& c) {
    if (c.target.surface) c.target.surface->Release();
    c.target.surface = nullptr;
    Drop(c.target.texture);
    Drop(c.target.imageTexture);
    // The full viewport comes back only when an image target was set, so a viewport from
    // SetCameraView on a back-buffer camera is left alone.
    if (c.target.image) c.viewport = c.fullViewport;
    c.target.image = c.target.kind = 0;
}

void ReleaseDepth() {
    if (S().depth) S().depth->Release();
    S().depth = nullptr;
    S().depthWidth = S().depthHeight = 0;
}

bool TargetIntact(const Camera& c) {
    // The held reference keeps the old image texture alive, so a replaced image cannot reuse its
    // address and always compares unequal.
    return !c.target.image || (image::ImageTexture(c.target.image) == c.target.imageTexture &&
                               !c.target.texture->IsLost());
}

}  // namespace nk::camera

namespace nk {

using namespace camera;

void SetCameraToImage(int c, int image, int width, int height, int kind) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    // A bad image number raises 501; a bad camera number has already been reported by Target.
    if (!ValidNumber(image)) return S().link.Error(501);
    render::Device* d = S().device;
    // A camera that already has a target texture, or a module without a device, is left unchanged.
    if (cam->target.texture || !d) return;
    render::Caps caps{};
    if (d->GetDeviceCaps(&caps) != render::kOk || width < 1 || height < 1 ||
        uint32_t(width) > caps.maxTextureWidth || uint32_t(height) > caps.maxTextureHeight)
        return;
    ImageTarget t;
    // Any kind other than 1 or 2 is treated as 0.
    t.image = image, t.kind = kind == 1 ? 1 : kind == 2 ? 2 : 0;
    if (t.kind == 1) {
        // Kind 1 draws into a texture of its own in the back buffer format, and the image gets a
        // blank texture of the same size for the copy.
        if (d->CreateTexture(uint32_t(width), uint32_t(height), 0, render::kUsageRenderTarget,
                             BackBufferFormat(), render::kPoolDefault, &t.texture) != render::kOk)
            return;
        t.imageTexture = image::CreateBlankImage(image, width, height);
    } else {
        // Kinds 0 and 2 draw straight into the image's texture; kind 2 forces A8R8G8B8 so alpha is
        // kept.
        render::Format f = t.kind == 2 ? render::kFormatA8R8G8B8 : BackBufferFormat();
        t.imageTexture = image::CreateRenderTargetImage(image, width, height, f);
        t.texture = t.imageTexture;
        // The extra reference lets texture and imageTexture each be released on their own by Drop.
        if (t.texture) t.texture->AddRef();
    }
    if (!t.texture || !t.imageTexture || t.texture->GetSurfaceLevel(0, &t.surface) != render::kOk) {
        if (t.texture) t.texture->Release();
        return;
    }
    // The image texture is referenced only at this point, so the failure path above needed to
    // release texture alone.
    t.imageTexture->AddRef();
    // The depth surface is sized from the surface actually made, not from the requested width and
    // height.
    if (!EnsureDepth(t.surface->GetWidth(), t.surface->GetHeight())) {
        t.surface->Release();
        t.texture->Release();
        t.imageTexture->Release();
        return;
    }
    // The camera is changed only after every step has succeeded, so any failure leaves its
    // previous target in place.
    cam->target = t;
    cam->viewport = {0, 0, uint32_t(width), uint32_t(height), 0, 1};
}

void SetCameraToImage(int c, int image, int width, int height) {
    SetCameraToImage(c, image, width, height, 0);
}

// (image, width, height, kind) would read as the form above: the current camera's form
// takes no kind.
void SetCameraToImage(int image, int width, int height) {
    SetCameraToImage(S().current, image, width, height, 0);
}

}  // namespace nk
