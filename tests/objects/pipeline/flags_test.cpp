// Exact pictures of the render states mesh flags give: wireframe, culling both ways, the
// six ghost blends, transparency with and without the 207 alpha test, black fog on a
// ghost, ambient off, and an instance's colour and alpha; the same with one and two
// device threads.
#include "engine/camera/services.h"
#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

using MeshFlags = PipelineTest;

// Quadrants: red opaque, green alpha 220, blue alpha 150, white alpha 0.
uint32_t AlphaQuadrants(int x, int y) {
    static const uint32_t kQuadrant[4] = {0xFFFF0000, 0xDC00FF00, 0x960000FF, 0x00FFFFFF};
    return kQuadrant[(y >= 4) * 2 + (x >= 4)];
}

// Cell n of a 5 x 4 grid across the view, a 1.2 x 1.2 square.
void Cell(int object, int n) {
    Square(object, float(n % 5) * 3 - 6, 4.5f - float(n / 5) * 3, 0, 2);
    ScaleObject(object, 60, 60, 60);
}

void BuildScene() {
    MakePatternImage(1, 8, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFF00u : 0xFF800080u; });
    MakePatternImage(2, 8, AlphaQuadrants);
    Square(100, 0, 0, 2, 1);  // the backdrop the blends show against
    ScaleObject(100, 800, 800, 100);
    int o = 1, n = 0;
    Cell(o++, n++);  // plain
    Cell(o, n++);
    SetObjectWireframe(o++, 1);
    for (int cull : {1, 0, 3}) {  // seen from behind: culled, not culled, the other way
        Cell(o, n++);
        YRotateObject(o, 180);
        SetObjectCull(o++, cull);
    }
    for (int mode = 0; mode <= 5; ++mode) {
        Cell(o, n++);
        GhostObjectOn(o++, mode);
    }
    for (int mode : {1, 4}) {
        Cell(o, n++);
        SetObjectTransparency(o++, mode);
    }
    Cell(o, n++);  // fogged ghost: its fog is black
    GhostObjectOn(o++, 2);
    Cell(o, n++);  // lit, ambient off
    SetObjectLight(o, 1);
    SetObjectAmbient(o++, 0);
    Cell(o, n++);  // lit, ambient on
    SetObjectLight(o++, 1);
    InstanceObject(o, 1);  // an instance in its own colour
    PositionObject(o, float(n % 5) * 3 - 6, 4.5f - float(n / 5) * 3, 0);
    ScaleObject(o, 60, 60, 60);
    ColorObject(o++, 0xFF00FFFF);
    ++n;
    InstanceObject(o, 1);  // an instance at half alpha
    PositionObject(o, float(n % 5) * 3 - 6, 4.5f - float(n / 5) * 3, 0);
    ScaleObject(o, 60, 60, 60);
    SetAlphaMappingOn(o++, 50);
    FogOn();
    FogColor(0xFF0000FF);
    FogDistance(5, 25);
    ColorAmbientLight(0xFF202020);
    SetCameraView(0, 0, 0, 160, 120);
}

TEST_F(MeshFlags, GoldenWithOneAndTwoThreads) {
    BuildScene();
    render::testing::SetWorkerThreads(Device(), 1);
    Sync();
    Screen one = Corner(160, 120);
    render::testing::SetWorkerThreads(Device(), 2);
    Sync();
    Screen two = Corner(160, 120);
    FogOff();
    EXPECT_TRUE(one == two);
    ExpectGolden(one, "mesh_flags", "objects");
}

// A locked object sits in camera space under the locked field of view, in front of
// everything (the depth buffer cleared), whatever the camera's own lens and place.
TEST_F(MeshFlags, LockedObjectGolden) {
    MakePatternImage(2, 8, AlphaQuadrants);
    Square(1, 0, 0, 5);  // a wall filling the view
    ScaleObject(1, 10000, 10000, 100);
    Square(2, 1, 1, 8, 2);  // behind the wall in the world, in front once locked
    LockObjectOn(2);
    PositionCamera(0, 0, 0, -10);
    YRotateCamera(0, 20);
    SetCameraFOV(0, 90);
    SetCameraView(0, 0, 0, 160, 120);
    Sync();
    ExpectGolden(Corner(160, 120), "locked", "objects");
    // The camera keeps its own lens and view afterwards.
    math::Matrix projection, view;
    Device()->GetTransform(render::kTransformProjection, &projection);
    Device()->GetTransform(render::kTransformView, &view);
    EXPECT_TRUE(projection == camera::ProjectionMatrix(0));
    EXPECT_TRUE(view == camera::ViewMatrix(0));
}

}  // namespace
}  // namespace nk::testing
