// Lights seen on the screen: a lit, finely divided floor drawn through the frame loop and
// compared with exact pictures, so a light setting the device never hears of shows up.
#include "engine/display/services.h"
#include "engine/light/light.h"
#include "engine/nerik.h"
#include "engine/platform/render/render.h"
#include "tests/camera/fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {
namespace {

// A 24 x 24 grid of quads on y = -2 from x = -12..12 and z = 2..40, facing up.
void DrawLitFloor() {
    // Draws nothing when there is no device.
    render::Device* d = display::GetDevice();
    if (!d) return;
    struct V {
        float x, y, z, nx, ny, nz;
    };
    // Each of the 24 x 24 cells adds two triangles as six vertices, 1152 triangles in all. Every
    // vertex carries an upward normal for the lighting to shade.
    constexpr int kCells = 24;
    std::vector<V> v;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            // Maps grid corner (a, b) to x = -12 + a and z = 2 + 38b/24, so a = 24 reaches x = 12
            // and b = 24 reaches z = 40.
            auto at = [&](int a, int b) {
                return V{-12 + 24.0f * a / kCells, -2, 2 + 38.0f * b / kCells, 0, 1, 0};
            };
            v.insert(v.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1),
                               at(i + 1, j + 1)});
        }
    // The identity world transform draws the vertices at exactly the coordinates built above.
    const math::Matrix world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const render::Material white{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 8};
    d->SetTransform(render::kTransformWorld, &world);
    d->SetMaterial(&white);
    d->SetRenderState(render::kRsLighting, 1);
    d->SetRenderState(render::kRsSpecularEnable, 1);
    // With culling off, each triangle is drawn whichever way it faces the camera.
    d->SetRenderState(render::kRsCullMode, render::kCullNone);
    d->SetRenderState(render::kRsZEnable, 1);
    d->SetTexture(0, nullptr);
    d->SetFVF(render::kFvfXyz | render::kFvfNormal);
    // The triangle count is the vertex count divided by three, and the stride is one
    // position-plus-normal vertex, matching the FVF set above.
    d->DrawPrimitiveUP(render::kTriangleList, uint32_t(v.size() / 3), v.data(), sizeof(V));
}

class LightDrawing : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The floor becomes the scene's object callback, so each Sync draws it.
        Entries().scene.Objects = DrawLitFloor;
        // Lights 1 to 4 are deleted and light 0 is hidden. That leaves light 1, an orange point
        // light at (0, 2, 14) with range 60, plus a 10% white ambient to light the floor.
        for (int n = 1; n <= 4; ++n) DeleteLight(n);
        HideLight(0);
        ColorAmbientLight(0xFFFFFF);
        SetAmbientLight(10);
        FogOff();
        MakeLight(1);
        PositionLight(1, 0, 2, 14);
        SetLightRange(1, 60);
        ColorLightRGB(1, 255, 160, 64);
        // Clears the error cell so each test can check that nothing it did set a code.
        gErrorCell = 0;
    }
    void TearDown() override {
        // Restores light 0 and turns fog off, so later fixtures start from the default lighting.
        DeleteLight(1);
        ShowLight(0);
        FogOff();
        CameraTest::TearDown();
    }
};

TEST_F(LightDrawing, SpecularShowsOnlyAfterUpdateLight) {
    SetLightSpecular(1, 1, 0, 0, 1);  // stored: the light still shines white highlights
    Sync();
    const Screen before = ReadScreen();
    ExpectGolden(before, "floor", "light");  // white highlights, as before the setting
    UpdateLight(1);
    Sync();
    const Screen after = ReadScreen();
    ExpectGolden(after, "specular_blue", "light");
    // The push must change what is drawn. Without this check, the two golden comparisons alone
    // would pass if both files held the same picture.
    EXPECT_NE(before.pixels, after.pixels);
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(LightDrawing, FogOnAndOff) {
    FogColor(0, 96, 0);
    FogDistance(5, 35);
    FogOn();
    Sync();
    ExpectGolden(ReadScreen(), "fog_on", "light");
    FogOff();
    Sync();
    // With fog off, the picture must match the plain floor golden again, so no fog state lingers.
    ExpectGolden(ReadScreen(), "floor", "light");
}

TEST_F(LightDrawing, StillLitAfterADisplayModeChange) {
    Sync();
    const Screen before = ReadScreen();
    SetDisplayMode(640, 480, 32);
    Sync();
    const Screen after = ReadScreen();
    // The mode change must leave the picture the same pixel for pixel, so lights, ambient and
    // material must all reach the new device.
    ASSERT_EQ(after.width, before.width);
    EXPECT_EQ(after.pixels, before.pixels);
    ExpectGolden(after, "floor", "light");
}

}  // namespace
}  // namespace nk::testing
