// Flat shading takes the lit colours of each triangle's provoking vertex (the first of a
// list or strip triangle, the second of a fan's) for the whole triangle; and a lit sphere
// under a directional, a point and a spot light pinned as a golden image.
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

struct LitVertex {
    float x, y, z, nx, ny, nz;
};

class Shading : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16);
        device_->SetFVF(kFvfXyz | kFvfNormal);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetRenderState(kRsSpecularEnable, 1);
        device_->SetRenderState(kRsLocalViewer, 0);  // so the lit colours follow the normal alone
        Material mat{};
        mat.diffuse = {0.9f, 0.7f, 0.5f, 1};
        mat.specular = {0.5f, 0.5f, 0.5f, 1};
        mat.power = 4;
        device_->SetMaterial(&mat);
        Light l{};
        l.type = kLightDirectional;
        l.diffuse = {1, 1, 1, 1};
        l.specular = {1, 1, 1, 1};
        l.direction = {0.3f, -0.2f, 1};
        device_->SetLight(0, &l);
        device_->LightEnable(0, 1);
    }
    std::vector<uint32_t> Draw(PrimitiveType type, const std::vector<LitVertex>& v) {
        uint32_t count = type == kTriangleList ? uint32_t(v.size() / 3) : uint32_t(v.size() - 2);
        return PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(type, count, v.data(), sizeof(LitVertex)), kOk);
        });
    }
};

// Six vertices over the screen (identity transforms) with normals turning from vertex to
// vertex, so the lit colours differ at every vertex.
std::vector<LitVertex> Fan6() {
    std::vector<LitVertex> v;
    const float xy[6][2] = {{-1, 1}, {0, 1.2f}, {1, 1}, {1.2f, -1}, {0, -1.2f}, {-1.2f, -1}};
    for (int i = 0; i < 6; ++i) {
        float a = 0.5f * float(i);
        v.push_back({xy[i][0], xy[i][1], 0.5f, std::sin(a), 0.3f * std::cos(a), -1});
    }
    return v;
}

