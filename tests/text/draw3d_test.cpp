// Text in the world: where the view, projection and placement put it.
#include <cstring>

#include "engine/display/services.h"
#include "engine/platform/math/matrix.h"
#include "engine/text/state.h"
#include "tests/text/fixture.h"

namespace nk {
namespace {

using testing::Bounds;
using testing::Lit;
using testing::Screen;

class Text3DDrawing : public testing::TextTest {
  protected:
    void SetUp() override {
        testing::TextTest::SetUp();
        device_ = display::GetDevice();
        ASSERT_NE(device_, nullptr);
        PositionText3D(0, 0, 0);
        RotateText3D(0, 0, 0);
        ScaleText3D(100, 100, 100);
    }
    void TearDown() override {
        SetView(math::Matrix::Identity());
        SetProjection(math::Matrix::Identity());
    }
    void SetView(const math::Matrix& m) { device_->SetTransform(render::kTransformView, &m); }
    void SetProjection(const math::Matrix& m) {
        device_->SetTransform(render::kTransformProjection, &m);
    }
    // World units are screen pixels, y up, pixel centres where screen text puts them.
    void ScreenProjection() {
        SetView(math::Matrix::Identity());
        SetProjection(math::OrthoOffCenterLH(0.5f, 640.5f, -480.5f, -0.5f, 0.0f, 10.0f));
    }
    // A camera at z -100 looking along +z, 90 degrees across vertically.
    void Camera() {
        SetView(math::LookAtLH({0, 0, -100}, {0, 0, 0}, {0, 1, 0}));
        SetProjection(
            math::PerspectiveFovLH(90.0f * math::kDegToRad, 640.0f / 480.0f, 1.0f, 1000.0f));
    }

    render::Device* device_ = nullptr;
};

// Laid flat in front of a screen-like projection, world text lands where screen
// text does, texel for texel.
TEST_F(Text3DDrawing, FacingAnOrthographicCameraItMatchesScreenText) {
    ScreenProjection();
    Text(30, 40, "World AB\nxyz");
    Screen flat = ReadScreen();
    ClearScreen();
    PositionText3D(30, -40, 0);
    Text3D("World AB\nxyz");
    Screen world = ReadScreen();
    ASSERT_FALSE(Lit(flat).Empty());
    EXPECT_EQ(world, flat);
}

// Under perspective the text covers the box its corners project to, scaled and
// mirrored as its placement says.
TEST_F(Text3DDrawing, PlacementMovesScalesAndTurnsTheText) {
    Camera();
    const int w = TextWidth("HELLO"), h = TextHeight("HELLO");
    // At z 0 the camera sees 200 units across 480 rows: 2.4 pixels a unit.
    const float perUnit = 480.0f / 200.0f;
    struct Case {
        const char* name;
        float scale, turn;
        float x, y;  // where the first line's top-left corner goes
    };
    const Case cases[] = {{"plain", 100, 0, -20, 10},
                          {"doubled", 200, 0, -50, 30},
                          {"turned round", 100, 180, 20, 10}};
    for (const Case& c : cases) {
        ClearScreen();
        PositionText3D(c.x, c.y, 0);
        RotateText3D(0, c.turn, 0);
        ScaleText3D(c.scale, c.scale, 100);
        Text3D("HELLO");
        Bounds b = Lit(ReadScreen());
        ASSERT_FALSE(b.Empty()) << c.name;
        const float width = w * c.scale / 100 * perUnit, height = h * c.scale / 100 * perUnit;
        // Turned round about y the text runs leftwards from its corner.
        const float left = 320 + c.x * perUnit - (c.turn != 0 ? width : 0);
        const float top = 240 - c.y * perUnit;
        EXPECT_GE(b.left, left - 1) << c.name;
        EXPECT_GE(b.top, top - 1) << c.name;
        EXPECT_LE(b.right, left + width + 1) << c.name;
        EXPECT_LE(b.bottom, top + height + 1) << c.name;
        EXPECT_GE(b.right - b.left, width * 0.8f) << c.name;
        EXPECT_GE(b.bottom - b.top, height * 0.5f) << c.name;
    }
}

TEST_F(Text3DDrawing, TextBehindTheCameraDrawsNothing) {
    Camera();
    PositionText3D(-20, 10, -150);
    Text3D("HELLO");
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
    // Running from behind the camera into view, along the plane x = -20, only the
    // part in front is drawn, all of it left of the centre.
    RotateText3D(0, -90, 0);
    ScaleText3D(1000, 100, 100);
    Text3D("HELLO");
    Bounds b = Lit(ReadScreen());
    ASSERT_FALSE(b.Empty());
    EXPECT_LE(b.right, 320);
}

TEST_F(Text3DDrawing, TakesTheInkAndLeavesTheCallersStates) {
    Camera();
    const math::Matrix world = math::Translation(1, 2, 3);
    device_->SetTransform(render::kTransformWorld, &world);
    device_->SetSamplerState(0, render::kSampMagFilter, render::kFilterPoint);
    GetCoreData()->inkColour = 0xFFFF0000;
    PositionText3D(-20, 10, 0);
    Text3D("HELLO");
    Screen s = ReadScreen();
    ASSERT_FALSE(Lit(s).Empty());
    for (uint32_t pixel : s.pixels) EXPECT_EQ(pixel & 0x00FFFF, 0u);
    math::Matrix after{};
    device_->GetTransform(render::kTransformWorld, &after);
    EXPECT_EQ(std::memcmp(&after, &world, sizeof world), 0);
    uint32_t filter = 0;
    device_->GetSamplerState(0, render::kSampMagFilter, &filter);
    EXPECT_EQ(filter, uint32_t(render::kFilterPoint));
}

}  // namespace
}  // namespace nk
