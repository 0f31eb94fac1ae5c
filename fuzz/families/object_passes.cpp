// The object passes under any order of commands: bytes become flag, transparency, ghost,
// lock, level-of-detail, shadow, reflection, buffer-mode, limb and delete commands between frames
// on a 64 x 64 device. Nothing may crash, keep a freed object or leak.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/objects/objects.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "fuzz/harness/commands.h"
#include "fuzz/harness/targets.h"

namespace {

constexpr float kNumbers[] = {0,
                              -1,
                              1,
                              2,
                              3,
                              6,
                              7,
                              100,
                              22000001.0f,
                              65536,
                              1e30f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              0.5f,
                              90,
                              -45};

struct Reader : nk::fuzz::CommandBytes {
    Reader(std::span<const uint8_t> data) : CommandBytes(data, kNumbers) {}
    int Small() { return Byte() % 8 - 1; }  // -1 to 6: objects, meshes, modes, limbs
};

// Meshes 1 (a quad) and 2 (a fan of four triangles) in the bank.
void MakeMeshes() {
    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    const V quad[6] = {{-1, 1, 0, 0, 0, -1, 0, 0},  {1, 1, 0, 0, 0, -1, 1, 0},
                       {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0},
                       {1, -1, 0, 0, 0, -1, 1, 1},  {-1, -1, 0, 0, 0, -1, 0, 1}};
    nk::objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(quad), sizeof quad);
    nk::objects::MeshFromTriangles(2, 0x112, reinterpret_cast<const uint8_t*>(quad), sizeof quad);
    if (nk::objects::MeshRecord* m = nk::objects::S().meshes.Find(2))
        m->primitiveType = 6, m->drawPrimitiveCount = 4;  // a fan over the same corners
}

// Levels of detail straight on the records, as the model loaders set them up.
void SetLevels(int object, float near, float far) {
    nk::objects::ObjectRecord* o = nk::objects::S().objects.Find(object);
    const nk::objects::MeshRecord* m = nk::objects::S().meshes.Find(2);
    if (!o || !m || o->frames.empty()) return;
    o->hasLevelsOfDetail = true;
    o->lodDistance[0] = near, o->lodDistance[1] = far;
    o->frames[0]->lodMesh[0] = std::make_unique<nk::objects::MeshRecord>(*m);
}

void Run(Reader& r) {
    using namespace nk;
    int o = r.Small(), n = r.Small();
    float a = r.Number(), b = r.Number();
    switch (r.Byte() % 35) {
        case 0: MakeObject(o, n, 0); break;
        case 1: DeleteObject(o); break;
        case 2: InstanceObject(o, n); break;
        case 3: PositionObject(o, a, b, r.Number()); break;
        case 4: SetObjectWireframe(o, n); break;
        case 5: SetObjectTransparency(o, n); break;
        case 6: SetObjectCull(o, n); break;
        case 7: GhostObjectOn(o, n); break;
        case 8: GhostObjectOff(o); break;
        case 9: LockObjectOn(o); break;
        case 10: LockObjectOff(o); break;
        case 11: DisableObjectZDepth(o); break;
        case 12: SetObjectFOV(o, a); break;
        case 13: SetLevels(o, a, b); break;
        case 14: SetShadowShadingOn(o, n, a, r.Small()); break;
        case 15: SetShadowShadingOff(o); break;
        case 16: SetShadowLayers(r.Small() * 20); break;
        case 17: SetShadowPosition(n, a, b, 0); break;
        case 18: r.Byte() & 1 ? StencilPassesOn() : StencilPassesOff(); break;
        case 19: SetGlobalObjectCreation(n & 1); break;
        case 20: AddLimb(o, n, r.Small()); break;
        case 21: RemoveLimb(o, n); break;
        case 22: HideLimb(o, n); break;
        case 23: ScrollObjectTexture(o, a, b); break;
        case 24: SetAlphaMappingOn(o, a); break;
        case 25: ColorObject(o, uint32_t(r.Byte()) * 0x01010101u); break;
        case 26: GlueObjectToLimb(o, n, r.Small()); break;
        case 27: SetObjectMask(o, uint32_t(r.Byte()) * 0x01010101u); break;
        case 28: ChangeMesh(o, n, r.Small()); break;
        case 29: MakeObjectFromFormat(o, 0x112, r.Small() * 3, r.Small() * 3); break;
        case 30: DeleteMesh(n), MakeMeshes(); break;
        case 32: SetReflectionShadingOn(o); break;
        case 33: SetReflectionColor(n, n, n, r.Byte()); break;
        case 34: AddLODToObject(o, n, r.Small(), a); break;
        default: Sync(); break;
    }
}

}  // namespace

NK_FUZZ_TARGET(object_passes, "") {
    if (!nk::fuzz::StartEngineOnce()) return;
    nk::SyncOn();
    MakeMeshes();
    Reader r(data);
    // Enough commands to reach every pass; more only slow the suite's run down.
    for (int i = 0; i < 64 && r.More(); ++i) Run(r);
    nk::Sync();
    // Each input starts from an empty bank and the module's first settings.
    nk::DeleteObjects(1, 100);
    nk::DeleteMesh(1), nk::DeleteMesh(2);
    nk::SetGlobalObjectCreation(0);
    nk::StencilPassesOn();
    nk::SetShadowLayers(1);
    nk::SetReflectionColor(0, 0, 0, 64);
}
