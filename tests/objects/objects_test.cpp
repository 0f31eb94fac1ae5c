// The object bank: codes in the order the commands check them, making objects from bank
// meshes, instances, deleting with callbacks, and an object on the screen.
#include <vector>

#include "engine/nerik.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/objects/support/fixture.h"

namespace nk::testing {
namespace {

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};
constexpr uint32_t kFormat = 0x112;

// Bank mesh `mesh`: one triangle list of the given corners, normals towards -z.
void MakeBankMesh(int mesh, std::vector<math::Vec3> corners) {
    std::vector<Vertex> v;
    for (math::Vec3 c : corners) v.push_back({c.x, c.y, c.z, 0, 0, -1, 0, 0});
    ASSERT_TRUE(objects::MeshFromTriangles(mesh, kFormat, reinterpret_cast<uint8_t*>(v.data()),
                                           v.size() * sizeof(Vertex)));
}

// A 2 x 2 square at z = 0 facing -z (two triangles, clockwise seen from -z).
void MakeSquare(int mesh) {
    MakeBankMesh(mesh, {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
}

class Objects : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakeSquare(1);
        gErrorCell = 0;
    }
    static objects::ObjectRecord* Record(int n) { return objects::S().objects.Find(n); }
};

TEST_F(Objects, CodesInTheOrderTheyAreChecked) {
    MakeObject(5, 1, 0);
    ASSERT_EQ(gErrorCell, 0);
    struct Case {
        const char* what;
        void (*run)();
        int code;
    };
    const Case cases[] = {
        {"mesh 0 before the object", [] { MakeObject(0, 0, 0); }, 7001},
        {"mesh above the range", [] { MakeObject(6, 22000001, 0); }, 7001},
        {"missing mesh", [] { MakeObject(6, 9, 0); }, 7003},
        {"object 0", [] { MakeObject(0, 1, 0); }, 7006},
        {"object above the range", [] { MakeObject(22000001, 1, 0); }, 7006},
        {"object in use", [] { MakeObject(5, 1, 0); }, 7007},
        {"exist of 0", [] { ObjectExist(0); }, 7006},
        {"format on a missing object", [] { MakeObjectFromFormat(6, kFormat, 3, 3); }, 7008},
        {"format with 65,536 indices", [] { MakeObjectFromFormat(5, kFormat, 3, 65536); }, 7002},
        {"format of no known layout", [] { MakeObjectFromFormat(5, 0x4004, 3, 3); }, 7002},
        {"instance of a missing object", [] { InstanceObject(6, 9); }, 7008},
        {"instance over an object", [] { InstanceObject(5, 5); }, 7007},
        {"texture of a missing object", [] { TextureObject(6, 0); }, 7008},
        {"delete of a missing mesh", [] { DeleteMesh(9); }, 7003},
        {"delete of mesh -1", [] { DeleteMesh(-1); }, 7001},
        {"callback on a missing object", [] { SetObjectDeleteCallback(6, nullptr, 0); }, 7008},
    };
    for (const Case& c : cases) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
    }
    // None of them made or took an object.
    EXPECT_EQ(objects::S().objects.Size(), 1u);
    // Silent ones.
    gErrorCell = 0;
    DeleteObject(9);
    DeleteObject(-1);
    DeleteObjects(0, 10);
    EXPECT_EQ(MeshExist(0), 0);
    EXPECT_EQ(ObjectExist(9), 0);
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(ObjectExist(5), 1);
}

