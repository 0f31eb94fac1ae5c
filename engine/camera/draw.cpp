// The frame loop's camera entries: each camera in number order sets its target, matrices,
// viewport and clip plane, and clears its view before the scene is drawn for it.
#include <algorithm>

#include "engine/camera/state.h"
#include "engine/image/services.h"
#include "engine/platform/picture/surfaces.h"

namespace nk::camera {

// Runs the per-frame camera walk. PrepareCamera0 starts with camera 0, and each NextCamera call
// first copies a finished kind-1 target into its image, then steps to the next higher number in
// the map, either preparing it or only recording it. Prepare binds the camera's image target or
// the screen, then sets the view (mirrored in the clip plane for mode 2), the projection, a
// viewport clipped to the bound target and the clip plane, and clears. After the last camera,
// Finish restores the screen, camera 0's full viewport and a disabled clip plane; drawing is -1
// between walks.
render::Surface* CurrentTarget() {
    render::Surface* rt = nullptr;
    if (!S().device || S().device->GetRenderTarget(0, &rt) != render::kOk || !rt) return nullptr;
    rt->Release();  // the device keeps its own reference
    return rt;
}

// Clamps the viewport into the target so the device gets a rectangle inside it. The width is cut
// after x has been clamped, so w - vp.x cannot wrap. On a 640 x 480 target, x 600 with width 200
// gives width 40, and x 700 gives x 640 with width 0.
render::Viewport ClippedViewport(const Camera& c, render::Surface* target) {
    render::Viewport vp = c.viewport;
    if (!target) return vp;
    uint32_t w = target->GetWidth(), h = target->GetHeight();
    vp.x = std::min(vp.x, w), vp.y = std::min(vp.y, h);
    vp.width = std::min(vp.width, w - vp.x), vp.height = std::min(vp.height, h - vp.y);
    return vp;
}

uint32_t ClearFlags(uint32_t base) {
    render::Surface* depth = nullptr;
    // With no depth surface bound, the flags are returned unchanged. Otherwise depth clearing is
    // added, plus stencil clearing only for the formats listed below.
    if (S().device->GetDepthStencilSurface(&depth) != render::kOk || !depth) return base;
    render::Format f = depth->GetFormat();
    depth->Release();
    bool stencil = f == render::kFormatD24S8 || f == render::kFormatD15S1 ||
                   f == render::kFormatD24X4S4 || f == render::kFormatD24FS8;
    return base | render::kClearZBuffer | (stencil ? render::kClearStencil : 0);
}

namespace {

// The surface 3D drawing goes to when no camera draws into an image.
render::Surface* ScreenTarget() {
    const CoreData* core = S().link.core;
    if (!core) return nullptr;
    return core->currentRenderTarget ? core->currentRenderTarget : core->backBuffer;
}

void UseScreen() {
    State& s = S();
    // This only acts when a camera's image target was bound; otherwise the device is left alone.
    if (!s.targetActive) return;
    s.targetActive = false;
    // A render target set in the core record takes precedence over the back buffer.
    if (render::Surface* back = ScreenTarget()) s.device->SetRenderTarget(0, back);
    s.device->SetDepthStencilSurface(s.link.core ? s.link.core->depthSurface : nullptr);
}

// Copies a finished kind-1 target into its image.
void CopyFinished(int number) {
    Camera* c = Find(number);
    // Only kind 1 draws into a target of its own; a deleted image or a missing camera skips the
    // copy.
    if (!c || c->target.kind != 1 || !TargetIntact(*c)) return;
    render::Surface* top = nullptr;
    if (c->target.imageTexture->GetSurfaceLevel(0, &top) != render::kOk) return;
    // The copy covers the viewport's size from the top-left corner, cut down to the image's top
    // level.
    render::Rect area{0, 0, int32_t(c->viewport.width), int32_t(c->viewport.height)};
    area.right = std::min<int32_t>(area.right, int32_t(top->GetWidth()));
    area.bottom = std::min<int32_t>(area.bottom, int32_t(top->GetHeight()));
    picture::CopySurface(top, &area, c->target.surface, &area, picture::Filter::kPoint, 0);
    top->Release();
}

void Prepare(int number, bool noClear) {
    State& s = S();
    // The drawing number and the core record's number are set even when the camera or the device
    // is missing, so NextCamera still steps on from here.
    s.drawing = number;
    Camera* c = Find(number);
    render::Device* d = s.device;
    if (CoreData* core = s.link.core) core->currentCameraNumber = number;
    if (!c || !d) return;
    // The program may have deleted the image since: draw to the screen again.
    if (!TargetIntact(*c)) ReleaseTarget(*c);
    if (c->target.surface) {
        d->SetRenderTarget(0, c->target.surface);
        // Image targets all use the module's one depth surface.
        d->SetDepthStencilSurface(s.depth);
        s.targetActive = true;
    } else {
        UseScreen();
    }
    math::Matrix view = c->view;
    if (c->clipMode == 2) view = math::Reflect(c->clipPlane) * view;
    d->SetTransform(render::kTransformView, &view);
    d->SetTransform(render::kTransformProjection, &c->projection);
    // The viewport is clipped against whatever target is actually bound now, whether an image or
    // the screen.
    render::Viewport vp = ClippedViewport(*c, CurrentTarget());
    d->SetViewport(&vp);
    if (c->clipMode) {
        const math::Plane& p = c->clipPlane;
        float plane[4] = {p.a, p.b, p.c, p.d};
        d->SetClipPlane(0, plane);
    }
    d->SetRenderState(render::kRsClipPlaneEnable, c->clipMode ? 1 : 0);
    s.lastClipMode = c->clipMode;
    // Without a backdrop, only depth and stencil are cleared; when no depth surface is bound
    // either, the flags passed are 0.
    if (!noClear)
        d->Clear(0, nullptr, ClearFlags(c->backdrop ? render::kClearTarget : 0), c->backdropColour,
                 1.0f, 0);
}

// Back to the screen after the last camera.
void Finish() {
    State& s = S();
    s.drawing = -1;
    if (CoreData* core = s.link.core) core->currentCameraNumber = -1;
    render::Device* d = s.device;
    if (!d) return;
    UseScreen();
    if (Camera* zero = Find(0)) {
        // A copy is made so that camera 0 keeps its own viewport, and only its full viewport
        // reaches the device.
        Camera whole = *zero;
        whole.viewport = zero->fullViewport;
        render::Viewport vp = ClippedViewport(whole, CurrentTarget());
        d->SetViewport(&vp);
    }
    d->SetRenderState(render::kRsClipPlaneEnable, 0);
    s.lastClipMode = 0;
}

}  // namespace

void PrepareCamera0(int noClear) { Prepare(0, noClear != 0); }

int CurrentCamera() { return S().drawing; }

// Returns 1 when the walk is over. A finished number below 0 means no walk is under way, so Finish
// runs again. upper_bound finds the next higher number even if the finished camera was deleted
// meanwhile.
int NextCamera(int prepareNext) {
    State& s = S();
    int finished = s.drawing;
    CopyFinished(finished);
    auto next = s.cameras.upper_bound(finished);
    if (finished < 0 || next == s.cameras.end()) {
        Finish();
        return 1;
    }
    // Without prepareNext, the device is left untouched and only the numbers move on.
    if (prepareNext) {
        Prepare(next->first, false);
    } else {
        s.drawing = next->first;
        if (CoreData* core = s.link.core) core->currentCameraNumber = next->first;
    }
    return 0;
}

}  // namespace nk::camera
