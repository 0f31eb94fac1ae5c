// The glyph pixel stage gives the general stage's pixels exactly, with one or two
// threads, over the states it takes on: glyph quads drawn as the text module draws
// them (two triangles each, half a pixel off), tinted, alpha-tested or not.
#include <random>

#include "engine/platform/render/raster/pipeline.h"
#include "engine/platform/render/raster/raster.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// The font texture is 64 x 64. Quads are placed from -8 to 8 past the right and bottom edges of
// the 96 x 64 target.
constexpr uint32_t kW = 96, kH = 64, kTex = 64;

// Pretransformed layout matching kFvfXyzRhw | kFvfDiffuse | kFvfTex1: screen position, rhw, ink
// colour, texture coordinates.
struct GlyphVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

struct Variant {
    const char* name;
    Format target, texture;
    uint32_t alphaFunc;  // kCmpAlways: no alpha test
    uint32_t alphaRef;
    uint32_t filter, address;
    // True when, after a fast draw, Compile's span is non-null and equals ChooseTextSpan for that
    // state.
    bool glyphStage;  // the glyph stage takes this state
};

// The A8R8G8B8 sprite texture without an alpha test and the linear filter are the two rows
// expected to leave the glyph stage.
const Variant kVariants[] = {
    {"font texture", kFormatX8R8G8B8, kFormatA4R4G4B4, kCmpAlways, 0, kFilterPoint, kAddressClamp,
     true},
    {"font texture, alpha target", kFormatA8R8G8B8, kFormatA4R4G4B4, kCmpAlways, 0, kFilterPoint,
     kAddressClamp, true},
    {"font texture, wrapped", kFormatX8R8G8B8, kFormatA4R4G4B4, kCmpAlways, 0, kFilterPoint,
     kAddressWrap, true},
    {"alpha test greater", kFormatX8R8G8B8, kFormatA8R8G8B8, kCmpGreater, 0x80, kFilterPoint,
     kAddressClamp, true},
    {"alpha test less-equal", kFormatA8R8G8B8, kFormatA4R4G4B4, kCmpLessEqual, 0x44, kFilterPoint,
     kAddressClamp, true},
    {"alpha test equal", kFormatX8R8G8B8, kFormatA4R4G4B4, kCmpEqual, 0x88, kFilterPoint,
     kAddressClamp, true},
    {"alpha test not equal", kFormatA8R8G8B8, kFormatA4R4G4B4, kCmpNotEqual, 0xFF, kFilterPoint,
     kAddressWrap, true},
    {"alpha test never", kFormatX8R8G8B8, kFormatA4R4G4B4, kCmpNever, 0, kFilterPoint,
     kAddressClamp, true},
    {"sprite texture (sprite stage)", kFormatX8R8G8B8, kFormatA8R8G8B8, kCmpAlways, 0, kFilterPoint,
     kAddressClamp, false},
    {"linear (general stage)", kFormatX8R8G8B8, kFormatA4R4G4B4, kCmpGreater, 0x10, kFilterLinear,
     kAddressClamp, false},
};

class PixelText : public DeviceTest {
  protected:
    // Glyph-like texels: mostly empty or full cover, some part cover, random colours.
    Texture* MakeFont(Format format) {
        Texture* t = nullptr;
        EXPECT_EQ(device_->CreateTexture(kTex, kTex, 1, 0, format, kPoolManaged, &t), kOk);
        // Seeded the same on every call, so all three runs of a variant draw the same font.
        std::mt19937 rng(3);
        std::vector<uint32_t> row(kTex);
        LockedRect lr{};
        t->LockRect(0, &lr, nullptr, 0);
        for (uint32_t y = 0; y < kTex; ++y) {
            for (uint32_t& texel : row) {
                // One texel in four gets part cover in steps of 17 (for example 5 * 17 = 85 =
                // 0x55), a value a 4-bit alpha holds exactly. The rest are empty or full.
                uint32_t cover = rng() % 4 == 0 ? (rng() % 16) * 17 : (rng() % 2) * 255;
                texel = cover << 24 | (rng() & 0xFFFFFF);
            }
            // Rows are built as 32-bit ARGB and handed to WriteRowArgb with the texture's format,
            // so one builder serves both A4R4G4B4 and A8R8G8B8.
            WriteRowArgb(format, row.data(), static_cast<uint8_t*>(lr.bits) + y * lr.pitch, kTex);
        }
        t->UnlockRect(0);
        return t;
    }

