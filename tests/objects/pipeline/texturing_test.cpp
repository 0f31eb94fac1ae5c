// Exact pictures of what reaches the texture stages: sphere-mapped coordinates, a point list
// drawn as sprites and a mesh drawn by material ranges, with one and two device threads;
// ranges that run past the indices are left out.
#include "engine/image/services.h"
#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

class Texturing : public PipelineTest {
  protected:
    void SetUp() override {
        PipelineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakePatternImage(
            1, 8, [](int x, int y) { return (x / 2 + y / 2) % 2 ? 0xFF2060FFu : 0xFFFFE040u; });
        ImageOfColour(2, 0xFFFF0000);
        ImageOfColour(3, 0xFF00C000);
        ImageOfColour(4, 0xFF0000FF);
        SetCameraView(0, 0, 0, 160, 120);
    }
    // A cube whose six faces are three ranges of two faces, in images 2, 3 and 4.
    objects::MeshRecord& RangedCube(int object) {
        MakeObjectCube(object, 2.5f);
        TextureObject(object, 2);  // the stage the ranges' images go through
        objects::MeshRecord& m = *objects::S().objects.Find(object)->meshes[0];
        for (uint32_t r = 0; r < 3; ++r) {
            objects::MaterialRange range;
            range.image = int(r) + 2;
            range.texture = image::ImageTexture(range.image);
            range.start = r * 12, range.indexCount = 12, range.primitiveCount = 4;
            range.material.diffuse = {r == 0 ? 1.f : 0.5f, 1, 1, 1};
            m.ranges.push_back(range);
        }
        m.drawnByRanges = true;
        return m;
    }
};

TEST_F(Texturing, SphereMapPointsAndRanges) {
    MakeObjectSphere(1, 3.5f, 16, 16);
    PositionObject(1, -3, 1.2f, 0);
    SetObjectLight(1, 0);
    SetSphereMapping(1, 1);

    RangedCube(2);
    PositionObject(2, 3, 1.2f, 0);
    RotateObject(2, 30, 40, 0);
    SetObjectLight(2, 0);

    // Six points far apart in their mesh, so that its radius makes large sprites.
    TexturedVertex corners[6] = {};
    for (int i = 0; i < 6; ++i)
        corners[i] = {float(i % 3) * 150 - 150, float(i / 3) * 100 - 50, 0, 0, 0, -1, 0, 0};
    objects::MeshFromTriangles(3, kTexturedFormat, reinterpret_cast<uint8_t*>(corners),
                               sizeof corners);
    objects::MeshRecord& points = *objects::S().meshes.Find(3);
    points.primitiveType = render::kPointList;
    points.drawPrimitiveCount = points.vertexCount;
    MakeObject(3, 3, 1);
    PositionObject(3, 0, -2.5f, 0);
    ScaleObject(3, 1.5f, 1.5f, 1.5f);
    SetObjectLight(3, 0);

    ExpectGolden(FrameWithOneAndTwoThreads(), "texturing", "objects");
    const CoreData& core = *GetCoreData();
    // Sphere, three ranges, one point list.
    EXPECT_EQ(core.secondCounter, 5);
}

TEST_F(Texturing, RangesPastTheIndicesAreLeftOut) {
    objects::MeshRecord& m = RangedCube(1);
    SetObjectLight(1, 0);
    m.ranges[1].start = 30;                   // 30 + 12 > 36
    m.ranges[2].primitiveCount = 0x60000000;  // three times this wraps in 32 bits
    Sync();
    const CoreData& core = *GetCoreData();
    EXPECT_EQ(core.polygonCounter, 4);
    EXPECT_EQ(core.secondCounter, 1);
    m.ranges[1].start = 12;
    m.ranges[2].primitiveCount = 4;
    Sync();
    EXPECT_EQ(core.polygonCounter, 12);
    EXPECT_EQ(core.secondCounter, 3);
}

}  // namespace
}  // namespace nk::testing