TEST_F(Objects, MakeObjectCopiesTheMesh) {
    MakeBankMesh(2, {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
    MakeObject(1, 2, 0);
    ASSERT_EQ(gErrorCell, 0);
    objects::ObjectRecord* o = Record(1);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->frames.size(), 1u);
    EXPECT_EQ(o->frames[0]->name, "mesh");
    ASSERT_EQ(o->meshes.size(), 1u);
    objects::MeshRecord* m = o->meshes[0];
    EXPECT_EQ(m->vertexCount, 3u);
    EXPECT_EQ(m->drawPrimitiveCount, 1u);
    EXPECT_EQ(m->backup, m->vertices);
    EXPECT_FLOAT_EQ(o->radius, 2.5f);
    EXPECT_EQ(o->centre.x, 2.0f);
    EXPECT_TRUE(o->drawable);
    // Its own copy: the bank mesh can go.
    DeleteMesh(2);
    EXPECT_EQ(m->vertexCount, 3u);
    // Image 0: stage 0 selects the diffuse colour.
    ASSERT_EQ(m->textures.size(), 1u);
    EXPECT_EQ(m->textures[0].texture, nullptr);
    EXPECT_EQ(m->textures[0].colourOp, uint32_t(render::kTopSelectArg1));
    EXPECT_EQ(m->textures[0].colourArg1, uint32_t(render::kTaDiffuse));
}

TEST_F(Objects, FromFormatLeavesAnEmptyMesh) {
    MakeObject(1, 1, 0);
    MakeObjectFromFormat(1, 0x152, 4, 6);
    ASSERT_EQ(gErrorCell, 0);
    objects::ObjectRecord* o = Record(1);
    ASSERT_EQ(o->meshes.size(), 1u);
    EXPECT_EQ(o->meshes[0]->vertexSize, 36u);
    EXPECT_EQ(o->meshes[0]->indices.size(), 6u);
    EXPECT_EQ(o->meshes[0]->drawPrimitiveCount, 2u);
    EXPECT_EQ(o->collisionResponse, 2);
    MakeObjectFromFormat(1, 0x152, 4, 0);
    EXPECT_TRUE(Record(1)->meshes[0]->indices.empty());
}

TEST_F(Objects, InstancesGoWithTheirSource) {
    MakeObject(1, 1, 0);
    InstanceObject(2, 1);
    InstanceObject(3, 2);  // an instance of an instance draws the source
    ASSERT_EQ(gErrorCell, 0);
    EXPECT_EQ(Record(2)->instanceSource, 1);
    EXPECT_EQ(Record(3)->instanceSource, 1);
    EXPECT_EQ(Record(2)->limbVisibility, std::vector<uint8_t>{255});
    EXPECT_EQ(Record(3)->radius, Record(1)->radius);
    // Instances are refused where an object that owns its meshes is needed.
    TextureObject(2, 0);
    EXPECT_EQ(gErrorCell, 7008);
    DeleteObject(2);  // one instance goes alone
    EXPECT_EQ(ObjectExist(3), 1);
    InstanceObject(4, 1);
    DeleteObject(1);
    EXPECT_EQ(ObjectExist(1), 0);
    EXPECT_EQ(ObjectExist(3), 0);
    EXPECT_EQ(ObjectExist(4), 0);
}

std::vector<std::pair<int, int>>& Calls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
}
void Note(int object, int user) { Calls().push_back({object, user}); }
void DeleteSelf(int object, int user) {
    Calls().push_back({object, user});
    DeleteObject(object);  // an object being deleted is left alone
}
void DeleteOther(int object, int user) {
    Calls().push_back({object, user});
    DeleteObject(user);
}

