// Triangles reaching far beyond the viewport are cut at a guard band around it (and at
// the far plane) so their visible part is drawn exactly.
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

constexpr uint32_t kInk = 0xFFFFFFFF;

// World, view and projection stay identity: clip space is the position itself, so on the
// 16 x 16 target screen x = (x + 1) * 8 and screen y = (1 - y) * 8.
class GuardBand : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16, kFormatX8R8G8B8);
        device_->SetFVF(kFvfXyz | kFvfDiffuse);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
    }
    static ColorVertex AtScreen(float sx, float sy, float z = 0.5f) {
        return ColorVertex{sx / 8 - 1, 1 - sy / 8, z, kInk};
    }
    std::string Draw(const std::vector<ColorVertex>& v) {
        std::vector<uint32_t> image = PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleList, uint32_t(v.size() / 3), v.data(),
                                               sizeof(ColorVertex)),
                      kOk);
        });
        return Mask(image, 16, {{0xFFFFFF, '#'}, {0x000000, '.'}});
    }
};

// One vertex ten million pixels off each side: the on-screen part is an exact block
// (edges along pixel centres follow the top-left rule).
TEST_F(GuardBand, TriangleFarOutsideEachSideDrawsItsVisiblePart) {
    constexpr float kFar = 1e7f;
    struct Case {
        const char* side;
        ColorVertex a, b, c;
        int x0, y0, x1, y1;
    } cases[] = {
        {"left", AtScreen(4, 4), AtScreen(4, 12), AtScreen(-kFar, 4), 0, 4, 4, 12},
        {"right", AtScreen(12, 4), AtScreen(12, 12), AtScreen(kFar, 4), 12, 4, 16, 12},
        {"top", AtScreen(4, 4), AtScreen(12, 4), AtScreen(4, -kFar), 4, 0, 12, 4},
        {"bottom", AtScreen(4, 12), AtScreen(12, 12), AtScreen(4, kFar), 4, 12, 12, 16},
        {"all far left", AtScreen(-kFar, 0), AtScreen(-kFar, 16), AtScreen(-kFar / 2, 8), 0, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(Draw({c.a, c.b, c.c}), BlockMask(16, 16, c.x0, c.y0, c.x1, c.y1));
    }
}

// A quad whose depth runs from 0.5 at the left edge to 1.5 at the right: only the part
// before the far plane (z <= 1, the left half) is drawn.
TEST_F(GuardBand, FarPlaneCutsAQuad) {
    std::vector<ColorVertex> quad = {AtScreen(0, 0, 0.5f),   AtScreen(16, 0, 1.5f),
                                     AtScreen(0, 16, 0.5f),  AtScreen(16, 0, 1.5f),
                                     AtScreen(16, 16, 1.5f), AtScreen(0, 16, 0.5f)};
    EXPECT_EQ(Draw(quad), BlockMask(16, 16, 0, 0, 8, 16));
}

}  // namespace
}  // namespace nk::render::test
