// Vertex fog: a white quad facing the eye at one depth, so every vertex has the same fog
// factor, blended towards blue fog by linear, exp and exp2 fog, with and without range fog.
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

struct FogVertex {
    float x, y, z;
    uint32_t color;
};

class Fog : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16);
        device_->SetFVF(kFvfXyz | kFvfDiffuse);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
        EyeAtOrigin(device_);
        device_->SetRenderState(kRsFogEnable, 1);
        device_->SetRenderState(kRsFogColor, 0xFF0000FF);
    }
    // The quad filling the screen at depth z; the centre pixel, the same with 1 or 2 threads.
    uint32_t Draw(float z) {
        FogVertex v[4] = {{-z, -z, z, 0xFFFFFFFF},
                          {-z, z, z, 0xFFFFFFFF},
                          {z, -z, z, 0xFFFFFFFF},
                          {z, z, z, 0xFFFFFFFF}};
        std::vector<uint32_t> image = PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(FogVertex)), kOk);
        });
        return image[8 * 16 + 8] & 0xFFFFFF;
    }
};

TEST_F(Fog, VertexFogModes) {
    struct Case {
        const char* name;
        uint32_t mode;
        float start, end, density, z;
        bool range;
        float factor;
    } cases[] = {
        {"none", kFogNone, 1, 5, 0, 3, false, 1.0f},
        {"linear halfway", kFogLinear, 1, 5, 0, 3, false, 0.5f},
        {"linear beyond the end", kFogLinear, 1, 5, 0, 6, false, 0.0f},
        {"linear before the start", kFogLinear, 4, 8, 0, 2, false, 1.0f},
        {"exp", kFogExp, 0, 0, 0.5f, 2, false, std::exp(-1.0f)},
        {"exp2", kFogExp2, 0, 0, 0.25f, 2, false, std::exp(-0.25f)},
        // Range fog measures to each corner (distance 2 * sqrt(3)), not the depth.
        {"linear range", kFogLinear, 0, 10, 0, 2, true, 1.0f - 2.0f * std::sqrt(3.0f) / 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetRenderState(kRsFogVertexMode, c.mode);
        device_->SetRenderState(kRsFogStart, Bits(c.start));
        device_->SetRenderState(kRsFogEnd, Bits(c.end));
        device_->SetRenderState(kRsFogDensity, Bits(c.density));
        device_->SetRenderState(kRsRangeFogEnable, c.range);
        uint32_t p = Draw(c.z);
        int k = int(std::lround(c.factor * 255.0f));
        EXPECT_NEAR(int(p >> 16 & 255), k, 1);
        EXPECT_NEAR(int(p >> 8 & 255), k, 1);
        EXPECT_EQ(p & 255, 255u);
    }
}

// Table fog works per pixel from the depth and takes precedence over vertex fog.
TEST_F(Fog, TableFogFromDepthOverridesVertexFog) {
    struct Case {
        const char* name;
        uint32_t mode;
        float start, end, density, factor;
    } cases[] = {
        {"linear", kFogLinear, 0.25f, 0.75f, 0, 0.5f},
        {"exp", kFogExp, 0, 0, 2, std::exp(-1.0f)},
        {"exp2", kFogExp2, 0, 0, 1, std::exp(-0.25f)},
    };
    // Near 4/3 and far 4 put z = 2 at depth 0.5.
    math::Matrix p = math::PerspectiveFovLH(1.5707964f, 1.0f, 4.0f / 3.0f, 4.0f);
    device_->SetTransform(kTransformProjection, &p);
    device_->SetRenderState(kRsFogVertexMode, kFogLinear);  // ignored under table fog
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetRenderState(kRsFogTableMode, c.mode);
        device_->SetRenderState(kRsFogStart, Bits(c.start));
        device_->SetRenderState(kRsFogEnd, Bits(c.end));
        device_->SetRenderState(kRsFogDensity, Bits(c.density));
        uint32_t px = Draw(2);
        int k = int(std::lround(c.factor * 255.0f));
        EXPECT_NEAR(int(px >> 16 & 255), k, 1);
        EXPECT_EQ(px & 255, 255u);
    }
}

}  // namespace
}  // namespace nk::render::test