TEST_F(Objects, DeleteCallbacks) {
    Calls().clear();
    MakeObject(1, 1, 0);
    for (int i = 0; i < 26; ++i) SetObjectDeleteCallback(1, Note, i);
    DeleteObject(1);
    ASSERT_EQ(Calls().size(), 25u);  // the 26th was not kept
    for (int i = 0; i < 25; ++i) EXPECT_EQ(Calls()[size_t(i)], std::make_pair(1, i));
    // A callback deleting its own object, one deleting another, and instances of it.
    Calls().clear();
    MakeObject(1, 1, 0);
    MakeObject(2, 1, 0);
    InstanceObject(3, 1);
    SetObjectDeleteCallback(1, DeleteSelf, 7);
    SetObjectDeleteCallback(1, DeleteOther, 2);
    SetObjectDeleteCallback(3, Note, 30);
    DeleteObject(1);
    EXPECT_EQ(Calls(), (std::vector<std::pair<int, int>>{{1, 7}, {1, 2}, {3, 30}}));
    EXPECT_EQ(ObjectExist(1) + ObjectExist(2) + ObjectExist(3), 0);
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(Objects, MeshServices) {
    // Indices are expanded into three vertices a triangle.
    MakeObject(1, 1, 0);
    MakeObjectFromFormat(1, kFormat, 3, 6);
    std::vector<uint8_t> packed;
    uint32_t format = 0, size = 0;
    MakeBankMesh(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(objects::MeshVertices(3, format, size, packed));
    EXPECT_EQ(format, kFormat);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(packed.size(), 96u);
    objects::MeshRecord* m = objects::S().meshes.Find(3);
    m->indices = {2, 1, 0, 0, 1, 2};
    ASSERT_TRUE(objects::MeshVertices(3, format, size, packed));
    ASSERT_EQ(packed.size(), 192u);
    EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 32),
              std::vector<uint8_t>(m->vertices.begin() + 64, m->vertices.end()));
    m->indices = {0, 1, 7};  // an index outside the vertices
    EXPECT_FALSE(objects::MeshVertices(3, format, size, packed));
    EXPECT_FALSE(objects::MeshVertices(9, format, size, packed));
    // Whole triangles of a readable format only.
    uint8_t bytes[96] = {};
    EXPECT_FALSE(objects::MeshFromTriangles(4, kFormat, bytes, 64));
    EXPECT_FALSE(objects::MeshFromTriangles(4, 0x4004, bytes, 96));
    EXPECT_FALSE(objects::MeshFromTriangles(4, kFormat, nullptr, 96));
    EXPECT_TRUE(objects::MeshFromTriangles(4, kFormat, bytes, 96));
    EXPECT_EQ(MeshExist(4), 1);
}

TEST_F(Objects, VertexData) {
    MakeObject(1, 1, 0);
    MakeObjectFromFormat(1, 0x152, 4, 6);
    LockVertexDataForLimb(1, 0);
    ASSERT_EQ(gErrorCell, 0);
    EXPECT_EQ(GetVertexDataVertexCount(), 4);
    EXPECT_EQ(GetVertexDataIndexCount(), 6);
    SetVertexDataPosition(3, 1, 2, 3);
    SetVertexDataNormals(3, 0, 1, 0);
    SetVertexDataUV(3, 0.5f, 0.25f);
    SetVertexDataDiffuse(3, 0x80FF0000u);
    SetIndexData(5, 3);
    EXPECT_EQ(GetVertexDataPositionY(3), 2.0f);
    EXPECT_EQ(GetVertexDataNormalsY(3), 1.0f);
    EXPECT_EQ(GetVertexDataV(3), 0.25f);
    EXPECT_EQ(GetVertexDataDiffuse(3), 0x80FF0000u);
    EXPECT_EQ(GetIndexData(5), 3);
    // Outside the counts: ignored, read as 0.
    const std::vector<uint8_t> before = Record(1)->meshes[0]->vertices;
    for (int v : {-1, 4, 1 << 30}) {
        SetVertexDataPosition(v, 9, 9, 9);
        SetVertexDataDiffuse(v, 1);
        EXPECT_EQ(GetVertexDataPositionX(v), 0.0f) << v;
    }
    SetIndexData(6, 1);
    SetIndexData(-1, 1);
    EXPECT_EQ(GetIndexData(6), 0);
    EXPECT_EQ(Record(1)->meshes[0]->vertices, before);
    UnlockVertexData();
    EXPECT_TRUE(Record(1)->meshes[0]->verticesChanged);
    EXPECT_EQ(Record(1)->meshes[0]->boundsMax.z, 3.0f);
    // A lock does not outlive its mesh: deleting the object, the bank mesh or the limb
    // releases it, and later calls do nothing.
    LockVertexDataForLimb(1, 0);
    DeleteObject(1);
    EXPECT_EQ(GetVertexDataVertexCount(), 0);
    SetVertexDataPosition(0, 1, 1, 1);
    UnlockVertexData();
    LockVertexDataForMesh(1);
    DeleteMesh(1);
    EXPECT_EQ(GetVertexDataVertexCount(), 0);
    MakeSquare(1);
    MakeObject(1, 1, 0);
    AddLimb(1, 1, 1);
    LockVertexDataForLimb(1, 1);
    RemoveLimb(1, 1);
    EXPECT_EQ(GetVertexDataVertexCount(), 0);
    LockVertexDataForLimb(1, 0);
    ChangeMesh(1, 0, 1);
    EXPECT_EQ(GetVertexDataVertexCount(), 0);
    // Codes of the locks.
    LockVertexDataForMesh(0);
    EXPECT_EQ(gErrorCell, 7001);
    LockVertexDataForLimb(1, 4);
    EXPECT_EQ(gErrorCell, 7023);
}

