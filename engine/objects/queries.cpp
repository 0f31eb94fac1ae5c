// Object queries: visibility, size, collision centre and the place on the screen.
#include <cmath>

#include "engine/camera/services.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

// The object's position through the current camera: screen x, y and whether it lies in
// front of the camera.
struct OnScreen {
    float x = 0, y = 0;
    bool inFront = false;
    // Set only when the bounding sphere reaches the view, which is never the case behind the
    // camera.
    bool inside = false;
};

// Each call reads the current camera afresh, so the screen queries each project separately and
// follow camera changes.
OnScreen Project(const ObjectRecord& o) {
    int c = camera::CurrentNumber();
    math::Matrix view = camera::ViewMatrix(c), projection = camera::ProjectionMatrix(c);
    math::Viewport vp = camera::ViewportOf(c);
    math::Vec4 eye = math::Transform(o.position, view);
    math::Vec4 clip = math::Transform(math::Vec4{eye.x, eye.y, eye.z, eye.w}, projection);
    OnScreen s;
    // A point at or behind the eye, or a non-finite w, returns the defaults: 0, 0, not in front,
    // not inside.
    if (clip.w <= 0 || !std::isfinite(clip.w)) return s;
    s.inFront = true;
    float nx = clip.x / clip.w, ny = clip.y / clip.w;
    // The y axis is flipped for the screen. In an 800 x 600 viewport at 0, 0, ny = 0 gives y 300
    // and ny = 1 gives y 0.
    s.x = float(vp.x) + (nx + 1) * 0.5f * float(vp.width);
    s.y = float(vp.y) + (1 - ny) * 0.5f * float(vp.height);
    // In the view when its sphere reaches inside the frustum's sides and before the far plane.
    float r = o.scaledRadius;
    // The projection's scale widens the side bounds by the sphere's radius. A zero scale adds
    // nothing.
    float reachX = std::fabs(projection.m[0][0]) > 0 ? r * projection.m[0][0] : 0;
    float reachY = std::fabs(projection.m[1][1]) > 0 ? r * projection.m[1][1] : 0;
    s.inside = std::fabs(clip.x) <= clip.w + reachX && std::fabs(clip.y) <= clip.w + reachY &&
               eye.z + r > 0 && eye.z - r < camera::FarDistance(c);
    return s;
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

int ObjectVisible(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o && o->visible ? 1 : 0;
}

float ObjectSize(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->scaledRadius : 0;
}
float ObjectSizeX(int object, int scaled) {
    const ObjectRecord* o = FindObject(object, true);
    // For bounds -1 to 3 on x and scale 2, this returns 4 unscaled and 8 scaled. An unknown object
    // returns 0.
    return o ? (o->boundsMax.x - o->boundsMin.x) * (scaled ? o->scale.x : 1) : 0;
}
float ObjectSizeY(int object, int scaled) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? (o->boundsMax.y - o->boundsMin.y) * (scaled ? o->scale.y : 1) : 0;
}
float ObjectSizeZ(int object, int scaled) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? (o->boundsMax.z - o->boundsMin.z) * (scaled ? o->scale.z : 1) : 0;
}
float ObjectSizeX(int object) { return ObjectSizeX(object, 0); }
float ObjectSizeY(int object) { return ObjectSizeY(object, 0); }
float ObjectSizeZ(int object) { return ObjectSizeZ(object, 0); }

float ObjectCollisionCenterX(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->centre.x : 0;
}
float ObjectCollisionCenterY(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->centre.y : 0;
}
float ObjectCollisionCenterZ(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->centre.z : 0;
}

int ObjectScreenX(int object) {
    const ObjectRecord* o = FindObject(object, true);
    // The float is truncated toward zero, so the result is in whole pixels.
    return o ? int(Project(*o).x) : 0;
}
int ObjectScreenY(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? int(Project(*o).y) : 0;
}
int ObjectInScreen(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o && Project(*o).inside ? 1 : 0;
}

}  // namespace nk
