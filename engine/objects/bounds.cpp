/*
 * Keeps a wireframe box and sphere on a frame for drawing its bounds. MakeBoundMeshes builds them
 * once, RefitBoundMeshes rewrites them in place after the mesh's bounds change, and ShownBounds
 * hands them out while the object-wide or per-frame flag is set. The commands resolve an instance
 * to the object that owns its frames, but keep showBounds on the record that was named.
 */
#include "engine/objects/bounds.h"

#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/primitives.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

// Scales the bounds corners about the origin, not about the centre, so a boundsMax.x of 2 becomes
// 2.02.
constexpr float kMargin = 1.01f;

// Both builders into the frame's bound meshes: new storage when `create`, else in place.
void Fit(FrameRecord& f, bool create) {
    // Both bound meshes must already exist; each caller checks this first.
    const MeshRecord& m = *f.mesh;
    const math::Vec3 lo{m.boundsMin.x * kMargin, m.boundsMin.y * kMargin, m.boundsMin.z * kMargin};
    const math::Vec3 hi{m.boundsMax.x * kMargin, m.boundsMax.y * kMargin, m.boundsMax.z * kMargin};
    BuildBox(*f.boundBox, create, lo, hi, kFormatPosition, 0);
    BuildSphere(*f.boundSphere, create, m.centre, m.radius * kMargin, 5, 8, kFormatPosition, 0);
    for (MeshRecord* b : {f.boundBox.get(), f.boundSphere.get()}) {
        b->culling = false, b->lighting = false, b->wireframe = true;
        b->verticesChanged = true;
        ComputeMeshBounds(*b);
    }
}

}  // namespace

void MakeBoundMeshes(FrameRecord& f) {
    if (!f.mesh || f.boundBox) return;
    f.boundBox = std::make_unique<MeshRecord>();
    f.boundSphere = std::make_unique<MeshRecord>();
    Fit(f, true);
}

void RefitBoundMeshes(FrameRecord& f) {
    if (f.mesh && f.boundBox && f.boundSphere) Fit(f, false);
}

BoundMeshes ShownBounds(const ObjectRecord& o, const FrameRecord& f) {
    // Returns a null pair unless the frame has bound meshes and either flag is on.
    if (!f.mesh || !f.boundBox || !(o.showBounds || f.mesh->showFrameBounds)) return {};
    return {f.boundBox.get(), f.boundSphere.get()};
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

void ShowObjectBounds(int object, int limb) {
    ObjectRecord* o = FindObject(object, true);
    ObjectRecord* owner = o ? OwnerOf(*o) : nullptr;
    if (!owner) return;
    FrameRecord* f = FindLimb(*owner, limb);
    if (!f || !f->mesh) return;
    MakeBoundMeshes(*f);
    f->mesh->showFrameBounds = true;
}

// The bound meshes are made on every frame of the owner, while the flag is set on o itself.
void ShowObjectBounds(int object) {
    ObjectRecord* o = FindObject(object, true);
    ObjectRecord* owner = o ? OwnerOf(*o) : nullptr;
    if (!owner) return;
    for (FrameRecord* f : owner->frames) MakeBoundMeshes(*f);
    o->showBounds = true;
}

void HideObjectBounds(int object) {
    ObjectRecord* o = FindObject(object, true);
    ObjectRecord* owner = o ? OwnerOf(*o) : nullptr;
    if (!owner) return;
    o->showBounds = false;
    for (MeshRecord* m : owner->meshes) m->showFrameBounds = false;
}

}  // namespace nk