    // Glyph quads over a patterned background: one texel a pixel at whole-pixel places,
    // stretched ones, ones hanging over every edge, in white, tinted and near-black ink.
    std::vector<uint32_t> Draw(const Variant& v, int threads, bool fast) {
        Device* d = device_;
        testing::SetWorkerThreads(d, threads);
        testing::SetFastPaths(d, fast);
        Texture* font = MakeFont(v.texture);
        d->SetFVF(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
        d->SetTexture(0, font);
        d->SetRenderState(kRsLighting, 0);
        d->SetRenderState(kRsCullMode, kCullNone);
        // Source-alpha blending lets part cover and the translucent inks mix with the background.
        d->SetRenderState(kRsAlphaBlendEnable, 1);
        d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        // Func and ref are set in every variant, but the test is on only when the func is not
        // always.
        d->SetRenderState(kRsAlphaTestEnable, v.alphaFunc != kCmpAlways);
        d->SetRenderState(kRsAlphaFunc, v.alphaFunc);
        d->SetRenderState(kRsAlphaRef, v.alphaRef);
        // Colour and alpha are both texture times ink, so a tinted or half-alpha ink changes what
        // blending and the alpha test see.
        d->SetTextureStageState(0, kTssColorOp, kTopModulate);
        d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
        d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
        d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
        d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
        d->SetSamplerState(0, kSampMagFilter, v.filter);
        d->SetSamplerState(0, kSampMinFilter, v.filter);
        d->SetSamplerState(0, kSampAddressU, v.address);
        d->SetSamplerState(0, kSampAddressV, v.address);

        // The background: a gradient with alpha, so blending shows every channel.
        for (uint32_t y = 0; y < kH; ++y) {
            Rect r{0, int32_t(y), int32_t(kW), int32_t(y + 1)};
            d->ColorFill(back_, &r,
                         (y * 4) << 24 | (y * 3) << 16 | (255 - y * 2) << 8 | (y * 7 & 255));
        }
        // Captured before any glyph is drawn. The test compares the final image with it to tell
        // whether anything was drawn at all.
        background_ = Pixels();

        std::mt19937 rng(11);
        const uint32_t inks[] = {0xFFFFFFFF, 0xC0FF8020, 0xFF010101, 0x80204080};
        std::vector<GlyphVertex> quads;
        for (int i = 0; i < 120; ++i) {
            // x spans -8..103 and y spans -8..71, so some quads hang over every edge of the
            // target.
            float x = float(int(rng() % (kW + 16)) - 8), y = float(int(rng() % (kH + 16)) - 8);
            float w = float(rng() % 14 + 1), h = float(rng() % 20 + 1);
            // The stretched quad keeps a u span of w texels over 1.5 * w pixels, so texels no
            // longer land one to a pixel.
            float su = i % 5 == 4 ? 1.5f : 1.0f;  // every fifth stretched
            float u0 = float(rng() % kTex) / kTex, v0 = float(rng() % kTex) / kTex;
            // u1 and v1 can pass 1 (at most 63/64 + 20/64 for v), so clamp and wrap addressing
            // give different pixels.
            float u1 = u0 + w / kTex, v1 = v0 + h / kTex;
            uint32_t c = inks[i % 4];
            float l = x - 0.5f, t = y - 0.5f, r = l + w * su, b = t + h;
            // Two triangles share the diagonal from (l, t) to (r, b), and each corner carries its
            // matching texture coordinate.
            GlyphVertex q[6] = {{l, b, 0.9f, 1, c, u0, v1}, {l, t, 0.9f, 1, c, u0, v0},
                                {r, b, 0.9f, 1, c, u1, v1}, {r, t, 0.9f, 1, c, u1, v0},
                                {r, b, 0.9f, 1, c, u1, v1}, {l, t, 0.9f, 1, c, u0, v0}};
            quads.insert(quads.end(), q, q + 6);
        }
        // Fifty characters to a draw, as text is drawn.
        for (size_t first = 0; first < quads.size(); first += 300) {
            uint32_t count = uint32_t(std::min<size_t>(300, quads.size() - first));
            EXPECT_EQ(d->DrawPrimitiveUP(kTriangleList, count / 3, quads.data() + first,
                                         sizeof(GlyphVertex)),
                      kOk);
        }
        // Compile sees the state left by the last draw, which is the one the variant describes.
        raster::DrawState state;
        EXPECT_TRUE(raster::Compile(d, state, true));
        chosen_ = state.span != nullptr && state.span == raster::ChooseTextSpan(state);
        // The texture is unbound from stage 0 before it is released.
        d->SetTexture(0, nullptr);
        font->Release();
        return Pixels();
    }
    bool chosen_ = false;
    std::vector<uint32_t> background_;
};

TEST_F(PixelText, SameImageAsTheGeneralStageWithOneOrTwoThreads) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        // A fresh device is opened for each variant, since the target format changes from row to
        // row.
        TearDown();
        back_ = nullptr, device_ = nullptr, system_ = nullptr;
        Open(kW, kH, v.target);
        std::vector<uint32_t> general = Draw(v, 2, false);
        std::vector<uint32_t> one = Draw(v, 1, true);
        // Checked right after the one-thread fast run, before the two-thread run replaces chosen_.
        EXPECT_EQ(chosen_, v.glyphStage);
        std::vector<uint32_t> two = Draw(v, 2, true);
        EXPECT_TRUE(one == general);
        EXPECT_TRUE(two == general);
        // Only the never alpha test may leave the background untouched; every other variant must
        // change at least one pixel.
        EXPECT_EQ(general == background_, v.alphaFunc == kCmpNever);
    }
}

}  // namespace
}  // namespace nk::render::test
