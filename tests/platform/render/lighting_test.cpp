// Fixed-function vertex lighting: a grid facing the eye, lit by each kind of light and
// by the material sources, checked against the lighting equation at chosen pixels; and
// a scene with a directional, a point and a spot light pinned as a golden image.
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

struct LitVertex {
    float x, y, z, nx, ny, nz;
    uint32_t color;
};

class Lighting : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16);
        device_->SetFVF(kFvfXyz | kFvfNormal | kFvfDiffuse);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetRenderState(kRsColorVertex, 0);
        EyeAtOrigin(device_);
        Material mat{};
        mat.diffuse = {0.4f, 0.4f, 0.4f, 1.0f};
        mat.ambient = {1, 1, 1, 1};
        device_->SetMaterial(&mat);
    }
    // A grid of 8 x 8 cells over x, y in [-2, 2] at z = 2 (filling the screen), facing the
    // eye; drawn with 1 and 2 threads, which must agree.
    std::vector<uint32_t> DrawGrid(uint32_t color = 0xFFFFFFFF) {
        std::vector<LitVertex> v;
        auto at = [&](int i, int j) {
            return LitVertex{-2 + 0.5f * i, -2 + 0.5f * j, 2, 0, 0, -1, color};
        };
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
                for (auto [di, dj] : {std::pair{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}})
                    v.push_back(at(i + di, j + dj));
        return PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleList, uint32_t(v.size() / 3), v.data(),
                                               sizeof(LitVertex)),
                      kOk);
        });
    }
    static uint32_t At(const std::vector<uint32_t>& image, int x, int y) {
        return image[size_t(y) * 16 + x] & 0xFFFFFF;
    }
    static void ExpectNear(uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(got >> shift & 255), int(want >> shift & 255), 1)
                << std::hex << got << " want " << want;
    }
};

TEST_F(Lighting, AmbientEmissiveAndDirectionalFollowTheEquation) {
    struct Case {
        const char* name;
        uint32_t ambient;
        ColorValue emissive;
        bool light;
        uint32_t want;
    } cases[] = {
        {"unlit is black", 0, {0, 0, 0, 0}, false, 0x000000},
        {"global ambient times material ambient", 0x00402010, {0, 0, 0, 0}, false, 0x402010},
        {"emissive adds", 0x00402010, {0.2f, 0, 0, 0}, false, 0x732010},
        // Light at 60 degrees from the normal: 0.5 * 0.4 * 255 = 51.
        {"directional", 0, {0, 0, 0, 0}, true, 0x333333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetRenderState(kRsAmbient, c.ambient);
        Material mat{};
        device_->GetMaterial(&mat);
        mat.emissive = c.emissive;
        device_->SetMaterial(&mat);
        Light l = Directional(0, -std::sin(1.0471976f), std::cos(1.0471976f));
        device_->SetLight(0, &l);
        device_->LightEnable(0, c.light);
        std::vector<uint32_t> image = DrawGrid();
        ExpectNear(At(image, 8, 8), c.want);
        ExpectNear(At(image, 0, 15), c.want);
    }
}

TEST_F(Lighting, VertexColourAsDiffuseSourceAndLightingOff) {
    Light l = Directional(0, 0, 1);  // straight onto the grid: N.L = 1
    device_->SetLight(0, &l);
    device_->LightEnable(0, 1);
    ExpectNear(At(DrawGrid(0xFF8040C0), 5, 5), 0x666666);  // material 0.4
    device_->SetRenderState(kRsColorVertex, 1);
    ExpectNear(At(DrawGrid(0xFF8040C0), 5, 5), 0x8040C0);
    device_->SetRenderState(kRsDiffuseMaterialSource, kMcsColor2);  // the vertex has none
    ExpectNear(At(DrawGrid(0xFF8040C0), 5, 5), 0x666666);
    device_->SetRenderState(kRsLighting, 0);
    ExpectNear(At(DrawGrid(0xFF8040C0), 5, 5), 0x8040C0);
}

// Point and spot lights at the eye: only vertices within range, or within the cone, are lit.
TEST_F(Lighting, PointRangeAndSpotConeLimitTheLitArea) {
    Light point{};
    point.type = kLightPoint;
    point.diffuse = {1, 1, 1, 1};
    point.position = {0, 0, 0};
    point.range = 2.2f;  // the grid's centre is 2 away, its corners 3.46
    point.attenuation0 = 1;
    device_->SetLight(0, &point);
    device_->LightEnable(0, 1);
    std::vector<uint32_t> image = DrawGrid();
    EXPECT_GT(At(image, 8, 8) & 255, 60u);
    EXPECT_EQ(At(image, 0, 0), 0u);

    Light spot = point;
    spot.type = kLightSpot;
    spot.range = 100;
    spot.direction = {0, 0, 1};
    spot.theta = 0.2f;
    spot.phi = 0.6f;  // the cone reaches about 0.6 from the centre at z = 2
    spot.falloff = 1;
    device_->SetLight(0, &spot);
    image = DrawGrid();
    ExpectNear(At(image, 8, 8), 0x666666);
    EXPECT_EQ(At(image, 3, 8), 0u);
    EXPECT_EQ(At(image, 15, 15), 0u);
}

// Directional, point (with attenuation) and spot lights together with specular: the
// image is pinned by its checksum.
TEST_F(Lighting, ThreeLightsGolden) {
    Material mat{};
    mat.diffuse = {0.8f, 0.6f, 0.4f, 1};
    mat.ambient = {0.2f, 0.2f, 0.2f, 1};
    mat.specular = {1, 1, 1, 1};
    mat.power = 8;
    device_->SetMaterial(&mat);
    device_->SetRenderState(kRsAmbient, 0x00303030);
    device_->SetRenderState(kRsSpecularEnable, 1);
    Light a = Directional(1, 0, 1);
    a.diffuse = {0.3f, 0, 0, 1};
    Light b{};
    b.type = kLightPoint;
    b.diffuse = {0, 0.8f, 0, 1};
    b.specular = {0.5f, 0.5f, 0.5f, 1};
    b.position = {-1.5f, 1.5f, 1};
    b.range = 10;
    b.attenuation0 = 0.5f;
    b.attenuation2 = 0.5f;
    Light c{};
    c.type = kLightSpot;
    c.diffuse = {0, 0, 1, 1};
    c.position = {1, -1, 0};
    c.direction = {0, 0, 1};
    c.range = 10;
    c.attenuation1 = 0.5f;
    c.theta = 0.3f;
    c.phi = 0.9f;
    c.falloff = 2;
    for (int i = 0; i < 3; ++i) {
        device_->SetLight(uint32_t(i), i == 0 ? &a : i == 1 ? &b : &c);
        device_->LightEnable(uint32_t(i), 1);
    }
    std::vector<uint32_t> image = DrawGrid();
    uint32_t hash = 2166136261u;
    for (uint32_t p : image) hash = (hash ^ (p & 0xFFFFFF)) * 16777619u;
    EXPECT_EQ(hash, 3105395856u);
    // Spot-checks of the pinned image: the directional light's red everywhere, the point
    // light's green peak at the upper left, the spot's blue around (12, 12).
    EXPECT_EQ(At(image, 3, 3), 0x7EB453u);
    EXPECT_EQ(At(image, 12, 12), 0x350E70u);
    EXPECT_EQ(At(image, 15, 15), 0x350C0Au);
}

}  // namespace
}  // namespace nk::render::test
