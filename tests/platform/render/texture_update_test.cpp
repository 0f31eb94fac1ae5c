// A texture written between two draws whose states did not change is sampled with its
// new texels, whatever its format (formats other than A8R8G8B8 sample through a copy),
// even when nothing was drawn in between.
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// Field order and sizes must match the vertex format set in SetUp: a pre-transformed position with
// rhw, a diffuse colour, then one 2D texture coordinate.
struct Vertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

class TextureUpdate : public DeviceTest {
  protected:
    void SetUp() override {
        Open(4, 4);
        device_->SetFVF(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    }
    // The right angle is at (x0, y0) and u, v run from 0 to 1 along the two legs. With (-0.5,
    // -0.5) to (7.5, 7.5) on this 4 x 4 target, the hypotenuse x + y = 7 lies beyond pixel (3,
    // 3)'s centre at x + y = 6, so every pixel is covered.
    void DrawTriangle(float x0, float y0, float x1, float y1) {
        Vertex v[3] = {{x0, y0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                       {x1, y0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                       {x0, y1, 0.5f, 1, 0xFFFFFFFF, 0, 1}};
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, 1, v, sizeof(Vertex)), kOk);
    }
};

TEST_F(TextureUpdate, NewTexelsAreSampledByTheNextDraw) {
    struct Case {
        const char* name;
        Format format;
    } cases[] = {
        {"A8R8G8B8", kFormatA8R8G8B8}, {"R5G6B5", kFormatR5G6B5}, {"X1R5G5B5", kFormatX1R5G5B5}};
    for (const Case& c : cases) {
        for (bool drawnBetween : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << (drawnBetween ? ", drawn off screen between" : ""));
            Texture* t = nullptr;
            // A 1 x 1 texture means every sample lands on the one texel, whatever the coordinates
            // or filter.
            ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, c.format, kPoolManaged, &t), kOk);
            device_->SetTexture(0, t);
            // Red and then blue go through the same texture with no state change between the
            // draws. A stale texel would leave the second check reading red.
            for (uint32_t colour : {0xFFFF0000u, 0xFF0000FFu}) {
                LockedRect lr{};
                ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
                WriteRowArgb(c.format, &colour, static_cast<uint8_t*>(lr.bits), 1);
                ASSERT_EQ(t->UnlockRect(0), kOk);
                device_->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
                DrawTriangle(-0.5f, -0.5f, 7.5f, 7.5f);
                // Only RGB is compared, because R5G6B5 and X1R5G5B5 carry no usable alpha.
                EXPECT_EQ(PixelAt(1, 1) & 0xFFFFFF, colour & 0xFFFFFF);
                // Every vertex is far off the target, so a draw is issued but no pixel is written
                // before the next lock.
                if (drawnBetween) DrawTriangle(-50, -50, -40, -40);  // nothing reaches the target
            }
            device_->SetTexture(0, nullptr);
            t->Release();
        }
    }
}

}  // namespace
}  // namespace nk::render::test
