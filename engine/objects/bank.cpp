// The object and mesh banks: validation, set-up of a built object, making, instancing and
// deleting objects.
#include <algorithm>
#include <cmath>

#include "engine/camera/services.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"
#include "engine/objects/transform.h"

namespace nk::objects {

// A function-local static, built on the first call and shared by every objects file through S().
State& S() {
    static State state;
    return state;
}

// When instanceAllowed is false, an instance raises kNoObject and gives null; otherwise Lookup's
// result is returned as it is.
ObjectRecord* FindObject(int number, bool instanceAllowed) {
    ObjectRecord* o = S().objects.Lookup(number);
    if (o && !instanceAllowed && o->instanceSource) {
        Error(kNoObject);
        return nullptr;
    }
    return o;
}

// True only for an in-range number that is not yet in use; a taken number raises kObjectExists.
bool FreeObjectNumber(int number) {
    if (!S().objects.InRange(number)) return false;
    if (S().objects.Exists(number)) {
        Error(kObjectExists);
        return false;
    }
    return true;
}

MeshRecord* FindMesh(int number) { return S().meshes.Lookup(number); }

// RebuildLists must come first, because every later step reads the frame and mesh lists it fills;
// with no frames, the function returns false and changes nothing else. Vertices are backed up only
// while the backup is empty, so a second set-up keeps the first copy. A negative cameraSize frames
// the camera by the object's radius.
bool SetUpObject(ObjectRecord& o, float cameraSize, bool placeCamera) {
    RebuildLists(o);
    if (o.frames.empty()) return false;
    if (o.animation && o.animation->tracks.empty()) o.animation.reset();
    UpdateFrameMatrices(o);
    for (MeshRecord* m : o.meshes)
        if (m->backup.empty()) m->backup = m->vertices;
    o.position = o.rotation = {0, 0, 0};
    o.scale = {1, 1, 1};
    o.collisionResponse = 1;
    ComputeObjectBounds(o);
    Recompose(o);
    if (placeCamera) camera::PlaceForObject(o.centre, cameraSize < 0 ? o.radius : cameraSize);
    o.drawable = true;
    return true;
}

// The caller must already have checked that the number is free. The new root frame carries an
// empty mesh, and the returned reference points at the record now held by the bank.
ObjectRecord& NewObject(int number, const char* frameName) {
    auto o = std::make_unique<ObjectRecord>();
    o->root = std::make_unique<FrameRecord>();
    o->root->name = frameName;
    o->root->mesh = std::make_unique<MeshRecord>();
    ObjectRecord& made = S().objects.Add(number, std::move(o));
    RebuildLists(made);
    return made;
}

// Clears the locked-mesh pointer when it names this mesh, so the pointer does not outlive the
// mesh.
void ForgetMesh(const MeshRecord* mesh) {
    if (mesh && S().lockedMesh == mesh) S().lockedMesh = nullptr;
}

// Recurses through the frame's children and each child's sibling chain, so the whole subtree is
// covered.
void ForgetMeshesOf(FrameRecord& frame) {
    if (frame.mesh) {
        ForgetMesh(frame.mesh.get());
        ReleaseStageImages(*frame.mesh);
    }
    ReleaseLevelMeshes(frame);
    for (FrameRecord* c = frame.child.get(); c; c = c->sibling.get()) ForgetMeshesOf(*c);
}

// The deleting flag makes a nested call for the same number return at once. Callbacks run on a
// copy of the list, before anything is released. After that, an instance lowers its source's
// count, while a source first removes all of its instances.
void RemoveObject(int number) {
    State& s = S();
    ObjectRecord* o = s.objects.Find(number);
    if (!o || o->deleting) return;
    // A callback may delete the object itself, or others: it is marked so that it is left
    // alone until its callbacks are done, and looked up again afterwards.
    o->deleting = true;
    std::vector<DeleteCallback> callbacks = o->callbacks;
    for (const DeleteCallback& c : callbacks) c.function(number, c.user);
    if (o->instanceSource) {
        if (ObjectRecord* source = s.objects.Find(o->instanceSource)) --source->instances;
    } else {
        // Instances of it go first (their callbacks may make more: look again until none).
        std::vector<int> instances;
        // The count and the bank can fall out of step, so the loop also stops when a scan finds no
        // instance left.
        while (o->instances > 0) {
            instances.clear();
            for (auto& [n, other] : s.objects)
                if (other->instanceSource == number && !other->deleting) instances.push_back(n);
            if (instances.empty()) break;
            for (int n : instances)  // unless a callback already replaced it
                if (ObjectRecord* i = s.objects.Find(n); i && i->instanceSource == number)
                    RemoveObject(n);
        }
    }
    for (MeshRecord* m : o->meshes) {
        ForgetMesh(m);
        ReleaseStageImages(*m);
    }
    for (FrameRecord* f : o->frames) ReleaseLevelMeshes(*f);
    ForgetGlueTo(*o, number);
    if (o->glueObject) SetGlue(*o, 0, 0, false);
    ForgetCollisionOf(number);
    s.objects.Remove(number);
}

// deleting is cleared first because RemoveObject ignores a marked object, and otherwise this loop
// would never end.
void RemoveAllObjects() {
    while (!S().objects.Empty()) {
        int number = S().objects.begin()->first;
        S().objects.Find(number)->deleting = false;
        RemoveObject(number);
    }
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

// The mesh must exist and the number must be free. If set-up finds no frames, the object is taken
// out again and kNoFrames is raised; on success, image goes to TextureObjectStage with stage -1.
void MakeObject(int object, int mesh, int image) {
    MeshRecord* source = FindMesh(mesh);
    if (!source || !FreeObjectNumber(object)) return;
    ObjectRecord& o = NewObject(object, "mesh");
    if (!CopyMeshTransformed(*o.root->mesh, *source)) {
        Error(kObjectNotBuilt);
        return;
    }
    if (!SetUpObject(o, -1)) {
        S().objects.Remove(object);
        Error(kNoFrames);
        return;
    }
    TextureObjectStage(o, -1, image);
}

// Rebuilds an existing, non-instance object in place. The meshes of the old root and its siblings
// are forgotten first, then a fresh root with an empty mesh is made. Drawing uses a triangle list,
// so 12 indices give 4 primitives and 10 give 3. The collisionResponse of 2 overrides the 1 that
// SetUpObject sets.
void MakeObjectFromFormat(int object, uint32_t format, int vertexCount, int indexCount) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    if (o->root) ForgetMeshesOf(*o->root);
    for (FrameRecord* sibling = o->root ? o->root->sibling.get() : nullptr; sibling;
         sibling = sibling->sibling.get())
        ForgetMeshesOf(*sibling);
    o->root = std::make_unique<FrameRecord>();
    o->root->mesh = std::make_unique<MeshRecord>();
    MeshRecord& m = *o->root->mesh;
    RebuildLists(*o);
    if (vertexCount < 0 || indexCount < 0 ||
        !CreateMesh(m, format, uint32_t(vertexCount), uint32_t(indexCount))) {
        Error(kObjectNotBuilt);
        return;
    }
    m.primitiveType = render::kTriangleList;
    m.drawVertexCount = uint32_t(vertexCount);
    m.drawPrimitiveCount = uint32_t(indexCount) / 3;
    SetUpObject(*o, 100);
    o->collisionResponse = 2;
    o->lastHit = 0;
}

// A source that is itself an instance is followed to its real source, so chains of instances never
// form. The instance copies bounds, radii and pivot, shows every limb (255 each), and raises the
// source count that RemoveObject relies on.
void InstanceObject(int object, int source) {
    if (!FreeObjectNumber(object)) return;
    ObjectRecord* from = FindObject(source, true);
    if (!from) return;
    // An instance of an instance draws the same source.
    int sourceNumber = from->instanceSource ? from->instanceSource : source;
    from = S().objects.Find(sourceNumber);
    auto o = std::make_unique<ObjectRecord>();
    o->instanceSource = sourceNumber;
    ++from->instances;
    o->boundsMin = from->boundsMin, o->boundsMax = from->boundsMax, o->centre = from->centre;
    o->radius = from->radius, o->scaledRadius = from->radius;
    o->cullRadius = from->cullRadius, o->scaledCullRadius = from->cullRadius;
    o->pivot = from->pivot, o->pivotMatrix = from->pivotMatrix;
    o->limbVisibility.assign(from->frames.size(), 255);
    o->drawable = true;
    Recompose(*o);
    S().objects.Add(object, std::move(o));
}

void DeleteObject(int object) { RemoveObject(object); }

// Numbers are gathered first because each removal, and its callbacks, change the bank being
// walked. A first of 0 does nothing.
void DeleteObjects(int first, int last) {
    if (first == 0 || last < first) return;
    std::vector<int> numbers;
    for (auto& [n, o] : S().objects)
        if (n >= first && n <= last) numbers.push_back(n);
    for (int n : numbers) RemoveObject(n);
}

int ObjectExist(int object) {
    return S().objects.InRange(object) && S().objects.Exists(object) ? 1 : 0;
}

// Instances are accepted. A null callback is ignored, and callbacks beyond kMaxCallbacks are
// dropped without error.
void SetObjectDeleteCallback(int object, void (*callback)(int object, int user), int user) {
    ObjectRecord* o = FindObject(object, true);
    if (!o || !callback) return;
    if (o->callbacks.size() < kMaxCallbacks) o->callbacks.push_back({callback, user});
}

int MeshExist(int mesh) { return ValidNumber(mesh) && S().meshes.Exists(mesh) ? 1 : 0; }

// The locked-mesh pointer is forgotten before the record is removed.
void DeleteMesh(int mesh) {
    if (const MeshRecord* m = FindMesh(mesh)) {
        ForgetMesh(m);
        S().meshes.Remove(mesh);
    }
}

}  // namespace nk
