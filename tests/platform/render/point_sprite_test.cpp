// Point sizes (the state or the vertex's own, held between minimum and maximum, scaled
// with the distance from the eye) and point sprites with texture coordinates spanning
// each point, for pre-transformed and untransformed points.
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

constexpr uint32_t kInk = 0xFFFFFFFF, kBackground = 0xFF000000;
const std::map<uint32_t, char> kLegend = {{0xFFFFFF, '#'}, {0x000000, '.'}};

struct ScreenPoint {
    float x, y, z, rhw, size;
    uint32_t color;
    float u, v;
};
struct WorldPoint {
    float x, y, z;
    uint32_t color;
    float u, v;
};

class PointSprites : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16);
        device_->SetRenderState(kRsLighting, 0);
        // Eye at the origin looking along +z, 90 degrees: (0, 0, d) is the screen centre.
        EyeAtOrigin(device_);
    }
    // Draws the points with 1 and 2 threads; both images must agree.
    template <typename V>
    std::vector<uint32_t> Draw(uint32_t fvf, const std::vector<V>& points) {
        device_->SetFVF(fvf);
        return PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(kPointList, uint32_t(points.size()), points.data(),
                                               sizeof(V)),
                      kOk);
        });
    }
    void States(float size, float min, float max, bool scale, float a, float b, float c) {
        device_->SetRenderState(kRsPointSize, Bits(size));
        device_->SetRenderState(kRsPointSizeMin, Bits(min));
        device_->SetRenderState(kRsPointSizeMax, Bits(max));
        device_->SetRenderState(kRsPointScaleEnable, scale);
        device_->SetRenderState(kRsPointScaleA, Bits(a));
        device_->SetRenderState(kRsPointScaleB, Bits(b));
        device_->SetRenderState(kRsPointScaleC, Bits(c));
    }
};

// The square a point of each size covers around the screen centre (8, 8).
std::string Square(int size) {
    int x0 = int(std::ceil(8 - size / 2.0)), x1 = int(std::ceil(8 + size / 2.0));
    return BlockMask(16, 16, x0, x0, x1, x1);
}

// Untransformed points at the screen centre, d from the eye, viewport height 16: scaled
// size = 16 * size * sqrt(1 / (A + B d + C d^2)).
TEST_F(PointSprites, SizeFromStatesScaleAndLimits) {
    struct Case {
        const char* name;
        float size, min, max;
        bool scale;
        float a, b, c, d;
        int want;
    } cases[] = {
        {"state size, unscaled", 4, 1, 64, false, 1, 0, 0, 2, 4},
        {"C: inverse distance, near", 0.5f, 1, 64, true, 0, 0, 1, 2, 4},
        {"C: inverse distance, far", 0.5f, 1, 64, true, 0, 0, 1, 4, 2},
        {"B: inverse square root", 0.5f, 1, 64, true, 0, 1, 0, 4, 4},
        {"A: constant", 1, 1, 64, true, 4, 0, 0, 9, 8},
        {"held at the maximum", 0.5f, 1, 3, true, 0, 0, 1, 2, 3},
        {"held at the minimum", 0.5f, 2, 64, true, 0, 0, 1, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        States(c.size, c.min, c.max, c.scale, c.a, c.b, c.c);
        std::vector<WorldPoint> p = {{0, 0, c.d, kInk, 0, 0}};
        EXPECT_EQ(Mask(Draw(kFvfXyz | kFvfDiffuse | kFvfTex1, p), 16, kLegend), Square(c.want));
    }
}

// A vertex's own size replaces the state's, for pre-transformed points too (never scaled).
TEST_F(PointSprites, VertexSizeReplacesTheState) {
    States(2, 1, 64, true, 0, 0, 1);
    std::vector<ScreenPoint> p = {{8, 8, 0.5f, 1, 6, kInk, 0, 0}};
    EXPECT_EQ(Mask(Draw(kFvfXyzRhw | kFvfPointSize | kFvfDiffuse | kFvfTex1, p), 16, kLegend),
              Square(6));
    struct Sized {
        float x, y, z, size;
        uint32_t color;
    };
    std::vector<Sized> q = {{0, 0, 2, 1, kInk}};  // scaled: 16 * 1 / 2
    EXPECT_EQ(Mask(Draw(kFvfXyz | kFvfPointSize | kFvfDiffuse, q), 16, kLegend), Square(8));
}

// A 4 x 4 texture over a sprite of 8 pixels: each texel covers 2 x 2 pixels, (0, 0) at the
// top left. Without sprites the point takes the texel at its own coordinates.
TEST_F(PointSprites, SpriteTextureCoordinatesSpanThePoint) {
    Texture* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, kFormatX8R8G8B8, kPoolManaged, &t), kOk);
    LockedRect lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
    auto texel = [](int i, int j) {
        return 0xFF000000u | uint32_t(i * 60 + 10) << 16 | uint32_t(j * 60 + 10);
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + j * lr.pitch)[i] =
                texel(i, j);
    t->UnlockRect(0);
    device_->SetTexture(0, t);
    States(1, 1, 64, true, 0, 0, 1);
    std::vector<ScreenPoint> screen = {{8, 8, 0.5f, 1, 8, kInk, 0.9f, 0.6f}};
    std::vector<WorldPoint> world = {{0, 0, 2, kInk, 0.9f, 0.6f}};  // 16 * 1 / 2 = 8 pixels
    for (bool sprite : {true, false}) {
        device_->SetRenderState(kRsPointSpriteEnable, sprite);
        for (bool pretransformed : {true, false}) {
            SCOPED_TRACE(std::string(sprite ? "sprite" : "plain") +
                         (pretransformed ? " screen" : " world"));
            std::vector<uint32_t> image =
                pretransformed ? Draw(kFvfXyzRhw | kFvfPointSize | kFvfDiffuse | kFvfTex1, screen)
                               : Draw(kFvfXyz | kFvfDiffuse | kFvfTex1, world);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    bool in = x >= 4 && x < 12 && y >= 4 && y < 12;
                    uint32_t want = !in      ? kBackground
                                    : sprite ? texel((x - 4) / 2, (y - 4) / 2)
                                             : texel(3, 2);
                    ASSERT_EQ(image[size_t(y) * 16 + x] | 0xFF000000u, want) << x << "," << y;
                }
        }
    }
    device_->SetTexture(0, nullptr);
    t->Release();
}

}  // namespace
}  // namespace nk::render::test
