// Appearance commands: per-mesh render flags, materials and colours, ghost, lock, depth,
// bias, field of view, camera mask, fading, alpha mapping and exclusion.
#include <algorithm>
#include <cmath>

#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

// For every mesh of an object (not an instance).
template <typename F>
void EachMesh(int object, F f) {
    // FindObject refuses instances here, so an instance number raises kNoObject and f never runs;
    // otherwise f runs once for each mesh in the object's list.
    if (ObjectRecord* o = FindObject(object, false))
        for (MeshRecord* m : o->meshes) f(*m);
}

// Unpacks 0xAARRGGBB into 0..1 floats in red, green, blue, alpha order: 0x80FF0000 gives {1, 0, 0,
// 128/255 ≈ 0.502}.
render::ColorValue Colour(uint32_t argb) {
    return {float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f,
            float(argb & 255) / 255.0f, float(argb >> 24) / 255.0f};
}

// Layered objects are drawn in a later pass (ghost, sorted transparency, no depth, locked).
void UpdateLayered(ObjectRecord& o) {
    // layered is derived from four object flags, so every command that changes one of them must
    // call this afterwards, or the object is drawn in the wrong pass.
    o.layered = o.ghost || o.sortedTransparency || o.noDepth || o.lockedToScreen;
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

// Only the value 1 turns culling, lighting, fog or ambient on. solid 0 means wireframe, and any
// nonzero transparency means transparent.
void SetObject(int object, int solid, int transparency, int cull, int filter, int light, int fog,
               int ambient) {
    EachMesh(object, [&](MeshRecord& m) {
        m.wireframe = !solid;
        m.transparency = transparency != 0;
        m.culling = cull == 1;
        // The filter is stored one higher, so 0 becomes 1 and 2 becomes 3. A negative filter, or a
        // mesh with no textures, leaves stage 0 as it was.
        if (filter >= 0 && !m.textures.empty())
            m.textures[0].magFilter = m.textures[0].minFilter = uint32_t(filter + 1);
        m.lighting = light == 1;
        m.fog = fog == 1;
        m.ambient = ambient == 1;
    });
}
// Sets the same three fields as the eight-argument form and leaves filtering, lighting, fog and
// ambient alone.
void SetObject(int object, int solid, int transparency, int cull) {
    EachMesh(object, [&](MeshRecord& m) {
        m.wireframe = !solid;
        m.transparency = transparency != 0;
        m.culling = cull == 1;
    });
}

void SetObjectWireframe(int object, int flag) {
    EachMesh(object, [&](MeshRecord& m) { m.wireframe = flag == 1; });
}

// Modes 1 to 6 turn transparency on, and any other value turns it off. Modes 4 and 6 add an
// alpha-test reference of 207, modes 2, 3, 5 and 6 sort the object, and mode 5 also gives it
// priority. Mode 6, for example, ends up transparent, alpha-tested, sorted and layered.
void SetObjectTransparency(int object, int mode) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    for (MeshRecord* m : o->meshes) {
        m->transparency = mode >= 1 && mode <= 6;
        m->alphaTestReference = mode == 4 || mode == 6 ? 207 : 0;
    }
    o->sortedTransparency = mode == 2 || mode == 3 || mode == 5 || mode == 6;
    o->transparencyPriority = mode == 5;
    UpdateLayered(*o);
}

// A mode of 0 or below turns culling off and leaves cullDirection as it was.
void SetObjectCull(int object, int mode) {
    EachMesh(object, [&](MeshRecord& m) {
        m.culling = mode > 0;
        if (mode > 0) m.cullDirection = uint32_t(mode);
    });
}

// A negative stage or filter does nothing. A mesh with fewer than stage + 1 textures is skipped
// without error, while the other meshes still change.
void SetObjectFilter(int object, int stage, int filter) {
    if (stage < 0 || filter < 0) return;
    EachMesh(object, [&](MeshRecord& m) {
        if (size_t(stage) < m.textures.size())
            m.textures[size_t(stage)].magFilter = m.textures[size_t(stage)].minFilter =
                uint32_t(filter + 1);
    });
}
void SetObjectFilter(int object, int filter) { SetObjectFilter(object, 0, filter); }

