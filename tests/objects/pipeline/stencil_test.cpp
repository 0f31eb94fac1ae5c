// Stencil shadows: a cube's shadow on a floor, one layer and four over overlapping
// shadows, the same with one and two device threads; nothing without a stencil buffer.
#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

// Builds one scene for every shadow test: a grey floor square laid flat and spread wide, an orange
// cube (mesh 2) standing 1.5 above its centre, a camera at (0, 8, -12) aimed at the origin through
// a 160 by 120 view, and a shadow light and colour; TearDown puts the shadow layers, position and
// colour back so the next test starts from the same values.
class Shadows : public PipelineTest {
  protected:
    void SetUp() override {
        PipelineTest::SetUp();
        // When the base setup skipped or failed, nothing is built, so no engine call runs against
        // a device that was never made.
        if (IsSkipped() || HasFatalFailure()) return;
        MakeCubeMesh(2);
        ImageOfColour(1, 0xFFC0C0C0);
        Square(1, 0, 0, 0, 1);  // the floor
        XRotateObject(1, 90);
        ScaleObject(1, 1000, 1000, 100);
        MakeObject(2, 2, 0);
        PositionObject(2, 0, 1.5f, 0);
        ColorObject(2, 0xFFFF8000);
        PositionCamera(0, 0, 8, -12);
        PointCamera(0, 0, 0, 0);
        SetCameraView(0, 0, 0, 160, 120);
        SetShadowPosition(-1, 5, 10, -4);
        SetShadowColor(0, 0, 64, 160);
    }
    void TearDown() override {
        SetShadowLayers(1);
        SetShadowPosition(0, 0, 0, 0);
        SetShadowColor(0, 0, 0, 64);
        PipelineTest::TearDown();
    }
};

TEST_F(Shadows, CubeOnAFloor) {
    Screen lit = FrameWithOneAndTwoThreads();
    // Making the cube a caster switches the core to draw mode 1 at once, before any frame is
    // drawn.
    SetShadowShadingOn(2);
    EXPECT_EQ(GetCoreData()->drawMode, 1);
    Screen shadowed = FrameWithOneAndTwoThreads();
    EXPECT_FALSE(shadowed == lit);
    ExpectGolden(shadowed, "shadow_one_layer", "objects");
    // Passes off: no shadow.
    StencilPassesOff();
    // With the stencil passes off, the same setup must give exactly the unshadowed frame.
    EXPECT_TRUE(FrameWithOneAndTwoThreads() == lit);
    StencilPassesOn();
    SetShadowShadingOff(2);
    EXPECT_EQ(GetCoreData()->drawMode, 0);
    EXPECT_TRUE(FrameWithOneAndTwoThreads() == lit);
}

TEST_F(Shadows, LayersDarkenOverlaps) {
    MakeObject(3, 2, 0);
    PositionObject(3, 1.5f, 3.5f, 1);
    ScaleObject(3, 50, 50, 50);
    SetShadowShadingOn(2);
    SetShadowShadingOn(3);
    SetShadowLayers(4);
    ExpectGolden(FrameWithOneAndTwoThreads(), "shadow_four_layers", "objects");
    // The last caster going ends the shadow passes.
    DeleteObject(2);
    // With object 2 deleted and object 3 switched off, no caster remains, so the next Sync must
    // return draw mode to 0.
    SetShadowShadingOff(3);
    Sync();
    EXPECT_EQ(GetCoreData()->drawMode, 0);
}

TEST_F(Shadows, NothingWithoutAStencilBuffer) {
    render::Surface* depth = nullptr;
    ASSERT_EQ(Device()->GetDepthStencilSurface(&depth), render::kOk);
    render::Surface* plain = nullptr;
    ASSERT_EQ(
        Device()->CreateDepthStencilSurface(640, 480, render::kFormatD16, 0, 0, false, &plain),
        render::kOk);
    // A D16 surface holds depth only, so while it is bound the request for a shadow finds no
    // stencil and is refused; the first surface is bound again and both references are released
    // before checking.
    Device()->SetDepthStencilSurface(plain);
    SetShadowShadingOn(2);
    Device()->SetDepthStencilSurface(depth);
    depth->Release();
    plain->Release();
    const objects::ObjectRecord& o = *objects::S().objects.Find(2);
    // The refusal leaves no caster flag, no volumes and draw mode 0.
    EXPECT_FALSE(o.shadowCaster);
    EXPECT_TRUE(o.shadowVolumes.empty());
    EXPECT_EQ(GetCoreData()->drawMode, 0);
}

}  // namespace
}  // namespace nk::testing
