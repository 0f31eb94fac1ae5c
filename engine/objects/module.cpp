// The object module's entries: the core record, the device refresh, the texture-freed
// notice and the object pass. Fog and light 0 at start are the light module's.
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/image/services.h"
#include "engine/objects/pipeline/passes.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"

namespace nk::objects {

namespace {

bool Constructor() {
    RemoveAllObjects();
    State& s = S();
    s.collision = CollisionState{};
    s.meshes.Clear();
    s.device = display::GetDevice();
    image::SetTextureFreedHandler(ForgetTexture);
    return true;
}

void Destructor() {
    RemoveAllObjects();
    ClearPools(S().manager.pools);
    S().meshes.Clear();
    image::SetTextureFreedHandler(nullptr);
    S().device = nullptr;
}

void SetErrorHandler(int* cell) { S().link.errorCell = cell; }

void PassCoreData(CoreData* core) { S().link.core = core; }

// The records stay through a device change; their buffers go with the old device and
// the meshes are placed again when next drawn.
void RefreshD3D(int mode) {
    State& s = S();
    if (mode == 0) {
        ClearPools(s.manager.pools);
        s.device = nullptr;
        return;
    }
    s.device = display::GetDevice();
}

}  // namespace

}  // namespace nk::objects

namespace nk {

void WireObjectsModule(EntryTable& t) {
    t.module[kModuleObjects] = {objects::Constructor, objects::Destructor, objects::SetErrorHandler,
                                objects::PassCoreData, objects::RefreshD3D};
    t.scene.StencilStart = objects::StencilStart;
    t.scene.Objects = objects::Update;
    t.scene.Transparency = objects::DrawTransparency;
    t.scene.StencilEnd = objects::StencilEnd;
    t.scene.LockedPass = objects::DrawLockedPass;
    t.scene.ObjectCollisionEnd = objects::ObjectCollisionEnd;
    t.scene.ObjectCollisionStart = objects::ObjectCollisionStart;
}

}  // namespace nk
