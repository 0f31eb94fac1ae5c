// The camera module's services to other modules.
#include "engine/camera/services.h"

#include <cmath>

#include "engine/camera/state.h"

namespace nk::camera {

// Gives other modules read access to cameras and a few changes made through them. A missing camera
// gives a neutral result: an identity matrix, a zero viewport, the origin, or a far distance of
// 3000. Drawn picks the camera being drawn while the frame walk runs and the current camera
// otherwise, so field-of-view changes reach the device for whichever camera is active. A pointer
// from CameraRecord lasts only while that camera stays in the map.
const Camera* CameraRecord(int number) { return Find(number); }

math::Matrix ViewMatrix(int number) {
    const Camera* c = Find(number);
    return c ? c->view : math::Matrix::Identity();
}

math::Matrix ProjectionMatrix(int number) {
    const Camera* c = Find(number);
    return c ? c->projection : math::Matrix::Identity();
}

int DrawingCamera() { return S().drawing; }

int CurrentNumber() { return S().current; }

math::Viewport ViewportOf(int number) {
    const Camera* c = Find(number);
    if (!c) return {0, 0, 0, 0, 0, 0};
    return {int(c->viewport.x),      int(c->viewport.y), int(c->viewport.width),
            int(c->viewport.height), c->viewport.minZ,   c->viewport.maxZ};
}

namespace {
Camera* Drawn() { return Find(S().drawing >= 0 ? S().drawing : S().current); }

void PushProjection(const math::Matrix& p) {
    if (S().device) S().device->SetTransform(render::kTransformProjection, &p);
}
}  // namespace

void SetDrawnFieldOfView(float degrees) {
    Camera* c = Drawn();
    if (!c) return;
    // A scratch copy: the camera keeps its own lens.
    Camera lens = *c;
    // Only a projection that SetProjection accepts is pushed; an aspect override takes priority
    // over the computed aspect.
    if (SetProjection(lens, degrees, c->aspectOverride ? c->aspectOverride : c->aspect, c->nearZ,
                      c->farZ))
        PushProjection(lens.projection);
}

void RestoreFieldOfView() {
    // Puts back the camera's unchanged projection after SetDrawnFieldOfView.
    if (Camera* c = Drawn()) PushProjection(c->projection);
}

void PlaceForObject(math::Vec3 point, float size) {
    State& s = S();
    Camera* c = Find(s.current);
    if (!c) return;
    // The first placed object turns on the current camera's backdrop once, even when auto-cam is
    // off.
    if (s.firstObject) {
        c->backdrop = 1;
        s.firstObject = false;
    }
    if (!s.autoCam) return;
    // The camera backs off three sizes in z but never sits above -2: a size-2 object at z 0 gives
    // -6, and at z 10 the result 4 is capped to -2.
    float z = point.z - 3 * size;
    if (z > -2) z = -2;
    math::Vec3 at = point;
    // The camera is placed half a size above the point's height.
    ChangePose(*c, [&](Camera& k) { k.position = {point.x, point.y + size / 2, z}; });
    if (!(at == c->position)) {
        // The angles PointCamera gives.
        math::Vec3 d = at - c->position;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        ChangePose(*c, [&](Camera& k) {
            k.angles = {WrapAngle(std::atan2(-d.y, flat) * 57.29578f),
                        WrapAngle(std::atan2(d.x, d.z) * 57.29578f), 0};
            k.freeFlight = false;
        });
    }
}

math::Vec3 Position(int number) {
    const Camera* c = Find(number);
    return c ? c->position : math::Vec3{0, 0, 0};
}

void SetPosition(int number, math::Vec3 position) {
    if (Camera* c = Find(number)) ChangePose(*c, [&](Camera& k) { k.position = position; });
}

float FarDistance(int number) {
    const Camera* c = Find(number);
    return c ? c->farZ : 3000.0f;
}

Orientation CurrentOrientation() {
    Orientation o{};
    const Camera* c = Find(S().current);
    // Falls back to camera 0 when the current number has no camera.
    if (!c) c = Find(0);
    if (!c) return o;
    o.look = c->look, o.up = c->up, o.right = c->right;
    o.angles = c->angles;
    o.rotationOrder = c->rotationOrder;
    // The axes are stored as rows; for orthonormal axes this transpose is the inverse of the
    // camera's rotation.
    o.inverseRotation = {{{c->right.x, c->right.y, c->right.z, 0},
                          {c->up.x, c->up.y, c->up.z, 0},
                          {c->look.x, c->look.y, c->look.z, 0},
                          {0, 0, 0, 1}}};
    return o;
}

}  // namespace nk::camera
