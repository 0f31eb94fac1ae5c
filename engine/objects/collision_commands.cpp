// The collision commands: shapes, switches, the automatic responses, the pair tests, rays
// and picking, and the services other modules take.
#include <cmath>
#include <limits>

#include "engine/camera/services.h"
#include "engine/objects/collision.h"
#include "engine/objects/limbs.h"
#include "engine/objects/objects.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"

namespace nk::objects {

using math::Vec3;

namespace {

// True only when every value is finite; an empty list also gives true.
bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The kind is stored as given; MakeCollider clamps it into the sphere..polygons range when a
// collider is built.
void SetShape(int object, int kind) {
    if (ObjectRecord* o = FindObject(object, true)) o->collisionResponse = kind;
}

// What ObjectCollision answers: target > 0, 1 when they touch; target 0, the first object
// (in creation order) this one touches. Objects with collision off touch nothing.
int Touching(int object, int target) {
    State& s = S();
    ObjectRecord* o = FindObject(object, true);
    if (!o) return 0;
    // A target that FindObject does not find answers 0 here, before any collider is built.
    if (target != 0 && !FindObject(target, true)) return 0;
    // With collision off globally or for this object, the answer is 0 even when the shapes
    // overlap.
    if (!s.collision.global || !o->autoCollision) return 0;
    Collider mine;
    // An instance whose source is gone cannot be shaped and touches nothing.
    if (!MakeCollider(object, *o, mine)) return 0;
    auto touches = [&](int n, ObjectRecord& other) {
        // An object never touches itself. A named target with collision off gives 0.
        if (n == object || !other.autoCollision) return false;
        Collider theirs;
        return MakeCollider(n, other, theirs) && CollidersTouch(mine, theirs);
    };
    if (target != 0) return touches(target, *s.objects.Find(target)) ? 1 : 0;
    // The first toucher met in s.objects' iteration is returned, so when several touch, only one
    // number is reported.
    for (auto& [n, other] : s.objects)
        if (touches(n, *other)) return n;
    return 0;
}

// The object goes in the high 32 bits and the target in the low 32, each through uint32_t so
// negative numbers keep their bits. For example, (3, 7) gives 0x0000000300000007.
// ForgetCollisionOf splits keys back the same way.
uint64_t PairKey(int object, int target) {
    return uint64_t(uint32_t(object)) << 32 | uint32_t(target);
}

}  // namespace

// First and last both 0 means every object; otherwise numbers from first to last, inclusive.
// Hidden, excluded or undrawable objects are skipped. On a miss, hit is left untouched.
bool RayAgainstObjects(Vec3 from, Vec3 to, int first, int last, ObjectRayHit* hit) {
    bool found = false;
    float best = std::numeric_limits<float>::infinity();
    const bool all = first == 0 && last == 0;
    for (auto& [n, o] : S().objects) {
        if (!all && (n < first || n > last)) continue;
        if (!o->visible || o->excluded || !o->drawable) continue;
        float t;
        // Every RayObject fraction is measured along the same from..to, so they compare directly
        // across objects. The strict < keeps the first object met on a tie.
        if (RayObject(*o, from, to, &t) && t < best) {
            best = t;
            hit->object = n;
            found = true;
        }
    }
    if (found) {
        hit->point = math::Lerp(from, to, best);
        hit->distance = math::Length(hit->point - from);
    }
    return found;
}

// Counts triangles touching the box in the object's own space: limb matrices only, without the
// object's world matrix. An instance counts its source's limbs, including limbs the instance
// hides.
int TrianglesInBox(int object, Vec3 min, Vec3 max) {
    ObjectRecord* o = S().objects.Find(object);
    const ObjectRecord* source = o && o->instanceSource ? S().objects.Find(o->instanceSource) : o;
    if (!source) return 0;
    // The two corners may be given in any order.
    const collide::Aabb box{math::Minimize(min, max), math::Maximize(min, max)};
    int count = 0;
    // In the object's own space: each limb's mesh placed by its limb only.
    for (const FrameRecord* f : source->frames) {
        if (!f->mesh || !f->mesh->visible) continue;
        const collide::TriangleTree& tree = MeshTree(*f->mesh);
        math::Matrix inverse;
        // Limbs with an empty tree or a matrix that cannot be inverted add nothing.
        if (tree.Empty() || !math::Inverse(f->combined, &inverse)) continue;
        // When the limb matrix is the identity, the tree's space is the box's space, so the tree
        // counts directly.
        if (math::IsIdentity(f->combined)) {
            count += tree.CountInBox(box);
            continue;
        }
        const collide::Box solid =
            collide::BoxFromBounds(box.min, box.max, math::Matrix::Identity());
        // Candidates are found with the box taken into mesh space. Each one is then moved out to
        // object space and tested exactly against the unrotated solid box.
        tree.VisitBox(collide::TransformBox(box, inverse), [&](Vec3 a, Vec3 b, Vec3 c, uint32_t) {
            // The bool result adds 0 or 1 per triangle.
            count += collide::TriangleBoxTouch(math::TransformCoord(a, f->combined),
                                               math::TransformCoord(b, f->combined),
                                               math::TransformCoord(c, f->combined), solid);
        });
    }
    return count;
}

// Splits the object's bounds into cells³ equal cells and counts those holding at least one
// triangle. Counts outside 1..64 answer 0, so there are at most 262,144 TrianglesInBox calls, each
// walking every limb.
int GridCellsHit(int object, int cells) {
    ObjectRecord* o = S().objects.Find(object);
    if (!o || cells < 1 || cells > 64) return 0;
    const Vec3 lo = o->boundsMin, size = o->boundsMax - o->boundsMin;
    int hit = 0;
    for (int x = 0; x < cells; ++x)
        for (int y = 0; y < cells; ++y)
            for (int z = 0; z < cells; ++z) {
                // Example: with bounds x from 0 to 4 and cells 2, cell x=1 spans 2..4. The float
                // product is taken before dividing, so no integer truncation occurs.
                const Vec3 a =
                    lo + Vec3{size.x * x / cells, size.y * y / cells, size.z * z / cells};
                const Vec3 b = lo + Vec3{size.x * (x + 1) / cells, size.y * (y + 1) / cells,
                                         size.z * (z + 1) / cells};
                hit += TrianglesInBox(object, a, b) > 0;
            }
    return hit;
}

// Returns false, leaving both outputs untouched, when the camera has no proxy.
bool CameraCollisionProxy(int camera, Vec3* previous, float* radius) {
    auto it = S().collision.cameras.find(camera);
    if (it == S().collision.cameras.end()) return false;
    *previous = it->second.previous;
    *radius = it->second.radius;
    return true;
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

void SetObjectCollisionOn(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->autoCollision = true;
}
void SetObjectCollisionOff(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->autoCollision = false;
}
// These only pick the kind; the shape itself is built from it each time a collider is made.
void SetObjectCollisionToSpheres(int object) { SetShape(object, kShapeSphere); }
void SetObjectCollisionToBoxes(int object) { SetShape(object, kShapeBox); }
void SetObjectCollisionToPolygons(int object) { SetShape(object, kShapePolygons); }

// Any non-finite coordinate leaves the object unchanged. A nonzero turnsWithObject makes the box
// follow the whole world matrix; otherwise MakeCollider moves it by the position only. The shape
// also becomes a box.
void MakeObjectCollisionBox(int object, float x1, float y1, float z1, float x2, float y2, float z2,
                            int turnsWithObject) {
    ObjectRecord* o = FindObject(object, true);
    if (!o || !Finite({x1, y1, z1, x2, y2, z2})) return;
    o->fixedBoxMin = math::Minimize(Vec3{x1, y1, z1}, Vec3{x2, y2, z2});
    o->fixedBoxMax = math::Maximize(Vec3{x1, y1, z1}, Vec3{x2, y2, z2});
    o->fixedBoxTurns = turnsWithObject != 0;
    o->fixedCollisionBox = true;
    o->collisionResponse = kShapeBox;
}
// Only the flag is cleared; the shape stays a box, which MakeCollider then builds from the
// source's bounds.
void DeleteObjectCollisionBox(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->fixedCollisionBox = false;
}

// Touching and the automatic pass both check this flag first.
void SetGlobalCollisionOn() { S().collision.global = true; }
void SetGlobalCollisionOff() { S().collision.global = false; }

void AutomaticObjectCollision(int object, float radius, int response) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    // A non-finite or non-positive radius stores 0, which the automatic pass treats as nothing to
    // sweep.
    o->automaticRadius = std::isfinite(radius) && radius > 0 ? radius : 0;
    // 0 means step back; any other value slides.
    o->automaticResponse = response == 0 ? 0 : 1;
}

void AutomaticCameraCollision(int camera, float radius, int response) {
    auto& cameras = S().collision.cameras;
    // An unusable radius or a missing camera removes any existing proxy instead of storing one.
    if (!std::isfinite(radius) || radius <= 0 || !camera::CameraRecord(camera)) {
        cameras.erase(camera);  // no proxy
        return;
    }
    CameraProxy& proxy = cameras[camera];
    proxy.radius = radius;
    proxy.response = response == 0 ? 0 : 1;
    // Starting previous at the current position makes the first sweep start from where the camera
    // is now.
    proxy.previous = camera::Position(camera);
    proxy.started = true;
}

int ObjectCollision(int object, int target) { return Touching(object, target); }

// Reports the number only on the call where the pair starts touching. Example: answers 0, 5, 5, 0,
// 5 over frames report 0, 5, 0, 0, 5. Each (object, target) key keeps its own memory, and a change
// from 5 to 8 reports 0.
int ObjectHit(int object, int target) {
    const int now = Touching(object, target);
    // A missing object answers 0 without recording anything.
    if (!S().objects.Find(object)) return 0;
    int& last = S().collision.hitAnswers[PairKey(object, target)];
    const int reported = now != 0 && last == 0 ? now : 0;
    last = now;
    return reported;
}

// The distance from the start to the first surface equals length times fraction. Example:
// (0,0,0)..(0,0,10) with t 0.25 gives 2.5. A miss also gives 0.
float IntersectObject(int object, float x1, float y1, float z1, float x2, float y2, float z2) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return 0;
    const Vec3 from{x1, y1, z1}, to{x2, y2, z2};
    float t;
    if (!RayObject(*o, from, to, &t)) return 0;
    return math::Length(to - from) * t;
}

