// Object commands read no file here, but take any numbers: bytes become object, limb, glue,
// instance, texture, vertex-data, normals, mesh reduction, cube mapping and delete-callback
// commands with extreme arguments, then a frame is drawn on a 64 x 64 device. Nothing may
// crash or leak.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/host.h"
#include "engine/image/services.h"
#include "engine/nerik.h"
#include "engine/objects/objects.h"
#include "engine/objects/services.h"
#include "fuzz/harness/commands.h"
#include "fuzz/harness/targets.h"

namespace {

// Each argument is kNumbers[byte % 16], so byte 10 gives NaN and byte 26 gives NaN too. Int()
// turns NaN, the infinities and 1e30 into 0, because it keeps only finite values under 3e9.
constexpr float kNumbers[] = {0,
                              -1,
                              1,
                              2,
                              3,
                              100,
                              22000000.0f,
                              22000001.0f,
                              65536,
                              1e30f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              0.5f,
                              90,
                              -45};

using Reader = nk::fuzz::CommandBytes;

// Meshes 1 (a triangle) and 2 (a quad as two triangles) in the bank.
void MakeMeshes() {
    // Eight floats per vertex with no padding, because the arrays go to MeshFromTriangles as raw
    // bytes along with their byte size.
    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    // One triangle in the z = 0 plane, all normals along -z; sizeof tri is 3 x 8 x 4 = 96 bytes.
    const V tri[3] = {
        {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {0, 1, 0, 0, 0, -1, 0, 1}};
    // Six unindexed vertices: two triangles that share the diagonal from (1,1) to (-1,-1),
    // spanning -1 to 1 on x and y.
    const V quad[6] = {{-1, 1, 0, 0, 0, -1, 0, 0},  {1, 1, 0, 0, 0, -1, 1, 0},
                       {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0},
                       {1, -1, 0, 0, 0, -1, 1, 1},  {-1, -1, 0, 0, 0, -1, 0, 1}};
    // Fixed mesh numbers 1 and 2 match table values, so commands that pass n or r.Int() often name
    // a real mesh. Case 34 builds them again over the old ones.
    nk::objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(tri), sizeof tri);
    nk::objects::MeshFromTriangles(2, 0x112, reinterpret_cast<const uint8_t*>(quad), sizeof quad);
}

// A callback that deletes what it is told, its own object included.
void DeleteInCallback(int object, int user) { nk::DeleteObject(user ? user : object); }

// Reads two ints and three numbers, one byte each, then one byte for the command, so every command
// costs at least six bytes. Once the input runs out, Byte() returns 0, so a cut-off command gets
// zeros and becomes case 0, MakeObject.
void Run(Reader& r) {
    using namespace nk;
    int o = r.Int(), n = r.Int();
    float a = r.Number(), b = r.Number(), c = r.Number();
    // Bytes 54 to 255 wrap around; for example, 99 % 54 = 45, which falls to the default Sync.
    switch (r.Byte() % 54) {
        case 0: MakeObject(o, n, 0); break;
        case 1: DeleteObject(o); break;
        case 2: InstanceObject(o, n); break;
        case 3: MakeObjectFromFormat(o, uint32_t(r.Int()), r.Int(), r.Int()); break;
        // The callback deletes object n, or the object itself when n is 0, so deletion runs from
        // inside deletion.
        case 4: SetObjectDeleteCallback(o, DeleteInCallback, n); break;
        case 5: PositionObject(o, a, b, c); break;
        case 6: RotateObject(o, a, b, c); break;
        case 7: PointObject(o, a, b, c); break;
        case 8: MoveObject(o, a); break;
        case 9: TurnObjectLeft(o, a); break;
        case 10: PitchObjectUp(o, a); break;
        case 11: RollObjectRight(o, a); break;
        case 12: ScaleObject(o, a, b, c); break;
        case 13: SetObjectRotationZYX(o); break;
        case 14: FixObjectPivot(o); break;
        // The mode is 0, 1 or 2.
        case 15: GlueObjectToLimb(o, n, r.Int(), r.Byte() % 3); break;
        case 16: UnglueObject(o); break;
        case 17: SetObjectToObjectOrientation(o, n, r.Byte() & 1); break;
        case 18: SetObjectToCameraOrientation(o); break;
        case 19: AddLimb(o, r.Int(), n); break;
        case 20: RemoveLimb(o, n); break;
        case 21: LinkLimb(o, n, r.Int()); break;
        case 22: OffsetLimb(o, n, a, b, c); break;
        case 23: RotateLimb(o, n, a, b, c); break;
        case 24: ScaleLimb(o, n, a, b, c); break;
        case 25: HideLimb(o, n); break;
        case 26: ChangeMesh(o, n, r.Int()); break;
        case 27: TextureObject(o, n, r.Int()); break;
        case 28: SetObjectTransparency(o, n); break;
        // Multiplying by 0x01010101 copies the byte into all four bytes: 0x80 becomes 0x80808080.
        case 29: ColorObject(o, uint32_t(r.Byte()) * 0x01010101u, r.Byte() & 1); break;
        case 30: SetAlphaMappingOn(o, a); break;
        case 31: GhostObjectOn(o, n); break;
        case 32: SetObjectMask(o, uint32_t(r.Int())); break;
        case 33: DeleteMesh(n); break;
        case 34: MakeMeshes(); break;
        case 35: DeleteObjects(o, n); break;
        // The comma operator runs both queries and throws the results away; only a crash matters
        // for them, on objects or limbs that may not exist.
        case 36: (void)LimbPositionX(o, n), (void)LimbDirectionY(o, n); break;
        case 37: (void)ObjectWorldX(o), (void)ObjectExist(o), (void)LimbCount(o); break;
        case 38: ExcludeObjectOn(o); break;
        case 39: SetObjectNormals(o), SetObjectSmoothing(o, a); break;
        case 40: MakeMeshFromObject(n, o); break;
        case 41: ScrollObjectTexture(o, n, a, b), ScaleObjectTexture(o, a, b); break;
        case 42: LockVertexDataForLimb(o, n, r.Byte() % 3); break;
        case 43:
            // Case 42 locks and this case unlocks, but the input picks the order, so an unlock
            // with no lock, or a lock that is never undone, is also run.
            SetVertexDataPosition(n, a, b, c), SetIndexData(n, r.Int()), UnlockVertexData();
            break;
        case 44: (void)ObjectScreenX(o), (void)ObjectInScreen(o), (void)ObjectSizeY(o, 1); break;
        // Built-in shapes with any size and ring counts: a huge sphere is refused, not made.
        case 46: MakeObjectSphere(o, a, r.Int(), r.Int()); break;
        case 47:
            MakeObjectBox(o, a, b, c), MakeObjectCone(n, a), MakeObjectCylinder(o, b);
            MakeObjectPyramid(n, c);
            break;
        case 48: MakeObjectPlane(o, a, b), MakeObjectTriangle(n, a, b, c, c, b, a, 0, 1, 0); break;
        case 49: MakeObjectFromLimb(o, n, r.Int()); break;
        // Each of the three counts is 0 to 7.
        case 50: ConvertMeshToBoxes(n, 0, 0, r.Byte() % 8, r.Byte() % 8, r.Byte() % 8); break;
        case 51: ShowObjectBounds(o, n), ShowObjectBounds(n), HideObjectBounds(o); break;
        case 52: ReduceMesh(n, r.Int()); break;
        case 53: SetCubeMapping(o, n, r.Int(), 1, 2, 3, r.Int()); break;
        // Only 45 lands here, since % 54 gives 0 to 53.
        default: Sync(); break;  // 45 and what is left over
    }
}

}  // namespace

// The engine starts once per process and is reused by every input. The meshes and images are made
// before the commands, so commands can reference them.
NK_FUZZ_TARGET(object_commands, "") {
    if (!nk::fuzz::StartEngineOnce()) return;
    nk::SyncOn();
    MakeMeshes();
    // Images 1 to 3 of unlike sizes for cube faces.
    nk::image::CreateBlankImage(1, 4, 4);
    // This image is 2 x 8, the one that is not square.
    nk::image::CreateBlankImage(2, 2, 8);
    nk::image::CreateBlankImage(3, 16, 16);
    // The reader walks this input's bytes and picks from this file's table.
    Reader r(data, kNumbers);
    while (r.More()) Run(r);
    // Draws one frame with whatever state the commands left.
    nk::Sync();
    // Each input starts from an empty bank.
    nk::DeleteObjects(1, 22000000);
    // Removes the two meshes MakeMeshes built, whether or not commands already deleted them.
    nk::DeleteMesh(1), nk::DeleteMesh(2);
    // Removes the three cube-face images made above.
    for (int i = 1; i <= 3; ++i) nk::DeleteImage(i);
}
