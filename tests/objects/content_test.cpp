// Real meshes: CGAL's fandisk and bull (OFF files unpacked by install-deps) made into
// objects through the vertex-data commands, their normals recomputed and smoothed, and
// the queries on them.
#include <cmath>
#include <filesystem>

#include "engine/nerik.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/off_mesh.h"

namespace nk::testing {
namespace {

class RealMeshes : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        const float tri[24] = {0, 0,  0, 0, 0, -1, 0, 0, 1, 0,  0, 0,
                               0, -1, 1, 0, 0, 1,  0, 0, 0, -1, 0, 1};
        ASSERT_TRUE(objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(tri),
                                               sizeof tri));
        gErrorCell = 0;
    }
    // Object n holding the OFF mesh, indexed, positions and normals.
    static bool Load(int n, const char* name, OffMesh& off) {
        off = ReadOff(CgalMesh(name));
        if (off.positions.empty()) return false;
        MakeObject(n, 1, 0);
        MakeObjectFromFormat(n, 0x112, int(off.VertexCount()), int(off.triangles.size()));
        LockVertexDataForLimb(n, 0);
        for (uint32_t v = 0; v < off.VertexCount(); ++v)
            SetVertexDataPosition(int(v), off.positions[3 * v], off.positions[3 * v + 1],
                                  off.positions[3 * v + 2]);
        for (size_t i = 0; i < off.triangles.size(); ++i)
            SetIndexData(int(i), int(off.triangles[i]));
        UnlockVertexData();
        return gErrorCell == 0;
    }
};

TEST_F(RealMeshes, FandiskNormals) {
    OffMesh off;
    if (!Load(1, "fandisk.off", off)) GTEST_SKIP() << "no fandisk (scripts/install-deps)";
    ASSERT_EQ(off.triangles.size(), 12946u * 3);
    SetObjectNormals(1);
    const objects::MeshRecord& m = *objects::S().objects.Find(1)->meshes[0];
    // Every vertex used by a triangle gets a unit normal, and each triangle's corners agree
    // with its face on which side is out, except where the face meets a sharp edge.
    LockVertexDataForLimb(1, 0);
    size_t agreeing = 0;
    for (size_t t = 0; t < off.triangles.size(); t += 3) {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) p[k][c] = off.positions[3 * off.triangles[t + k] + c];
        float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                      e1[0] * e2[1] - e1[1] * e2[0]};
        int v = int(off.triangles[t]);
        float dot = n[0] * GetVertexDataNormalsX(v) + n[1] * GetVertexDataNormalsY(v) +
                    n[2] * GetVertexDataNormalsZ(v);
        agreeing += dot > 0;
    }
    for (uint32_t v = 0; v < m.vertexCount; ++v) {
        float x = GetVertexDataNormalsX(int(v)), y = GetVertexDataNormalsY(int(v)),
              z = GetVertexDataNormalsZ(int(v));
        ASSERT_NEAR(x * x + y * y + z * z, 1, 1e-4) << v;
    }
    UnlockVertexData();
    EXPECT_GT(agreeing, off.triangles.size() / 3 * 95 / 100);
    // Smoothing leaves unit normals; with nothing at shared positions (an indexed mesh
    // shares its vertices) nothing moves.
    const std::vector<uint8_t> before = m.vertices;
    SetObjectSmoothing(1, 100);
    EXPECT_EQ(m.vertices, before);
}

TEST_F(RealMeshes, BullQueries) {
    OffMesh off;
    if (!Load(2, "bull.off", off)) GTEST_SKIP() << "no bull (scripts/install-deps)";
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (uint32_t v = 0; v < off.VertexCount(); ++v)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::fmin(lo[c], off.positions[3 * v + c]);
            hi[c] = std::fmax(hi[c], off.positions[3 * v + c]);
        }
    EXPECT_FLOAT_EQ(ObjectSizeX(2), hi[0] - lo[0]);
    EXPECT_FLOAT_EQ(ObjectSizeY(2), hi[1] - lo[1]);
    EXPECT_FLOAT_EQ(ObjectCollisionCenterZ(2), lo[2] + (hi[2] - lo[2]) * 0.5f);
    ScaleObject(2, 100, 300, 100);
    EXPECT_FLOAT_EQ(ObjectSizeY(2, 1), 3 * (hi[1] - lo[1]));
    EXPECT_FLOAT_EQ(ObjectSize(2), 3 * objects::S().objects.Find(2)->radius);
}

TEST_F(RealMeshes, ScreenPlace) {
    MakeObject(3, 1, 0);
    PositionCamera(0, 0, 0, -10);
    RotateCamera(0, 0, 0, 0);
    PositionObject(3, 0, 0, 0);
    EXPECT_NEAR(ObjectScreenX(3), 320, 1);
    EXPECT_NEAR(ObjectScreenY(3), 240, 1);
    EXPECT_EQ(ObjectInScreen(3), 1);
    PositionObject(3, 0, 0, -20);  // behind the camera
    EXPECT_EQ(ObjectInScreen(3), 0);
    PositionObject(3, 0, 0, 5000);  // beyond the far plane
    EXPECT_EQ(ObjectInScreen(3), 0);
    PositionObject(3, 3, 0, 0);  // to the right
    EXPECT_GT(ObjectScreenX(3), 320);
}

}  // namespace
}  // namespace nk::testing