// Flat shading equals Gouraud shading of the same triangles with every vertex given the
// provoking vertex's normal (a directional light: the lit colours follow the normal alone).
TEST_F(Shading, FlatTakesTheProvokingVertexsLitColours) {
    std::vector<LitVertex> v = Fan6();
    struct Case {
        const char* name;
        PrimitiveType type;
        std::vector<LitVertex> vertices;
        // Triangle t's vertices and provoking vertex, as indices into `vertices`.
        std::vector<std::array<int, 4>> triangles;
    } cases[] = {
        {"list", kTriangleList, {v[0], v[2], v[5], v[2], v[3], v[5]}, {{0, 1, 2, 0}, {3, 4, 5, 3}}},
        {"strip",
         kTriangleStrip,
         {v[0], v[5], v[1], v[4], v[2], v[3]},
         {{0, 1, 2, 0}, {2, 1, 3, 1}, {2, 3, 4, 2}, {4, 3, 5, 3}}},
        {"fan",
         kTriangleFan,
         {v[0], v[1], v[2], v[3], v[4], v[5]},
         {{0, 1, 2, 1}, {0, 2, 3, 2}, {0, 3, 4, 3}, {0, 4, 5, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LitVertex> expected;
        for (const auto& t : c.triangles)
            for (int k = 0; k < 3; ++k) {
                LitVertex p = c.vertices[size_t(t[size_t(k)])];
                const LitVertex& q = c.vertices[size_t(t[3])];
                p.nx = q.nx, p.ny = q.ny, p.nz = q.nz;
                expected.push_back(p);
            }
        device_->SetRenderState(kRsShadeMode, kShadeGouraud);
        std::vector<uint32_t> gouraud = Draw(c.type, c.vertices);
        std::vector<uint32_t> want = Draw(kTriangleList, expected);
        device_->SetRenderState(kRsShadeMode, kShadeFlat);
        std::vector<uint32_t> flat = Draw(c.type, c.vertices);
        EXPECT_EQ(flat, want);
        EXPECT_NE(flat, gouraud);
        EXPECT_NE(flat[8 * 16 + 8] & 0xFFFFFF, 0u);
    }
}

// A sphere of 16 x 12 facets on a 24 x 24 target, lit by a red directional light from the
// upper left, a green point light to the right with attenuation and a blue spot light
// from below, with specular; pinned by checksum and spot-checked.
class LitSphere : public DeviceTest {
  protected:
    void SetUp() override { Open(24, 24, kFormatX8R8G8B8, true); }
};

TEST_F(LitSphere, ThreeLightsGolden) {
    device_->SetFVF(kFvfXyz | kFvfNormal);
    device_->SetRenderState(kRsZEnable, kZbTrue);
    device_->SetRenderState(kRsCullMode, kCullCounterClockwise);
    device_->SetRenderState(kRsSpecularEnable, 1);
    device_->SetRenderState(kRsNormalizeNormals, 1);
    device_->SetRenderState(kRsAmbient, 0x00202020);
    math::Matrix p = math::PerspectiveFovLH(0.9f, 1.0f, 1.0f, 10.0f);
    math::Matrix view = math::LookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0});
    device_->SetTransform(kTransformProjection, &p);
    device_->SetTransform(kTransformView, &view);
    Material mat{};
    mat.diffuse = {0.8f, 0.8f, 0.8f, 1};
    mat.ambient = {1, 1, 1, 1};
    mat.specular = {0.6f, 0.6f, 0.6f, 1};
    mat.power = 12;
    device_->SetMaterial(&mat);
    Light a{};
    a.type = kLightDirectional;
    a.diffuse = {0.9f, 0.1f, 0.1f, 1};
    a.specular = {1, 1, 1, 1};
    a.direction = {1, -1, 1};
    Light b{};
    b.type = kLightPoint;
    b.diffuse = {0, 1, 0, 1};
    b.position = {2, 0.5f, -1};
    b.range = 10;
    b.attenuation0 = 0.2f;
    b.attenuation1 = 0.3f;
    Light c{};
    c.type = kLightSpot;
    c.diffuse = {0.2f, 0.3f, 1, 1};
    c.position = {0, -3, -1};
    c.direction = {0, 1, 0.3f};
    c.range = 10;
    c.attenuation0 = 1;
    c.theta = 0.4f;
    c.phi = 0.8f;
    c.falloff = 1;
    const Light* lights[3] = {&a, &b, &c};
    for (uint32_t i = 0; i < 3; ++i) {
        device_->SetLight(i, lights[i]);
        device_->LightEnable(i, 1);
    }
    // Rings of latitude from the top (j = 0) to the bottom (j = 12), 16 steps of longitude.
    auto at = [](int i, int j) {
        float theta = 3.14159265f * float(j) / 12, phi = 6.2831853f * float(i) / 16;
        float x = std::sin(theta) * std::cos(phi), y = std::cos(theta),
              z = std::sin(theta) * std::sin(phi);
        return LitVertex{x, y, z, x, y, z};
    };
    std::vector<LitVertex> v;
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 16; ++i)
            for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
                v.push_back(at(i + di, j + dj));
    std::vector<uint32_t> image = PixelsWithOneAndTwoThreads([&] {
        device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleList, uint32_t(v.size() / 3), v.data(),
                                           sizeof(LitVertex)),
                  kOk);
    });
    uint32_t hash = 2166136261u;
    for (uint32_t px : image) hash = (hash ^ (px & 0xFFFFFF)) * 16777619u;
    EXPECT_EQ(hash, 3423362151u);
    auto pixel = [&](int x, int y) { return image[size_t(y) * 24 + x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(0, 0), 0u);           // outside the sphere
    EXPECT_EQ(pixel(12, 12), 0xAF5151u);  // centre
    EXPECT_EQ(pixel(7, 7), 0xFF7373u);    // upper left: the directional light's red and highlight
    EXPECT_EQ(pixel(18, 12), 0x40C724u);  // right: the point light's green
    EXPECT_EQ(pixel(12, 19), 0x4A4BAAu);  // bottom: the spot's blue
}

}  // namespace
}  // namespace nk::render::test
