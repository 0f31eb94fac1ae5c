// The lit, textured, depth-tested pixel stage gives the general stage's pixels exactly,
// with one or two threads, over the state variations it takes on.
#include <cmath>
#include <cstring>
#include <random>

#include "engine/platform/math/matrix.h"
#include "engine/platform/render/raster/pipeline.h"
#include "engine/platform/render/raster/raster.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// The 96 x 72 target has 6912 pixels, so the coverage check at the end of the test needs more than
// 2304 of them to differ from the clear colour.
constexpr uint32_t kW = 96, kH = 72;

// Laid out to match kFvfXyz | kFvfNormal | kFvfTex1 (position, normal, one texture coordinate
// pair), and its size is passed as the vertex stride.
struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// One row of state to compare: fast says whether, with fast paths on, Compile should pick a span
// other than GeneralSpan, which the test checks through chosenFast_.
struct Variant {
    const char* name;
    Format target;
    uint32_t filter, address;
    uint32_t texW, texH;
    bool specular, fog;
    uint32_t zFunc;
    bool zWrite;
    uint32_t alphaOp, alphaArg1;
    bool fast;            // the lit stage takes this state
    // When set, texW and texH are not used and a 4 x 4 x 4 volume texture is built instead.
    bool volume = false;  // a 4 x 4 x 4 volume texture instead
};

// Entries follow the field order of Variant; those leaving out volume get false. The last three
// rows expect the general stage for a volume texture, the always depth test and mirror addressing.
const Variant kVariants[] = {
    {"bench state", kFormatX8R8G8B8, kFilterLinear, kAddressWrap, 16, 16, true, true, kCmpLessEqual,
     true, kTopSelectArg1, kTaTexture, true},
    {"alpha target, texture times diffuse alpha", kFormatA8R8G8B8, kFilterLinear, kAddressWrap, 16,
     16, true, true, kCmpLessEqual, true, kTopModulate, kTaTexture, true},
    {"diffuse alpha", kFormatA8R8G8B8, kFilterLinear, kAddressWrap, 16, 16, true, true,
     kCmpLessEqual, true, kTopSelectArg1, kTaDiffuse, true},
    {"point, clamp, odd sizes", kFormatX8R8G8B8, kFilterPoint, kAddressClamp, 12, 10, true, true,
     kCmpLessEqual, true, kTopSelectArg1, kTaTexture, true},
    {"linear wrap of odd sizes", kFormatX8R8G8B8, kFilterLinear, kAddressWrap, 12, 10, true, true,
     kCmpLessEqual, true, kTopSelectArg1, kTaTexture, true},
    {"no specular, no fog", kFormatX8R8G8B8, kFilterLinear, kAddressWrap, 16, 16, false, false,
     kCmpLessEqual, true, kTopSelectArg1, kTaTexture, true},
    {"less, no depth writes", kFormatX8R8G8B8, kFilterLinear, kAddressWrap, 16, 16, true, true,
     kCmpLess, false, kTopSelectArg1, kTaTexture, true},
    {"volume (general stage)", kFormatX8R8G8B8, kFilterLinear, kAddressWrap, 4, 4, true, true,
     kCmpLessEqual, true, kTopSelectArg1, kTaTexture, false, true},
    {"always (general stage)", kFormatX8R8G8B8, kFilterLinear, kAddressWrap, 16, 16, true, true,
     kCmpAlways, true, kTopSelectArg1, kTaTexture, false},
    {"mirror (general stage)", kFormatX8R8G8B8, kFilterLinear, kAddressMirror, 16, 16, true, true,
     kCmpLessEqual, true, kTopSelectArg1, kTaTexture, false},
};

