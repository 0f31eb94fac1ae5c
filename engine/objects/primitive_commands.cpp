// The commands that make objects from geometry built in code or taken from a limb.
#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/primitives.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"
#include "engine/objects/transform.h"

namespace nk::objects {

namespace {

constexpr int kSphereNotBuilt = 7029;

// What some primitives do after the set-up.
enum Extra : unsigned { kNone = 0, kCollision = 1, kUnculled = 2, kTurned = 4 };

// Makes the object with its named frame and lets `build` fill the mesh; a failed build
// leaves the object with its empty mesh, not set up.
template <typename Build>
void MakePrimitive(int number, const char* name, float cameraSize, unsigned extra, int failure,
                   Build build) {
    // Nothing is made when FreeObjectNumber refuses the number.
    if (!FreeObjectNumber(number)) return;
    ObjectRecord& o = NewObject(number, name);
    if (!build(*o.root->mesh)) {
        Error(failure);
        return;
    }
    SetUpObject(o, cameraSize);
    // Every primitive ends set up and textured through stage -1 before its extras are applied.
    TextureObjectStage(o, -1, 0);
    if (extra & kCollision) {
        // Boxes, pyramids, cylinders, planes and triangles get collision response 2 and have their
        // last hit reset.
        o.collisionResponse = 2;
        o.lastHit = 0;
    }
    if (extra & kUnculled)
        for (MeshRecord* m : o.meshes) m->culling = false;
    if (extra & kTurned) YRotateObject(number, 180);
}

// The source's scale and rotation, without its position or any glue.
math::Matrix ScaleRotation(const ObjectRecord& o) {
    // Either the free rotation matrix or the rotation built from the Euler angles is used. A
    // pivot, when set, multiplies in front of it, and the scaling goes in front of both.
    math::Matrix rotation = o.freeRotation ? o.freeMatrix : EulerRotation(o);
    if (o.pivot) rotation = o.pivotMatrix * rotation;
    return math::Scaling(o.scale.x, o.scale.y, o.scale.z) * rotation;
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

void MakeObjectSphere(int object, float size, int rings, int segments) {
    // Radius and camera size are both half the given size.
    MakePrimitive(object, "sphere", size / 2, kNone, kSphereNotBuilt, [&](MeshRecord& m) {
        return BuildSphere(m, true, {0, 0, 0}, size / 2, rings, segments, kFormatTextured,
                           0xFFFFFFFFu);
    });
}
// Uses 12 rings and 12 segments.
void MakeObjectSphere(int object, float size) { MakeObjectSphere(object, size, 12, 12); }

void MakeObjectBox(int object, float width, float height, float depth) {
    // The box is centred on the origin: from -half to half. Example: width 2 and height 4 give a
    // camera size of (2 + 4) / 4 = 1.5.
    const math::Vec3 half{width / 2, height / 2, depth / 2};
    MakePrimitive(object, "box", (width + height) / 4, kCollision, kObjectNotBuilt,
                  [&](MeshRecord& m) {
                      return BuildBox(m, true, {-half.x, -half.y, -half.z}, half, kFormatTextured,
                                      0xFFFFFFFFu);
                  });
}

void MakeObjectCube(int object, float size) { MakeObjectBox(object, size, size, size); }

void MakeObjectPyramid(int object, float size) {
    MakePrimitive(object, "pyramid", size / 2, kCollision, kObjectNotBuilt,
                  [&](MeshRecord& m) { return BuildPyramid(m, size); });
}

void MakeObjectCylinder(int object, float size) {
    MakePrimitive(object, "cylinder", size, kCollision, kObjectNotBuilt,
                  [&](MeshRecord& m) { return BuildCylinder(m, size); });
}

void MakeObjectCone(int object, float size) {
    MakePrimitive(object, "cone", size, kNone, kObjectNotBuilt,
                  [&](MeshRecord& m) { return BuildCone(m, size); });
}

void MakeObjectPlane(int object, float width, float height) {
    MakePrimitive(object, "plane", (width + height) / 4, kCollision | kUnculled | kTurned,
                  kObjectNotBuilt, [&](MeshRecord& m) { return BuildPlane(m, width, height); });
}

void MakeObjectPlane(int object, int size) {
    // The integer overload builds a square plane, with a camera size of half its side.
    MakePrimitive(object, "plane", float(size) / 2, kCollision | kUnculled | kTurned,
                  kObjectNotBuilt,
                  [&](MeshRecord& m) { return BuildPlane(m, float(size), float(size)); });
}

void MakeObjectTriangle(int object, float x1, float y1, float z1, float x2, float y2, float z2,
                        float x3, float y3, float z3) {
    // Uses the difference of the first two x coordinates as the camera size.
    MakePrimitive(object, "triangle", x2 - x1, kCollision | kUnculled, kObjectNotBuilt,
                  [&](MeshRecord& m) {
                      return BuildTriangle(m, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3});
                  });
}

void MakeObjectFromLimb(int object, int source, int limb) {
    if (!FreeObjectNumber(object)) return;
    ObjectRecord* from = FindObject(source, true);
    // A source that is missing, or whose owner cannot be resolved, makes nothing and raises no
    // error here.
    if (!from || !(from = OwnerOf(*from))) return;
    FrameRecord* frame = FindLimb(*from, limb);
    if (!frame) return;
    // Skinning and morphing are undone so that the copy is the mesh as loaded.
    for (MeshRecord* m : from->meshes)
        if (!m->backup.empty() && m->backup.size() == m->vertices.size()) {
            m->vertices = m->backup;
            m->verticesChanged = true;
        }
    // Takes the limb's own mesh, or else the source's first mesh.
    const MeshRecord* mesh = frame->mesh            ? frame->mesh.get()
                             : from->meshes.empty() ? nullptr
                                                    : from->meshes[0];
    if (!mesh) {
        Error(kNoLimb);
        return;
    }
    // Brings combined up to date before it is used.
    UpdateFrameMatrices(*from);
    // Bakes the limb's combined matrix and the source's scale and rotation into the copy. The
    // source's position is left out, so the new object starts at its own origin.
    const math::Matrix matrix = frame->combined * ScaleRotation(*from);
    ObjectRecord& o = NewObject(object, "limbmesh");
    MeshRecord& copy = *o.root->mesh;
    // A failed copy raises an error and leaves the new object with its empty mesh, not set up.
    if (!CopyMeshTransformed(copy, *mesh, matrix)) {
        Error(kObjectNotBuilt);
        return;
    }
    SetUpObject(o, -1);
    TextureObjectStage(o, -1, 0);
    // The source's stages, images made for it and cubes included: each copy is one more user.
    copy.textures = mesh->textures;
    HoldStageImages(copy);
}

}  // namespace nk
