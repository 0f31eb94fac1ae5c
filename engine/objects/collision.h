// Object collision inside the module: each mesh's triangle tree, each object's shape in the
// world, the pairs, rays and sweeps between them, and the state the commands and the
// automatic pass keep. The geometry itself is the collision layer's.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/objects/records.h"
#include "engine/platform/collide/collide.h"

namespace nk::objects {

// The shape kinds, held in the object's collision response.
constexpr int kShapeSphere = 1, kShapeBox = 2, kShapePolygons = 3;

// A mesh's tree over its positions, in the mesh's space. Kept in the mesh record (so it goes
// with the mesh) and brought up to date when asked: refitted when the mesh's vertices were
// changed, rebuilt when its triangles are others.
struct MeshCollision {
    const MeshRecord* owner = nullptr;  // a copied record shares the pointer: not its tree
    uint32_t stamp = 0, vertexCount = 0, indexCount = 0, primitiveType = 0, drawPrimitives = 0;
    std::vector<math::Vec3> positions;
    std::vector<uint32_t> corners;
    collide::TriangleTree tree;
};
const collide::TriangleTree& MeshTree(MeshRecord& mesh);

// Calls visit(mesh, world) for each mesh of the object that is shown: its limbs' meshes (an
// instance's source's, less the limbs the instance hides) with their world matrices.
template <class Visit>
void ForEachShownMesh(const ObjectRecord& object, const ObjectRecord& source, Visit&& visit) {
    for (size_t limb = 0; limb < source.frames.size(); ++limb) {
        const FrameRecord& f = *source.frames[limb];
        if (!f.mesh || !f.mesh->visible) continue;
        if (object.instanceSource && limb < object.limbVisibility.size() &&
            !object.limbVisibility[limb])
            continue;
        visit(*f.mesh, f.combined * object.world);
    }
}

// An object's shape in the world now.
struct Collider {
    int number = 0;
    ObjectRecord* object = nullptr;
    const ObjectRecord* source = nullptr;  // the object itself, or an instance's source
    int kind = kShapeSphere;
    collide::Sphere sphere;
    collide::Box box;
    collide::Aabb bounds;  // around the whole shape
};
// False when the object has nothing to collide with (an instance whose source is gone).
bool MakeCollider(int number, ObjectRecord& object, Collider& out);
bool CollidersTouch(const Collider& a, const Collider& b);
// One slide step against the collider; the hit's tag becomes its number when it is nearer.
void SweepCollider(const Collider& c, const collide::SweepQuery& query, collide::SweepHit& hit);
// The first surface of the object's shown meshes along from..to: the fraction of the way.
bool RayObject(const ObjectRecord& object, math::Vec3 from, math::Vec3 to, float* t);

// A camera that the automatic pass keeps out of objects, as a sphere.
struct CameraProxy {
    float radius = 0;
    int response = 1;  // 0 step back, 1 slide
    math::Vec3 previous{0, 0, 0};
    bool started = false;
    int lastHit = 0;
    math::Vec3 correction{0, 0, 0};
};

struct CollisionState {
    bool global = true;
    std::map<int, CameraProxy> cameras;
    float pickDistance = 0;
    // ObjectHit's last answer for each (object, target) asked about.
    std::unordered_map<uint64_t, int> hitAnswers;
    // Kept from frame to frame, so the pass allocates nothing once they have grown.
    std::vector<Collider> colliders;
    std::vector<collide::Aabb> boxes;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::vector<std::vector<uint32_t>> partners;
    std::vector<math::Vec3> triangles;
    collide::SortAndSweep broadPhase;
};

// Entries of the frame: the automatic pass at its start, the previous places at its end.
void ObjectCollisionEnd();
void ObjectCollisionStart();
// The object is going: what collision keeps about it goes too.
void ForgetCollisionOf(int number);

}  // namespace nk::objects