// Only 1 means on, so 2 or -1 turn lighting off.
void SetObjectLight(int object, int flag) {
    EachMesh(object, [&](MeshRecord& m) { m.lighting = flag == 1; });
}
void SetObjectFog(int object, int flag) {
    EachMesh(object, [&](MeshRecord& m) { m.fog = flag == 1; });
}
void SetObjectAmbient(int object, int flag) {
    EachMesh(object, [&](MeshRecord& m) { m.ambient = flag == 1; });
}

// Instances are allowed here, and the mask is kept on the instance's own record.
void SetObjectMask(int object, uint32_t mask) {
    if (ObjectRecord* o = FindObject(object, true)) o->cameraMask = mask;
}

// mode goes into each mesh unchecked, and the one-argument form passes 2. GhostObjectOff clears
// the flags but leaves ghostMode in the meshes.
void GhostObjectOn(int object, int mode) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    for (MeshRecord* m : o->meshes) m->ghost = true, m->ghostMode = uint32_t(mode);
    o->ghost = true;
    UpdateLayered(*o);
}
void GhostObjectOn(int object) { GhostObjectOn(object, 2); }
void GhostObjectOff(int object) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    for (MeshRecord* m : o->meshes) m->ghost = false;
    o->ghost = false;
    UpdateLayered(*o);
}

// Unlike the ghost and depth commands, locking accepts instances, so an instance can be layered on
// its own.
void LockObjectOn(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->lockedToScreen = true, UpdateLayered(*o);
}
void LockObjectOff(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->lockedToScreen = false, UpdateLayered(*o);
}

// noDepth is an object flag that moves the object into the layered pass. The Z read and Z write
// commands below change only per-mesh depth flags and leave layered untouched.
void DisableObjectZDepth(int object) {
    if (ObjectRecord* o = FindObject(object, false)) o->noDepth = true, UpdateLayered(*o);
}
void EnableObjectZDepth(int object) {
    if (ObjectRecord* o = FindObject(object, false)) o->noDepth = false, UpdateLayered(*o);
}
void DisableObjectZRead(int object) {
    EachMesh(object, [](MeshRecord& m) { m.depthTest = false; });
}
void EnableObjectZRead(int object) {
    EachMesh(object, [](MeshRecord& m) { m.depthTest = true; });
}
void DisableObjectZWrite(int object) {
    EachMesh(object, [](MeshRecord& m) { m.depthWrite = false; });
}
void EnableObjectZWrite(int object) {
    EachMesh(object, [](MeshRecord& m) { m.depthWrite = true; });
}

// Turning bias on stores both values on every mesh. DisableObjectBias clears only depthBiasOn, so
// the stored values stay.
void SetObjectBias(int object, float slopeBias, float bias) {
    EachMesh(object, [&](MeshRecord& m) {
        m.depthBiasOn = true;
        m.slopeBias = slopeBias;
        m.depthBias = bias;
    });
}
void DisableObjectBias(int object) {
    EachMesh(object, [](MeshRecord& m) { m.depthBiasOn = false; });
}

void SetObjectFOV(int object, float degrees) {
    if (ObjectRecord* o = FindObject(object, false)) o->fieldOfView = degrees;
}

// A negative limb sets every mesh. Otherwise limb indexes the frame list, and an index past the
// end or a frame without a mesh is ignored without error.
void SetObjectMipmapBias(int object, int limb, float bias) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    if (limb < 0) {
        for (MeshRecord* m : o->meshes) m->mipmapBias = bias;
    } else if (size_t(limb) < o->frames.size() && o->frames[size_t(limb)]->mesh) {
        o->frames[size_t(limb)]->mesh->mipmapBias = bias;
    }
}
void SetObjectMipmapBias(int object, float bias) { SetObjectMipmapBias(object, -1, bias); }

