// Render to texture: a render-target texture with its own depth surface is drawn into,
// then sampled by a later draw on the back buffer, which must see the new contents.
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

struct TexVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

class Target : public DeviceTest {
  protected:
    void SetUp() override {
        Open(8, 8, kFormatX8R8G8B8, true);
        device_->SetFVF(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    }
    // Plain colour, or the texture alone.
    void Use(Texture* texture) {
        device_->SetTexture(0, texture);
        device_->SetTextureStageState(0, kTssColorArg1, texture ? kTaTexture : kTaDiffuse);
    }
    // A rectangle of one colour at depth z, pixel-aligned.
    void Rect(float x0, float y0, float x1, float y1, float z, uint32_t color) {
        TexVertex v[4] = {{x0, y0, z, 1, color, 0, 0},
                          {x1, y0, z, 1, color, 1, 0},
                          {x0, y1, z, 1, color, 0, 1},
                          {x1, y1, z, 1, color, 1, 1}};
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(TexVertex)), kOk);
    }
    Viewport CurrentViewport() {
        Viewport vp{};
        EXPECT_EQ(device_->GetViewport(&vp), kOk);
        return vp;
    }
};

TEST_F(Target, DrawnTextureIsSampledByALaterDraw) {
    const std::map<uint32_t, char> legend = {
        {0xFF0000, 'r'}, {0x00FF00, 'g'}, {0x0000FF, 'b'}, {0xFFFFFF, 'w'}, {0x000000, '.'}};
    for (Format format : {kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatR5G6B5}) {
        for (int threads : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "format " << format << ", threads " << threads);
            testing::SetWorkerThreads(device_, threads);
            Texture* texture = nullptr;
            ASSERT_EQ(
                device_->CreateTexture(4, 4, 1, kUsageRenderTarget, format, kPoolDefault, &texture),
                kOk);
            Surface *level = nullptr, *depth = nullptr, *screenDepth = nullptr;
            ASSERT_EQ(texture->GetSurfaceLevel(0, &level), kOk);
            // A depth surface larger than the target serves it (as one shared by several targets).
            ASSERT_EQ(device_->CreateDepthStencilSurface(6, 5, kFormatD16, 0, 0, true, &depth),
                      kOk);
            ASSERT_EQ(device_->GetDepthStencilSurface(&screenDepth), kOk);

            for (int round = 0; round < 2; ++round) {
                // Into the texture: its own depth keeps the nearer red half in front.
                ASSERT_EQ(device_->SetRenderTarget(0, level), kOk);
                Viewport vp = CurrentViewport();
                EXPECT_EQ(vp.width, 4u);
                EXPECT_EQ(vp.height, 4u);
                ASSERT_EQ(device_->SetDepthStencilSurface(depth), kOk);
                EXPECT_EQ(CurrentViewport().width, 4u);
                Use(nullptr);
                device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FF, 1.0f, 0);
                if (round == 0) {
                    Rect(0, 0, 2, 4, 0.25f, 0xFFFF0000);
                    Rect(0, 0, 4, 2, 0.5f, 0xFF00FF00);
                } else {
                    Rect(1, 1, 3, 3, 0.5f, 0xFFFFFFFF);
                }

                // Back to the screen, sampling the texture two screen pixels per texel.
                ASSERT_EQ(device_->SetRenderTarget(0, back_), kOk);
                ASSERT_EQ(device_->SetDepthStencilSurface(screenDepth), kOk);
                vp = CurrentViewport();
                EXPECT_EQ(vp.width, 8u);
                EXPECT_EQ(vp.height, 8u);
                device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
                Use(texture);
                Rect(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFFFFFF);
                Use(nullptr);
                const char* want = round == 0 ? "rrrrgggg\n"
                                                "rrrrgggg\n"
                                                "rrrrgggg\n"
                                                "rrrrgggg\n"
                                                "rrrrbbbb\n"
                                                "rrrrbbbb\n"
                                                "rrrrbbbb\n"
                                                "rrrrbbbb\n"
                                              : "bbbbbbbb\n"
                                                "bbbbbbbb\n"
                                                "bbwwwwbb\n"
                                                "bbwwwwbb\n"
                                                "bbwwwwbb\n"
                                                "bbwwwwbb\n"
                                                "bbbbbbbb\n"
                                                "bbbbbbbb\n";
                EXPECT_EQ(Mask(Pixels(), 8, legend), want) << "round " << round;
            }
            screenDepth->Release();
            depth->Release();
            level->Release();
            texture->Release();
        }
    }
}

// Only render-target surfaces are targets and only depth-stencil surfaces depth buffers;
// a refused call changes neither.
TEST_F(Target, SurfacesOfOtherUsagesAreRefused) {
    Texture* plain = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, kFormatX8R8G8B8, kPoolManaged, &plain), kOk);
    Surface* level = nullptr;
    ASSERT_EQ(plain->GetSurfaceLevel(0, &level), kOk);
    EXPECT_EQ(device_->SetRenderTarget(0, level), kErrInvalidCall);
    EXPECT_EQ(device_->SetDepthStencilSurface(level), kErrInvalidCall);
    EXPECT_EQ(device_->SetDepthStencilSurface(back_), kErrInvalidCall);
    EXPECT_EQ(device_->SetRenderTarget(0, nullptr), kErrInvalidCall);
    Surface *target = nullptr, *depth = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), kOk);
    EXPECT_EQ(target, back_);
    ASSERT_EQ(device_->GetDepthStencilSurface(&depth), kOk);
    EXPECT_EQ(depth->GetUsage() & kUsageDepthStencil, kUsageDepthStencil);
    depth->Release();
    target->Release();
    level->Release();
    plain->Release();
}

// A render-target texture with automatic mipmaps: its smaller levels follow what was
// drawn once the texture stops being the target.
TEST_F(Target, AutomaticMipmapsFollowTheDrawing) {
    Texture* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 0, kUsageRenderTarget | kUsageAutoGenMipmap,
                                     kFormatX8R8G8B8, kPoolDefault, &texture),
              kOk);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    Surface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), kOk);
    device_->SetRenderState(kRsZEnable, kZbFalse);
    ASSERT_EQ(device_->SetRenderTarget(0, level), kOk);
    Use(nullptr);
    device_->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
    Rect(0, 0, 2, 4, 0.5f, 0xFFFF0000);
    ASSERT_EQ(device_->SetRenderTarget(0, back_), kOk);
    // Level 1 (2 x 2 texels) only, four screen pixels per texel.
    device_->SetSamplerState(0, kSampMaxMipLevel, 1);
    Use(texture);
    Rect(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFFFFFF);
    Use(nullptr);
    std::string row = "rrrrgggg\n", want;
    for (int i = 0; i < 8; ++i) want += row;
    EXPECT_EQ(Mask(Pixels(), 8, {{0xFF0000, 'r'}, {0x00FF00, 'g'}}), want);
    level->Release();
    texture->Release();
}

}  // namespace
}  // namespace nk::render::test
