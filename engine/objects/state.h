// The object module's state: the object and mesh banks and what it keeps of the core.
#pragma once
#include <map>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/objects/collision.h"
#include "engine/objects/pipeline/manager.h"
#include "engine/objects/records.h"

namespace nk::objects {

constexpr size_t kMaxCallbacks = 25;

// Codes.
constexpr int kMeshRange = 7001, kObjectNotBuilt = 7002, kNoMesh = 7003, kObjectRange = 7006,
              kObjectExists = 7007, kNoObject = 7008, kNoFrames = 7018, kLimbRange = 7021,
              kNoLimb = 7023, kLimbNotNext = 7026, kLimbNotAdded = 7028, kNotNativeName = 7030,
              kLimbWithoutMesh = 7032, kFileMissing = 105, kFileExists = 106;

struct State {
    ModuleLink link;
    render::Device* device = nullptr;
    CheckedBank<ObjectRecord> objects{link, kObjectRange, kNoObject};  // creation order is
                                                                       // every pass's order
    CheckedBank<MeshRecord> meshes{link, kMeshRange, kNoMesh};
    MeshRecord* lockedMesh = nullptr;       // the mesh the vertex-data commands work on
    std::map<int, int> internalImageUsers;  // negative image: stages that use it
    ObjectManager manager;
    CollisionState collision;
};

State& S();

inline void Error(int code) { S().link.Error(code); }

// Validators: report and return null. Instances pass only where allowed.
ObjectRecord* FindObject(int number, bool instanceAllowed);
bool FreeObjectNumber(int number);  // in range and unused, else reported
MeshRecord* FindMesh(int number);

// A new object with one frame of this name carrying an empty mesh (not yet set up).
ObjectRecord& NewObject(int number, const char* frameName);
// Runs the set-up of a built object: frame and mesh lists, matrices, backups, bounds,
// transform defaults, the automatic camera (with this size, or the radius when below 0)
// unless told not to. An animation set without tracks is dropped.
bool SetUpObject(ObjectRecord& object, float cameraSize, bool placeCamera = true);
// Frame and mesh lists again after the tree changed.
void RebuildLists(ObjectRecord& object);
void ComputeObjectBounds(ObjectRecord& object);

// A mesh about to be freed: a vertex-data lock on it is released.
void ForgetMesh(const MeshRecord* mesh);
// The frame, its children and their meshes about to be freed: locks and own images let go.
void ForgetMeshesOf(FrameRecord& frame);
// The frame's level-of-detail meshes about to be freed: their own images let go.
void ReleaseLevelMeshes(FrameRecord& frame);

void RemoveObject(int number);
void RemoveAllObjects();

}  // namespace nk::objects