// Tests one limb's mesh in world space (limb matrix times object world), regardless of the mesh's
// or limb's visibility.
float IntersectLimb(int object, int limb, float x1, float y1, float z1, float x2, float y2,
                    float z2) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return 0;
    ObjectRecord* owner = OwnerOf(*o);
    FrameRecord* f = owner ? FindLimb(*owner, limb) : nullptr;
    if (!f || !f->mesh) return 0;
    const collide::TriangleTree& tree = MeshTree(*f->mesh);
    const math::Matrix world = f->combined * o->world;
    math::Matrix inverse;
    if (tree.Empty() || !math::Inverse(world, &inverse)) return 0;
    const Vec3 from{x1, y1, z1}, to{x2, y2, z2};
    const Vec3 a = math::TransformCoord(from, inverse), b = math::TransformCoord(to, inverse);
    collide::RayHit hit;
    // The limit of 1 keeps only hits within the segment, and the fraction carries back unchanged
    // to world length.
    if (!tree.Ray(a, b - a, 1, &hit)) return 0;
    return math::Length(to - from) * hit.t;
}

int PickObject(int x, int y, int first, int last) {
    State& s = S();
    // Reset first, so every failed pick leaves 0 for GetPickDistance.
    s.collision.pickDistance = 0;
    const int c = camera::CurrentNumber();
    if (!camera::CameraRecord(c)) return 0;
    const math::Viewport viewport = camera::ViewportOf(c);
    const math::Matrix view = camera::ViewMatrix(c), projection = camera::ProjectionMatrix(c);
    Vec3 near, far;
    const math::Matrix identity = math::Matrix::Identity();
    // Unprojecting the screen point at depths 0 and 1 gives the world-space near and far ends of
    // the pick ray; the identity world keeps them in world space.
    if (!math::Unproject({float(x), float(y), 0}, viewport, projection, view, identity, &near) ||
        !math::Unproject({float(x), float(y), 1}, viewport, projection, view, identity, &far))
        return 0;
    ObjectRayHit hit;
    if (!RayAgainstObjects(near, far, first, last, &hit)) return 0;
    // Measured from the camera position, not from the near end of the ray.
    s.collision.pickDistance = math::Length(hit.point - camera::Position(c));
    return hit.object;
}

float GetPickDistance() { return S().collision.pickDistance; }

// The automatic pass sets this to the resolved place minus the moved-to position, so it is 0 after
// a sweep that hit nothing. Objects that were not swept keep their last value.
float GetObjectCollisionX(int object) {
    ObjectRecord* o = FindObject(object, true);
    return o ? o->collisionCorrection.x : 0;
}
float GetObjectCollisionY(int object) {
    ObjectRecord* o = FindObject(object, true);
    return o ? o->collisionCorrection.y : 0;
}
float GetObjectCollisionZ(int object) {
    ObjectRecord* o = FindObject(object, true);
    return o ? o->collisionCorrection.z : 0;
}

}  // namespace nk