TEST_F(Objects, NormalsAndSmoothing) {
    MakeObject(1, 1, 0);
    LockVertexDataForLimb(1, 0);
    for (int v = 0; v < 6; ++v) SetVertexDataNormals(v, 1, 0, 0);
    UnlockVertexData();
    SetObjectNormals(1);
    LockVertexDataForLimb(1, 0);
    for (int v = 0; v < 6; ++v) EXPECT_NEAR(GetVertexDataNormalsZ(v), -1, 1e-6) << v;
    // Two vertices at each shared corner: one normal turned a little, smoothed back to
    // their mean; at 0 percent nothing moves.
    SetVertexDataNormals(1, 0, 0.6f, -0.8f);
    UnlockVertexData();
    SetObjectSmoothing(1, 0);
    LockVertexDataForLimb(1, 0);
    EXPECT_EQ(GetVertexDataNormalsY(1), 0.6f);
    UnlockVertexData();
    SetObjectSmoothing(1, 100);
    LockVertexDataForLimb(1, 0);
    EXPECT_NEAR(GetVertexDataNormalsY(1), GetVertexDataNormalsY(3), 1e-6);  // both at (1, 1)
    EXPECT_GT(GetVertexDataNormalsY(3), 0.1f);
    UnlockVertexData();
    SetLimbNormals(1, 3);
    EXPECT_EQ(gErrorCell, 7023);
}

TEST_F(Objects, MeshFromObject) {
    MakeObject(1, 1, 0);
    AddLimb(1, 1, 1);
    OffsetLimb(1, 1, 0, 0, 10);
    MakeMeshFromObject(5, 1);
    ASSERT_EQ(gErrorCell, 0);
    objects::MeshRecord* m = objects::S().meshes.Find(5);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertexCount, 12u);
    EXPECT_EQ(m->indices.size(), 12u);
    EXPECT_EQ(m->drawPrimitiveCount, 4u);
    EXPECT_EQ(m->boundsMax.z, 10.0f);  // the limb's place is in the copy
    // Above 65,535 vertices the copy has no indices.
    MakeObject(2, 1, 0);
    MakeObjectFromFormat(2, 0x002, 70002, 0);
    MakeMeshFromObject(6, 2);
    m = objects::S().meshes.Find(6);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertexCount, 70002u);
    EXPECT_TRUE(m->indices.empty());
    EXPECT_EQ(m->drawPrimitiveCount, 23334u);
    MakeMeshFromObject(0, 1);
    EXPECT_EQ(gErrorCell, 7001);
    MakeMeshFromObject(7, 9);
    EXPECT_EQ(gErrorCell, 7008);
}

TEST_F(Objects, DrawnThroughTheCamera) {
    MakeObject(1, 1, 0);  // the automatic camera frames it: (0, r / 2, -3 r), r = sqrt 2
    EXPECT_NEAR(CameraPositionZ(0), -4.2426f, 1e-3);
    PositionCamera(0, 0, 0, -5);
    RotateCamera(0, 0, 0, 0);
    ColorBackdrop(0, 0xFF000000);
    SyncOn();
    Sync();
    // The square (2 x 2 at distance 5) covers the middle of the screen and nothing else.
    Bounds b = Lit(ReadScreen());
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR((b.left + b.right) / 2, 320, 2);
    EXPECT_NEAR((b.top + b.bottom) / 2, 240, 2);
    EXPECT_LT(b.right - b.left, 200);
    // Deleted: gone from the screen.
    DeleteObject(1);
    Sync();
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
    BackdropOff(0);
}

}  // namespace
}  // namespace nk::testing
