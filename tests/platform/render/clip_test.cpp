// Golden masks of clipped primitives: the near plane cutting a floor that reaches behind
// the eye, and user clip planes cutting a quad; the same with one or two threads.
#include <string>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {

constexpr uint32_t kBackground = 0xFF000000, kInk = 0xFFFFFFFF;

class Clip : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16);
        device_->SetFVF(kFvfXyz | kFvfDiffuse);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
        EyeAtOrigin(device_);
    }
    // Draws the triangle list with 1 and 2 worker threads and returns the image as rows of
    // '#' (ink) and '.' (background) after checking both are the same.
    std::string Draw(const std::vector<ColorVertex>& v, PrimitiveType type = kTriangleList) {
        std::vector<uint32_t> image = PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
            uint32_t count = uint32_t(type == kLineList ? v.size() / 2 : v.size() / 3);
            EXPECT_EQ(device_->DrawPrimitiveUP(type, count, v.data(), sizeof(ColorVertex)), kOk);
        });
        std::string mask;
        for (size_t i = 0; i < image.size(); ++i) {
            uint32_t p = image[i] | 0xFF000000u;
            EXPECT_TRUE(p == kInk || p == kBackground) << i;
            mask += p == kInk ? '#' : '.';
            if (i % 16 == 15) mask += '\n';
        }
        return mask;
    }
};

std::string Empty() {
    std::string s;
    for (int i = 0; i < 16; ++i) s += "................\n";
    return s;
}

// A floor at y = -1 from 5 behind the eye to 5 ahead: only the part beyond the near plane
// shows, from the bottom edge of the screen (z = 1, |x| = 1 fills the width) narrowing
// up to the far end (z = 5: |x| = 0.2, y = -0.2, screen row 9.6). The bottom row's end
// pixel centres lie exactly on the edges.
TEST_F(Clip, NearPlaneCutsATriangleReachingBehindTheEye) {
    std::vector<ColorVertex> floor = {{-1, -1, -5, kInk}, {-1, -1, 5, kInk}, {1, -1, 5, kInk},
                                      {-1, -1, -5, kInk}, {1, -1, 5, kInk},  {1, -1, -5, kInk}};
    EXPECT_EQ(Draw(floor),
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "......####......\n"
              ".....######.....\n"
              "....########....\n"
              "...##########...\n"
              "..############..\n"
              ".##############.\n");
    // With clipping off a triangle reaching behind the eye cannot be drawn at all.
    device_->SetRenderState(kRsClipping, 0);
    EXPECT_EQ(Draw(floor), Empty());
}

// A line along the floor from behind the eye: the part beyond the near plane, rows 10-15.
TEST_F(Clip, NearPlaneCutsALine) {
    std::string want;
    for (int y = 0; y < 16; ++y) want += y < 10 ? "................\n" : "........#.......\n";
    EXPECT_EQ(Draw({{0.0625f, -1, -5, kInk}, {0.0625f, -1, 5, kInk}}, kLineList), want);
}

// World-space user planes (inside where a x + b y + c z + d >= 0) cutting a quad at z = 2
// that fills the screen.
TEST_F(Clip, UserPlanesCutAQuad) {
    std::vector<ColorVertex> quad = {{-2, -2, 2, kInk}, {-2, 2, 2, kInk}, {2, 2, 2, kInk},
                                     {-2, -2, 2, kInk}, {2, 2, 2, kInk},  {2, -2, 2, kInk}};
    // x + y <= 1/8: the lower left half, the diagonal pixel centres inside.
    const float diagonal[4] = {-1, -1, 0, 0.125f};
    const float right[4] = {1, 0, 0, 1};  // x >= -1: all but the left quarter
    std::string full;
    for (int i = 0; i < 16; ++i) full += "################\n";
    struct Case {
        uint32_t enable;
        uint32_t clipping;
        std::string image;
    } cases[] = {
        {0, 1, full},
        {1u << 3, 0, full},
        {1u << 3, 1,
         "#...............\n"
         "##..............\n"
         "###.............\n"
         "####............\n"
         "#####...........\n"
         "######..........\n"
         "#######.........\n"
         "########........\n"
         "#########.......\n"
         "##########......\n"
         "###########.....\n"
         "############....\n"
         "#############...\n"
         "##############..\n"
         "###############.\n"
         "################\n"},
        {1u << 3 | 1u << 5, 1,
         "................\n"
         "................\n"
         "................\n"
         "................\n"
         "....#...........\n"
         "....##..........\n"
         "....###.........\n"
         "....####........\n"
         "....#####.......\n"
         "....######......\n"
         "....#######.....\n"
         "....########....\n"
         "....#########...\n"
         "....##########..\n"
         "....###########.\n"
         "....############\n"},
    };
    device_->SetClipPlane(3, diagonal);
    device_->SetClipPlane(5, right);
    for (const Case& c : cases) {
        device_->SetRenderState(kRsClipPlaneEnable, c.enable);
        device_->SetRenderState(kRsClipping, c.clipping);
        EXPECT_EQ(Draw(quad), c.image) << c.enable << " " << c.clipping;
    }
}

}  // namespace nk::render::test