class PixelLit : public DeviceTest {
  protected:
    // Three overlapping lit spheres, textured and fogged, drawn twice (the second pass
    // meets the first one's depth).
    std::vector<uint32_t> Draw(const Variant& v, int threads, bool fast) {
        // Set before anything is drawn, because Draw runs three times on the same device and each
        // run must take its own thread count and fast-path setting.
        testing::SetWorkerThreads(device_, threads);
        testing::SetFastPaths(device_, fast);
        // Seeded the same in every call, so all three images come from identical texels; they are
        // compared exactly.
        std::mt19937 rng(5);
        BaseTexture* texture = nullptr;
        if (v.volume) {
            VolumeTexture* volume = nullptr;
            EXPECT_EQ(
                device_->CreateVolumeTexture(4, 4, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, &volume),
                kOk);
            // Each texel is four bytes (A8R8G8B8), so a row is found by slice and row pitch in
            // bytes and then indexed as uint32_t by x.
            LockedBox box{};
            volume->LockBox(0, &box, nullptr, 0);
            for (int z = 0; z < 4; ++z)
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) +
                                                    z * box.slicePitch + y * box.rowPitch)[x] =
                            rng();
            volume->UnlockBox(0);
            texture = volume;
        } else {
            Texture* plain = nullptr;
            EXPECT_EQ(
                device_->CreateTexture(v.texW, v.texH, 1, 0, kFormatA8R8G8B8, kPoolManaged, &plain),
                kOk);
            LockedRect lr{};
            plain->LockRect(0, &lr, nullptr, 0);
            // Rows are stepped by lr.pitch rather than texW * 4, since the pitch may be wider than
            // the row.
            for (uint32_t y = 0; y < v.texH; ++y)
                for (uint32_t x = 0; x < v.texW; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                        rng();
            plain->UnlockRect(0);
            texture = plain;
        }

        Device* d = device_;
        d->SetFVF(kFvfXyz | kFvfNormal | kFvfTex1);
        d->SetTexture(0, texture);
        d->SetSamplerState(0, kSampMagFilter, v.filter);
        d->SetSamplerState(0, kSampMinFilter, v.filter);
        d->SetSamplerState(0, kSampAddressU, v.address);
        d->SetSamplerState(0, kSampAddressV, v.address);
        d->SetTextureStageState(0, kTssAlphaOp, v.alphaOp);
        d->SetTextureStageState(0, kTssAlphaArg1, v.alphaArg1);
        // Only the modulate variant reads this second argument. The select-arg1 variants take
        // their alpha from arg1 alone.
        d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
        auto set = [&](uint32_t type, const math::Matrix& m) { d->SetTransform(type, &m); };
        set(kTransformView, math::LookAtLH({0, 0.8f, -3}, {0, 0, 0}, {0, 1, 0}));
        set(kTransformProjection, math::PerspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 10.0f));
        d->SetRenderState(kRsZFunc, v.zFunc);
        d->SetRenderState(kRsZWriteEnable, v.zWrite);
        d->SetRenderState(kRsSpecularEnable, v.specular);
        d->SetRenderState(kRsAmbient, 0xFF202020);
        Light sun{};
        sun.type = kLightDirectional;
        sun.diffuse = {0.8f, 0.7f, 0.6f, 1};
        sun.specular = {1, 1, 1, 1};
        sun.direction = {-0.3f, -1, 0.6f};
        Light lamp{};
        lamp.type = kLightPoint;
        lamp.diffuse = {0.3f, 0.6f, 0.9f, 1};
        lamp.specular = {0.5f, 0.5f, 0.5f, 1};
        lamp.position = {1, 1, -2};
        lamp.range = 50;
        lamp.attenuation0 = 0.5f;
        lamp.attenuation1 = 0.2f;
        d->SetLight(0, &sun);
        d->SetLight(1, &lamp);
        d->LightEnable(0, true);
        d->LightEnable(1, true);
        Material m{};
        // A diffuse alpha below 1 leaves the material's alpha visible to the variants whose alpha
        // stage reads the diffuse colour.
        m.diffuse = {1, 1, 1, 0.75f};
        m.ambient = {1, 1, 1, 1};
        m.specular = {0.8f, 0.8f, 0.8f, 1};
        m.power = 12;
        d->SetMaterial(&m);
        float fogStart = 2.5f, fogEnd = 7.0f;
        d->SetRenderState(kRsFogEnable, v.fog);
        d->SetRenderState(kRsFogColor, 0xFF607080);
        d->SetRenderState(kRsFogVertexMode, kFogLinear);
        d->SetRenderState(kRsFogStart, Bits(fogStart));
        d->SetRenderState(kRsFogEnd, Bits(fogEnd));

        // A sphere of 8 stacks and 12 slices, its texture repeated past 0..1.
        std::vector<LitVertex> sphere;
        // Vertex (i, j) sits on the unit sphere, so its position also serves as its normal. j runs
        // to 12 inclusive, repeating the seam column with a different u. u = 3j/12 - 1 spans -1..2
        // and v = 2i/8 spans 0..2, so wrap, clamp and mirror addressing give different images.
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 12; ++j) {
                float theta = 3.14159265f * float(i) / 8, phi = 6.2831853f * float(j) / 12;
                float x = std::sin(theta) * std::cos(phi), y = std::cos(theta),
                      z = std::sin(theta) * std::sin(phi);
                sphere.push_back(
                    {x, y, z, x, y, z, 3.0f * float(j) / 12 - 1.0f, 2.0f * float(i) / 8});
            }
        std::vector<uint16_t> indices;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 12; ++j) {
                // Each ring holds 13 vertices, so c and e are the vertices below a and b. The two
                // triangles cover one cell, giving 576 indices whose largest value, 116, is below
                // the 117 vertices.
                uint16_t a = uint16_t(i * 13 + j), b = uint16_t(a + 1), c = uint16_t(a + 13),
                         e = uint16_t(c + 1);
                indices.insert(indices.end(), {a, b, c, b, e, c});
            }
        // Cleared once for both passes. 0xFF102030 is the colour the coverage check counts as
        // undrawn.
        d->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF102030, 1.0f, 0);
        // The second pass uses a rotation 0.5 larger for each sphere, so its triangles land on
        // depth already written by the first pass and exercise zFunc and zWrite.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < 3; ++k) {
                set(kTransformWorld, math::RotationY(0.5f * float(k + pass)) *
                                         math::Translation(float(k) * 0.9f - 0.9f, 0.1f * float(k),
                                                           float(k) * 0.7f));
                // The result is not checked; a failed draw shows up as a mismatch with the general
                // image or as too little coverage.
                d->DrawIndexedPrimitiveUP(kTriangleList, 0, uint32_t(sphere.size()),
                                          uint32_t(indices.size() / 3), indices.data(),
                                          kFormatIndex16, sphere.data(), sizeof(LitVertex));
            }
        // Compile runs against the state left by the last draw. Calls with fast false leave
        // chosenFast_ unchanged.
        if (fast) {
            raster::DrawState state;
            EXPECT_TRUE(raster::Compile(d, state, true));
            chosenFast_ = state.span != &raster::GeneralSpan;
        }
        texture->Release();
        return Pixels();
    }
    // Holds what the latest fast Draw compiled to; the test reads it right after the one-thread
    // run.
    bool chosenFast_ = false;
};

TEST_F(PixelLit, SameImageAsTheGeneralStageWithOneOrTwoThreads) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        // Each variant needs its own target format, so the device is torn down and its pointers
        // cleared before Open builds a fresh one.
        TearDown();
        back_ = nullptr, device_ = nullptr, system_ = nullptr;
        Open(kW, kH, v.target, true);
        // The reference image uses the general stage with two threads, against which both
        // fast-path runs must match bit for bit.
        std::vector<uint32_t> general = Draw(v, 2, false);
        // chosenFast_ is checked straight after this run because the two-thread run overwrites it.
        std::vector<uint32_t> one = Draw(v, 1, true);
        EXPECT_EQ(chosenFast_, v.fast);
        std::vector<uint32_t> two = Draw(v, 2, true);
        EXPECT_TRUE(one == general);
        EXPECT_TRUE(two == general);
        // Without this count an image left mostly at the clear colour would match trivially. More
        // than a third of the pixels must carry drawn colour in RGB.
        int drawn = 0;
        for (uint32_t p : general) drawn += (p & 0xFFFFFF) != 0x102030;
        EXPECT_GT(drawn, int(kW * kH / 3));
    }
}

}  // namespace
}  // namespace nk::render::test
