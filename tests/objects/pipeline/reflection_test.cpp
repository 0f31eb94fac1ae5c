// Stencil mirrors: a cube over a reflecting floor, the same with one and two device threads;
// the second pass, its clip plane and tint, the bookkeeping with shadows, and no stencil.
#include <algorithm>

#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

class Mirror : public PipelineTest {
  protected:
    void SetUp() override {
        PipelineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakeCubeMesh(2);
        ImageOfColour(1, 0xFFC0C0C0);
        Square(1, 0, 0, 0, 1);  // the floor, looking up (its face down, so not culled)
        XRotateObject(1, -90);
        SetObjectCull(1, 0);
        ScaleObject(1, 1000, 1000, 100);
        MakeObject(2, 2, 0);
        PositionObject(2, 0, 1.5f, 0);
        YRotateObject(2, 30);
        ColorObject(2, 0xFFFF8000);
        MakeLight(1);
        SetDirectionalLight(1, -0.3f, -1, 0.5f);
        PositionCamera(0, 0, 5, -10);
        PointCamera(0, 0, 0.5f, 0);
        SetCameraView(0, 0, 0, 160, 120);
    }
    void TearDown() override {
        SetReflectionColor(0, 0, 0, 64);
        DeleteLight(1);
        PipelineTest::TearDown();
    }
};

TEST_F(Mirror, CubeOverAReflectingFloor) {
    Screen plain = FrameWithOneAndTwoThreads();
    SetReflectionShadingOn(1);
    const CoreData& core = *GetCoreData();
    Screen mirrored = FrameWithOneAndTwoThreads();
    EXPECT_EQ(core.drawMode, 2);
    EXPECT_EQ(core.passCount, 2);
    EXPECT_FALSE(mirrored == plain);
    ExpectGolden(mirrored, "reflection_plane", "objects");
    // The world modules see the camera mirrored through the floor.
    EXPECT_FLOAT_EQ(core.mirrorCameraPosition[0], 0);
    EXPECT_NEAR(core.mirrorCameraPosition[1], -5, 1e-4);
    EXPECT_NEAR(core.mirrorCameraPosition[2], -10, 1e-4);
    // Near the bottom edge the floor mirrors only the backing, under the tint.
    EXPECT_EQ(mirrored.Rgb(80, 118), 0x000066u);
    // Passes off: the floor is an ordinary object again, drawn once.
    StencilPassesOff();
    EXPECT_TRUE(FrameWithOneAndTwoThreads() == plain);
    EXPECT_EQ(core.passCount, 1);
    StencilPassesOn();
    EXPECT_TRUE(FrameWithOneAndTwoThreads() == mirrored);
    SetShadowShadingOff(1);
    EXPECT_TRUE(FrameWithOneAndTwoThreads() == plain);
    EXPECT_EQ(core.drawMode, 0);
    EXPECT_EQ(core.passCount, 1);
}

TEST_F(Mirror, WhatLiesBehindThePlaneStaysOutOfIt) {
    SetReflectionShadingOn(1);
    ASSERT_TRUE(objects::S().objects.Find(1)->reflectionClip);
    Screen mirrored = FrameWithOneAndTwoThreads();
    // Below the floor: hidden by the mirror, and clipped out of the reflection.
    MakeObject(3, 2, 0);
    PositionObject(3, 0.5f, -2.5f, 0);
    ColorObject(3, 0xFF00FF00);
    EXPECT_TRUE(FrameWithOneAndTwoThreads() == mirrored);
}

TEST_F(Mirror, TintCoversExactlyThePlane) {
    SetReflectionShadingOn(1);
    SetReflectionColor(255, 0, 255, 255);
    Screen s = FrameWithOneAndTwoThreads();
    // The floor's far edge: magenta below it, the backdrop above it.
    int edge = -1;
    for (int y = 0; y < 120 && edge < 0; ++y)
        if (s.Rgb(2, y) == 0xFF00FFu) edge = y;
    ASSERT_GT(edge, 0);
    EXPECT_EQ(s.Rgb(2, edge - 1), 0u);
    for (int y = edge; y < 120; ++y) EXPECT_EQ(s.Rgb(2, y), 0xFF00FFu) << y;
    // The cube in front of the floor is not covered.
    EXPECT_NE(s.Rgb(80, 60), 0xFF00FFu);
}

TEST_F(Mirror, MirrorsWinOverShadowsAndLockedObjectsDrawOnce) {
    SetShadowShadingOn(2);
    SetReflectionShadingOn(1);
    Square(4, 0, 0, 3);
    LockObjectOn(4);
    GhostObjectOn(4, 2);
    Sync();
    const CoreData& core = *GetCoreData();
    EXPECT_EQ(core.drawMode, 2);
    EXPECT_EQ(core.objectPrivate[0], 1);  // casters
    EXPECT_EQ(core.objectPrivate[1], 1);  // planes
    const auto& drawn = Drawn();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 4), 1);
    // The cube: in both passes; the floor: marked once, never drawn as itself.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 2), 2);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 1), 1);
    // The mirror going, the shadows come back.
    DeleteObject(1);
    Sync();
    EXPECT_EQ(core.drawMode, 1);
    EXPECT_EQ(core.passCount, 1);
}

TEST_F(Mirror, NothingWithoutAStencilBuffer) {
    render::Surface* depth = nullptr;
    ASSERT_EQ(Device()->GetDepthStencilSurface(&depth), render::kOk);
    render::Surface* plain = nullptr;
    ASSERT_EQ(
        Device()->CreateDepthStencilSurface(640, 480, render::kFormatD16, 0, 0, false, &plain),
        render::kOk);
    Device()->SetDepthStencilSurface(plain);
    SetReflectionShadingOn(1);
    Device()->SetDepthStencilSurface(depth);
    depth->Release();
    plain->Release();
    EXPECT_FALSE(objects::S().objects.Find(1)->reflectionPlane);
    EXPECT_EQ(GetCoreData()->passCount, 1);
}

}  // namespace
}  // namespace nk::testing