// On an instance, only the instance's own colour is stored and the source's meshes are left
// untouched. With toVertices 1, the colour goes into each vertex's diffuse word and the material
// is left alone; a mesh with no diffuse in its format, or whose computed size differs from
// vertexSize, is skipped. Any other toVertices value sets the material's diffuse instead.
void ColorObject(int object, uint32_t colour, int toVertices) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    if (o->instanceSource) {
        o->instanceColour = colour;
        o->instanceColourOn = true;
        return;
    }
    for (MeshRecord* m : o->meshes) {
        VertexLayout l;
        if (toVertices == 1) {
            if (ComputeVertexLayout(m->format, l) && l.hasDiffuse && l.bytes == m->vertexSize) {
                for (uint32_t i = 0; i < m->vertexCount; ++i) WriteWord(*m, i, l.diffuse, colour);
                m->verticesChanged = true;
            }
            continue;
        }
        m->material.diffuse = Colour(colour);
        m->ownMaterial = true;
    }
}
void ColorObject(int object, uint32_t colour) { ColorObject(object, colour, 0); }

// Each material setter changes one part of the material and sets ownMaterial, on real objects
// only.
void SetObjectAmbience(int object, uint32_t colour) {
    EachMesh(object, [&](MeshRecord& m) {
        m.material.ambient = Colour(colour);
        m.ownMaterial = true;
    });
}
void SetObjectSpecular(int object, uint32_t colour) {
    EachMesh(object, [&](MeshRecord& m) {
        m.material.specular = Colour(colour);
        m.ownMaterial = true;
    });
}
void SetObjectEmissive(int object, uint32_t colour) {
    EachMesh(object, [&](MeshRecord& m) {
        m.material.emissive = Colour(colour);
        m.ownMaterial = true;
    });
}
void SetObjectSpecularPower(int object, float power) {
    EachMesh(object, [&](MeshRecord& m) {
        m.material.power = power;
        m.ownMaterial = true;
    });
}

// percent / 100 becomes a grey with alpha 1 for diffuse and ambient, so 50 gives {0.5, 0.5, 0.5,
// 1}. Nothing clamps the value, so 150 gives 1.5. Specular and emissive are zeroed.
void FadeObject(int object, float percent) {
    float p = percent / 100;
    EachMesh(object, [&](MeshRecord& m) {
        m.material.diffuse = m.material.ambient = {p, p, p, 1};
        m.material.specular = m.material.emissive = {0, 0, 0, 0};
        m.ownMaterial = true;
    });
}

// NaN counts as 0, and other values are clamped to 0..100 and then scaled to a byte in the top
// eight bits: 50 gives 127.5, truncated to 127, which makes 0x7F000000. Instances store this value
// and become sorted and layered; for real objects, sorting is not touched.
void SetAlphaMappingOn(int object, float percent) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    float clamped = std::clamp(std::isnan(percent) ? 0.0f : percent, 0.0f, 100.0f);
    uint32_t factor = uint32_t(clamped / 100 * 255) << 24;
    if (o->instanceSource) {
        o->instanceAlpha = factor;
        o->instanceAlphaOn = true;
        o->sortedTransparency = true;
        UpdateLayered(*o);
        return;
    }
    for (MeshRecord* m : o->meshes) {
        // This tests the unclamped percent: 100 or more, or NaN, turns the factor off, while -20
        // turns it on with a factor of 0.
        m->alphaFactorOn = percent < 100;
        m->alphaFactor = factor;
    }
}

void ExcludeObjectOn(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->excluded = true;
}
// Clearing exclusion on an instance also clears it on the instance's source, whereas turning
// exclusion on touches only the record named.
void ExcludeObjectOff(int object) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    o->excluded = false;
    if (o->instanceSource)
        if (ObjectRecord* source = S().objects.Find(o->instanceSource)) source->excluded = false;
}

}  // namespace nk
