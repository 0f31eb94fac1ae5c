// Lens, viewport, backdrop and clip plane of a camera, and the automatic camera switch.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/camera/camera.h"
#include "engine/camera/state.h"

namespace nk {

using namespace camera;

// The field of view and the aspect in use are kept; the aspect is the override when it is nonzero.
// SetProjection refuses a nearZ of zero or less, a farZ at or below nearZ, or an infinite farZ,
// and the camera then keeps its old range.
void SetCameraRange(int c, float nearZ, float farZ) {
    if (Camera* cam = camera::Target(c))
        SetProjection(*cam, cam->fov, cam->aspectOverride ? cam->aspectOverride : cam->aspect,
                      nearZ, farZ);
}

// A field of view outside (0, 180) degrees is refused by SetProjection, and the old field of view
// stays.
void SetCameraFOV(int c, float degrees) {
    if (Camera* cam = camera::Target(c))
        SetProjection(*cam, degrees, cam->aspectOverride ? cam->aspectOverride : cam->aspect,
                      cam->nearZ, cam->farZ);
}

void SetCameraAspect(int c, float aspect) {
    Camera* cam = camera::Target(c);
    // The aspect is stored only once SetProjection has accepted it. It goes into both fields, so a
    // later UpdateProjection rebuilds with this value.
    if (!cam || !SetProjection(*cam, cam->fov, aspect, cam->nearZ, cam->farZ)) return;
    cam->aspect = cam->aspectOverride = aspect;
}

void SetCameraView(int c, int left, int top, int right, int bottom) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    // A rectangle given backwards or off the top left is empty; drawing clips it to the target.
    int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
    // For example, left -10 and right 100 give w 110, x 0 and width 110 - 10 = 100. Left 100 and
    // right 50 give w -50, so the width clamps to 0. Working in int64 keeps right - left from
    // overflowing at the int extremes.
    cam->viewport.x = uint32_t(std::max(left, 0));
    cam->viewport.y = uint32_t(std::max(top, 0));
    cam->viewport.width = uint32_t(std::clamp<int64_t>(w + std::min(left, 0), 0, INT32_MAX));
    cam->viewport.height = uint32_t(std::clamp<int64_t>(h + std::min(top, 0), 0, INT32_MAX));
    cam->viewport.minZ = 0, cam->viewport.maxZ = 1;
}

void ClearCameraView(int c) {
    Camera* cam = camera::Target(c);
    render::Device* d = S().device;
    if (!cam || !d) return;
    // The camera's own viewport, not whatever the device has now.
    render::Viewport saved{};
    // The device viewport is saved and put back afterwards, so drawing after the clear keeps the
    // device's own viewport.
    d->GetViewport(&saved);
    render::Viewport vp = ClippedViewport(*cam, CurrentTarget());
    d->SetViewport(&vp);
    // The backdrop colour fills only this camera's clipped rectangle. Depth is cleared to 1 and
    // stencil to 0 when ClearFlags adds them.
    d->Clear(0, nullptr, ClearFlags(render::kClearTarget), cam->backdropColour, 1.0f, 0);
    d->SetViewport(&saved);
}

void SetCameraClip(int c, int mode, float x, float y, float z, float nx, float ny, float nz) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    render::Caps caps{};
    // Clip modes need a device that reports at least one user clip plane.
    bool planes =
        S().device && S().device->GetDeviceCaps(&caps) == render::kOk && caps.maxUserClipPlanes > 0;
    math::Plane plane = math::PlaneFromPointNormal({x, y, z}, {nx, ny, nz});
    // A zero normal gives a = b = c = 0 and is rejected, as is any non-finite coefficient.
    bool usable = std::isfinite(plane.a) && std::isfinite(plane.b) && std::isfinite(plane.c) &&
                  std::isfinite(plane.d) && (plane.a || plane.b || plane.c);
    // For example, mode 2 with normal (0,0,0) turns clipping off and leaves the old plane. A
    // usable plane is stored even when the mode ends up 0.
    cam->clipMode = planes && usable && (mode == 1 || mode == 2) ? mode : 0;
    if (usable) cam->clipPlane = plane;
}

void BackdropOn(int c) {
    if (Camera* cam = camera::Target(c)) cam->backdrop = 1;
}
void BackdropOff(int c) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    cam->backdrop = 0;
    // This also clears the module-wide firstObject flag, whichever camera is named.
    S().firstObject = false;
}
void ColorBackdrop(int c, uint32_t colour) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    cam->backdropColour = colour;
    // Camera 0's colour is also the colour behind the sprites.
    if (c == 0 && S().link.core) S().link.core->backdropColour = colour;
}

void AutoCamOn() { S().autoCam = true; }
void AutoCamOff() { S().autoCam = false; }

// These forms act on S().current, and Target reports a bad current number the same way as in the
// numbered forms.
void SetCameraRange(float nearZ, float farZ) { SetCameraRange(S().current, nearZ, farZ); }
void SetCameraFOV(float degrees) { SetCameraFOV(S().current, degrees); }
void SetCameraAspect(float aspect) { SetCameraAspect(S().current, aspect); }
void SetCameraView(int left, int top, int right, int bottom) {
    SetCameraView(S().current, left, top, right, bottom);
}
void ClearCameraView() { ClearCameraView(S().current); }
void SetCameraClip(int mode, float x, float y, float z, float nx, float ny, float nz) {
    SetCameraClip(S().current, mode, x, y, z, nx, ny, nz);
}
void BackdropOn() { BackdropOn(S().current); }
void BackdropOff() { BackdropOff(S().current); }
void ColorBackdrop(uint32_t colour) { ColorBackdrop(S().current, colour); }

}  // namespace nk
