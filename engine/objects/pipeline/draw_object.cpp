// Drawing an object: its world, its field of view, an instance's colour and alpha, then
// each limb's mesh at the object's level of detail.
#include "engine/camera/services.h"
#include "engine/objects/bounds.h"
#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"
#include "engine/objects/transform.h"

namespace nk::objects {

namespace {

using namespace render;

// Returns early when the value is already in force. A value of 0 means the camera's own field of
// view, so lastFieldOfView 0 always matches the absence of an override, which is the state EndPass
// restores.
void SetFieldOfView(ObjectManager& m, float fieldOfView) {
    if (fieldOfView == m.lastFieldOfView) return;
    m.lastFieldOfView = fieldOfView;
    if (fieldOfView == 0)
        camera::RestoreFieldOfView();
    else
        camera::SetDrawnFieldOfView(fieldOfView);
}

// An instance's colour and alpha reach stage 0 through the texture factor.
void SetInstanceOverrides(ObjectManager& m, const ObjectRecord& o, const ObjectRecord& source) {
    StateCache& c = m.cache;
    // This is the first texture stage of the first mesh, or null when the source has no meshes or
    // that mesh has no textures. The alpha override needs it and is skipped without it.
    const TextureStage* first = source.meshes.empty() || source.meshes[0]->textures.empty()
                                    ? nullptr
                                    : &source.meshes[0]->textures[0];
    if (o.instanceAlphaOn && first) {
        // Stage 0's alpha takes over the first stage's colour operation and colour argument, with
        // the texture factor standing in as the other argument. The factor therefore supplies
        // instanceAlpha.
        c.Stage(0, kTssAlphaOp, first->colourOp);
        c.Stage(0, kTssAlphaArg2, first->colourArg1);
        c.Stage(0, kTssAlphaArg1, kTaTFactor);
        c.Render(kRsTextureFactor, o.instanceAlpha);
        m.factorAsAlpha = true;
    }
    // This writes the same texture factor as the alpha override. When both overrides are on, the
    // colour is written last and is the value left in the factor.
    if (o.instanceColourOn) {
        c.Render(kRsTextureFactor, o.instanceColour);
        m.factorAsColour = true;
    }
}

}  // namespace

// Level 1 uses lodMesh[0]. Level 2 prefers lodMesh[1], then lodMesh[0]. Any other level, or a
// missing mesh, falls back to the base mesh, which may itself be null. Example: level 2 with only
// lodMesh[0] gives lodMesh[0].
MeshRecord* MeshAtLevel(const FrameRecord& f, int lod) {
    if (lod == 1 && f.lodMesh[0]) return f.lodMesh[0].get();
    if (lod == 2) {
        if (f.lodMesh[1]) return f.lodMesh[1].get();
        if (f.lodMesh[0]) return f.lodMesh[0].get();
    }
    return f.mesh.get();
}

void PrepareBuffers(ObjectManager& m) {
    Device* d = m.cache.Device();
    for (const ListedObject& l : m.visible) {
        ObjectRecord* source = l.object;
        // An instance whose source is no longer in the bank is skipped. Otherwise `source` now
        // points at the record whose frames hold the meshes.
        if (source->instanceSource && !(source = S().objects.Find(source->instanceSource)))
            continue;
        // A negative mode means unset. It takes the pools' mode the first time and then stays
        // fixed for that source.
        if (source->bufferMode < 0) source->bufferMode = m.pools.mode;
        for (FrameRecord* f : source->frames) {
            // The level used is the listed object's own, so each instance prepares the meshes it
            // will actually draw.
            if (MeshRecord* mesh = MeshAtLevel(*f, l.object->lod))
                PrepareMesh(d, m.pools, *mesh, source->bufferMode);
            const BoundMeshes bounds = ShownBounds(*l.object, *f);
            if (bounds.box) PrepareMesh(d, m.pools, *f->boundBox, source->bufferMode);
            if (bounds.sphere) PrepareMesh(d, m.pools, *f->boundSphere, source->bufferMode);
        }
    }
    // The unlock happens once, after all objects are prepared, so a pool buffer shared by many
    // meshes is locked only once.
    UnlockPools(m.pools);
}

void DrawObject(ObjectManager& m, ObjectRecord& o, int number) {
    // A glued object follows its target, which may have moved since.
    if (o.glueObject) Recompose(o);
    if (!o.visible || o.excluded || !o.drawable) return;
    const ObjectRecord* source = o.instanceSource ? S().objects.Find(o.instanceSource) : &o;
    if (!source) return;
    // The number is recorded only after the object passes the checks and its source is found.
    m.drawn.push_back(number);
    if (!o.lockedToScreen) SetFieldOfView(m, o.fieldOfView);
    if (o.instanceSource) SetInstanceOverrides(m, o, *source);
    for (size_t limb = 0; limb < source->frames.size(); ++limb) {
        const FrameRecord& f = *source->frames[limb];
        // Limb visibility applies only to instances. Limbs past the end of the vector are drawn.
        if (o.instanceSource && limb < o.limbVisibility.size() && !o.limbVisibility[limb]) continue;
        const MeshRecord* mesh = MeshAtLevel(f, o.lod);
        if (!mesh) continue;
        // The limb's combined matrix comes first, then the object's world.
        m.cache.World(f.combined * o.world);
        DrawMesh(m, *mesh);
        const BoundMeshes bounds = ShownBounds(o, f);
        for (const MeshRecord* b : {bounds.box, bounds.sphere})
            if (b) DrawMesh(m, *b);
    }
    // The next mesh sets stage 0 from its own stages again.
    m.factorAsColour = m.factorAsAlpha = false;
}

}  // namespace nk::objects
