// The rendering commands.
#include <algorithm>

#include "engine/objects/objects.h"
#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"

namespace nk {

using namespace objects;

// The stored pool mode runs opposite to the argument: 1 (shared) stores 0, and every other value,
// 0 included, stores 1.
void SetGlobalObjectCreation(int mode) { Manager().pools.mode = mode == 1 ? 0 : 1; }

// Replaces the object's volumes with one for each limb whose mesh yields one. When the bank mesh
// is found, limb 0 gets it and the other limbs get none. A mesh number of 0 or below, or one not
// in the bank, leaves each limb its own mesh. A range of 0 or below becomes 1000.
void SetShadowShadingOn(int object, int mesh, float range, int mode) {
    ObjectRecord* o = FindObject(object, false);
    if (!o || !StencilAvailable(S().device)) return;
    // Volumes built by a vertex program (mode 1) need the effects: every mode sweeps its
    // volumes on the processor for now.
    (void)mode;
    std::vector<ShadowVolume> volumes;
    const MeshRecord* given = mesh > 0 ? S().meshes.Find(mesh) : nullptr;
    for (size_t limb = 0; limb < o->frames.size(); ++limb) {
        const MeshRecord* m = given ? (limb == 0 ? given : nullptr) : o->frames[limb]->mesh.get();
        ShadowVolume v;
        v.limb = int(limb);
        v.range = range > 0 ? range : 1000;
        if (m && BuildShadowVolume(*m, v)) volumes.push_back(std::move(v));
    }
    o->shadowVolumes = std::move(volumes);
    o->shadowCaster = true;
    // Its shadow may be in view while it is not.
    o->scaledCullRadius = o->cullRadius + 3000;
    UpdateStencilMode();
}
void SetShadowShadingOn(int object) { SetShadowShadingOn(object, -1, -1, 0); }

void SetShadowShadingOff(int object) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    o->shadowVolumes.clear();
    o->shadowCaster = false;
    o->reflectionPlane = o->reflectionClip = false;
    UpdateStencilMode();
}

void SetShadowPosition(int light, float x, float y, float z) {
    ShadowSettings& s = Manager().shadows;
    // Any negative light is stored as -1, which makes the shadow come from the given point.
    s.light = light < 0 ? -1 : light;
    s.position = {x, y, z};
}

void SetReflectionShadingOn(int object) {
    ObjectRecord* o = FindObject(object, false);
    render::Device* d = S().device;
    if (!o || !StencilAvailable(d)) return;
    o->shadowVolumes.clear();
    o->shadowCaster = false;
    o->reflectionPlane = true;
    render::Caps caps{};
    // The flag records whether the device reports at least one user clip plane; a failed caps
    // query leaves it false.
    o->reflectionClip = render::Succeeded(d->GetDeviceCaps(&caps)) && caps.maxUserClipPlanes > 0;
    UpdateStencilMode();
}

void SetReflectionColor(int red, int green, int blue, int alpha) {
    // Each channel keeps only its low 8 bits, so red 300 packs as 44; alpha goes to the top byte.
    Manager().reflection.tint = uint32_t(alpha & 255) << 24 | uint32_t(red & 255) << 16 |
                                uint32_t(green & 255) << 8 | uint32_t(blue & 255);
}

void StencilPassesOn() {
    Manager().shadows.passes = true;
    UpdateStencilMode();
}
void StencilPassesOff() {
    Manager().shadows.passes = false;
    UpdateStencilMode();
}

void SetShadowColor(int red, int green, int blue, int strength) {
    ShadowSettings& s = Manager().shadows;
    s.colour = uint32_t(red & 255) << 16 | uint32_t(green & 255) << 8 | uint32_t(blue & 255);
    s.strength = uint32_t(strength & 255);
}

// Out-of-range counts are pulled in, e.g. 0 becomes 1 and 100 becomes 64.
void SetShadowLayers(int count) { Manager().shadows.layers = std::clamp(count, 1, 64); }

}  // namespace nk
