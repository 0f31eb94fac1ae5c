// Golden pixels of the rasterizer: fill rules, texel mapping, colour key, modulation,
// blend factors, depth, lines, formats, threads.
#include <random>

#include "engine/platform/render/raster/pipeline.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// Pre-transformed vertex for the quads drawn here: screen position with z and rhw, then the
// diffuse colour, then one texture coordinate pair, in the order kSpriteFvf declares; every draw
// passes sizeof(SpriteVertex) as the stride.
struct SpriteVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kSpriteFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;

// Each test starts from an 8 x 8 target cleared to kBackground, with lighting and culling off, so
// a quad's pixels depend only on its corners and the states the test sets. Tests that need another
// size or a depth buffer tear down and reopen.
class Raster : public DeviceTest {
  protected:
    void SetUp() override {
        Open(8, 8);
        device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
        device_->SetFVF(kSpriteFvf);
        device_->SetRenderState(kRsLighting, 0);
        // Culling is off because strip quads and the fan below wind both ways.
        device_->SetRenderState(kRsCullMode, kCullNone);
    }
    // A texture of w x h ARGB texels.
    Texture* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels,
                         Format format = kFormatA8R8G8B8) {
        // Single-level managed texture. texels is row-major and must hold at least w * h words.
        // Each row is converted into the format by WriteRowArgb and written at y * lr.pitch, since
        // a row may take more bytes than it has texels.
        Texture* t = nullptr;
        EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, format, kPoolManaged, &t), kOk);
        LockedRect lr{};
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
        for (uint32_t y = 0; y < h; ++y)
            WriteRowArgb(format, texels.data() + y * w,
                         static_cast<uint8_t*>(lr.bits) + y * lr.pitch, w);
        t->UnlockRect(0);
        return t;
    }
    // The sprite module's quad: corners at (x - 0.5, y - 0.5), strip order.
    void Quad(float x, float y, float w, float h, uint32_t color = 0xFFFFFFFF, float u1 = 1.0f,
              float v1 = 1.0f) {
        // The -0.5 shift puts the edges halfway between pixel centres. For Quad(2, 3, 4, 4) the
        // left edge is at 1.5 and the right edge at 5.5, so pixels 2 to 5 are covered and each
        // takes the texel whose centre it sits on. The strip runs top-left, top-right,
        // bottom-left, bottom-right; u1 and v1 are the far texture coordinates.
        SpriteVertex v[4] = {{x - 0.5f, y - 0.5f, 0.5f, 1.0f, color, 0, 0},
                             {x + w - 0.5f, y - 0.5f, 0.5f, 1.0f, color, u1, 0},
                             {x - 0.5f, y + h - 0.5f, 0.5f, 1.0f, color, 0, v1},
                             {x + w - 0.5f, y + h - 0.5f, 0.5f, 1.0f, color, u1, v1}};
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(SpriteVertex)), kOk);
    }
    // Texture colour and alpha are each modulated by the diffuse. The src-alpha / inv-src-alpha
    // factors are set even when blending is off, so a later SpriteStates(true) needs nothing more.
    void SpriteStates(bool blend) {
        device_->SetRenderState(kRsAlphaBlendEnable, blend);
        device_->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        device_->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        device_->SetTextureStageState(0, kTssColorOp, kTopModulate);
        device_->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        device_->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
        device_->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
        device_->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
        device_->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    }
    // Every test here clears to this colour, so finding it in a pixel shows that nothing was
    // written there.
    static constexpr uint32_t kBackground = 0xFF204060;
};

// Sixteen different opaque texels, so a read from the wrong place shows. Red rises by 16, green
// falls by 16, blue is the index: i = 1 gives 0xFF10EF01.
std::vector<uint32_t> Ramp16() {
    std::vector<uint32_t> t(16);
    for (uint32_t i = 0; i < 16; ++i) t[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | i;
    return t;
}

// A 4 x 4 texture on a 4 x 4 quad at (2, 3). Pixel (x, y) must show texel (x - 2, y - 3) exactly,
// so half-texel and half-pixel offsets must cancel.
TEST_F(Raster, TexelsMapOneToOneThroughAHalfPixelOffsetQuad) {
    std::vector<uint32_t> tex = Ramp16();
    Texture* t = MakeTexture(4, 4, tex);
    SpriteStates(false);
    device_->SetTexture(0, t);
    Quad(2, 3, 4, 4);
    std::vector<uint32_t> px = Pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
            // The index is row-major: pixel (5, 6) expects tex[3 * 4 + 3] = tex[15].
            uint32_t expect = inside ? tex[(y - 3) * 4 + (x - 2)] : kBackground;
            EXPECT_EQ(px[y * 8 + x], expect) << x << "," << y;
        }
    t->Release();
}

TEST_F(Raster, ColourKeyedTexelIsAHoleWithBlendingAndBlackWithout) {
    // Texel 1 is the colour-keyed one: transparent black.
    Texture* t = MakeTexture(2, 1, {0xFFFF0000, 0x00000000});
    device_->SetTexture(0, t);
    SpriteStates(true);
    // Top row with blending on. Texel alpha 0 times diffuse alpha gives a source alpha of 0, so at
    // (1, 0) the inv-src-alpha term keeps the background.
    Quad(0, 0, 2, 1);
    SpriteStates(false);
    // Bottom row with blending off: the texel's black colour is written whatever its alpha.
    Quad(0, 1, 2, 1);
    EXPECT_EQ(PixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(1, 0), kBackground) << "blended hole leaves the target";
    EXPECT_EQ(PixelAt(1, 1), 0xFF000000u) << "opaque draw shows black";
    t->Release();
}

TEST_F(Raster, DiffuseModulatesTextureAndAlphaMakesTranslucent) {
    Texture* t = MakeTexture(1, 1, {0xFF80FF40});
    device_->SetTexture(0, t);
    // The first quad has diffuse alpha 0xFF and texel alpha 0xFF, so blending yields the modulated
    // colour. The second quad's alpha is 0x80 times 0xFF, which rounds back to 0x80.
    SpriteStates(true);
    Quad(0, 0, 1, 1, 0xFF8080FF);  // half red and green, full blue
    Quad(1, 0, 1, 1, 0x80FFFFFF);  // half alpha
    // (128 * 128 + 127) / 255 = 64, (255 * 128 + 127) / 255 = 128, 64 * 255 / 255 = 64.
    EXPECT_EQ(PixelAt(0, 0), 0xFF408040u);
    // 0x80 alpha over 0x204060: (s * 128 + d * 127 + 127) / 255 per channel.
    uint32_t r = (0x80 * 128 + 0x20 * 127 + 127) / 255, g = (0xFF * 128 + 0x40 * 127 + 127) / 255,
             b = (0x40 * 128 + 0x60 * 127 + 127) / 255;
    EXPECT_EQ(PixelAt(1, 0), 0xFF000000u | r << 16 | g << 8 | b);
    t->Release();
}

TEST_F(Raster, BlendFactorPairs) {
    // Source colour 0x80 (alpha) FF 40 00 drawn untextured over 0xFF0080FF.
    struct Case {
        // src and dst are blend-factor states and op is the blend operation. expect is the whole
        // target word after one draw over the cleared colour.
        uint32_t src, dst, op;
        uint32_t expect;
    } cases[] = {
        {kBlendOne, kBlendZero, kBlendOpAdd, 0xFFFF4000},
        {kBlendZero, kBlendOne, kBlendOpAdd, 0xFF0080FF},
        {kBlendOne, kBlendOne, kBlendOpAdd, 0xFFFFC0FF},
        {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, 0xFF80607F},
        {kBlendSrcAlpha, kBlendOne, kBlendOpAdd, 0xFF80A0FF},
        {kBlendDestColor, kBlendZero, kBlendOpAdd, 0xFF002000},
        {kBlendZero, kBlendSrcColor, kBlendOpAdd, 0xFF002000},
        {kBlendInvDestColor, kBlendZero, kBlendOpAdd, 0xFFFF2000},
        {kBlendOne, kBlendOne, kBlendOpRevSubtract, 0xFF0040FF},
        {kBlendOne, kBlendOne, kBlendOpSubtract, 0xFFFF0000},
        {kBlendOne, kBlendOne, kBlendOpMin, 0xFF004000},
        {kBlendOne, kBlendOne, kBlendOpMax, 0xFFFF80FF},
        {kBlendBothSrcAlpha, kBlendZero, kBlendOpAdd, 0xFF80607F},
    };
    // No texture and SelectArg1 of the diffuse for both colour and alpha, so the blender receives
    // the vertex colour unchanged.
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    device_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    device_->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    device_->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
    device_->SetRenderState(kRsAlphaBlendEnable, 1);
    for (const Case& c : cases) {
        // The target is cleared for every case, so each draw blends with the same destination.
        device_->Clear(0, nullptr, kClearTarget, 0xFF0080FF, 1.0f, 0);
        device_->SetRenderState(kRsSrcBlend, c.src);
        device_->SetRenderState(kRsDestBlend, c.dst);
        device_->SetRenderState(kRsBlendOp, c.op);
        // Worked for src-alpha / inv-src-alpha: red (255 * 128 + 0 * 127 + 127) / 255 = 128, green
        // (64 * 128 + 128 * 127 + 127) / 255 = 96, blue (0 + 255 * 127 + 127) / 255 = 127, which
        // gives 0xFF80607F.
        Quad(0, 0, 1, 1, 0x80FF4000);
        EXPECT_EQ(PixelAt(0, 0), c.expect) << c.src << "/" << c.dst << " op " << c.op;
    }
}

// Additive blending with factors one/one and colour 0x010101: a pixel covered twice would read
// 0x020202 and a missed one 0x000000. So each check below proves exactly one coverage.
TEST_F(Raster, SharedEdgesAreDrawnOnceAndQuadEdgesFollowTheTopLeftRule) {
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    device_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(kRsAlphaBlendEnable, 1);
    device_->SetRenderState(kRsSrcBlend, kBlendOne);
    device_->SetRenderState(kRsDestBlend, kBlendOne);
    // A fan of triangles around the centre of the target, edges through pixel centres.
    SpriteVertex v[] = {{4, 4, 0, 1, 0xFF010101, 0, 0}, {0, 0, 0, 1, 0xFF010101, 0, 0},
                        {8, 0, 0, 1, 0xFF010101, 0, 0}, {8, 8, 0, 1, 0xFF010101, 0, 0},
                        {0, 8, 0, 1, 0xFF010101, 0, 0}, {0, 0, 0, 1, 0xFF010101, 0, 0},
                        {2, 6, 0, 1, 0xFF010101, 0, 0}};
    // Four triangles from the centre to consecutive corners cover the whole target. Their shared
    // diagonals pass through pixel centres such as (2, 2), and each of those centres must be taken
    // by exactly one triangle.
    ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleFan, 4, v, sizeof(SpriteVertex)), kOk);
    std::vector<uint32_t> px = Pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(px[y * 8 + x], 0xFF010101u) << x << "," << y;
    // A quad from (1,1) to (3,3) covers the centres 1 and 2 only (right and bottom out).
    device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
    // The corners fall exactly on pixel centres 1 and 3. The left and top edges take centre 1,
    // while the right and bottom edges leave out centre 3.
    Quad(1.5f, 1.5f, 2, 2, 0xFF010101);
    px = Pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool in = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(px[y * 8 + x], in ? 0xFF010101u : 0xFF000000u) << x << "," << y;
        }
}

TEST_F(Raster, CullingByWinding) {
    device_->SetTexture(0, nullptr);
    SpriteVertex cw[3] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                          {8, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                          {0, 8, 0, 1, 0xFFFFFFFF, 0, 0}};
    // The same triangle with its last two vertices swapped, so only the winding differs. Pixel (1,
    // 1) lies inside both.
    SpriteVertex ccw[3] = {cw[0], cw[2], cw[1]};
    struct Case {
        uint32_t cull;
        bool cwDrawn, ccwDrawn;
    } cases[] = {{kCullNone, true, true},
                 {kCullCounterClockwise, true, false},
                 {kCullClockwise, false, true}};
    // Each case clears to 0 before each draw, so a white (1, 1) means that triangle was drawn
    // under that cull mode.
    for (const Case& c : cases) {
        device_->SetRenderState(kRsCullMode, c.cull);
        device_->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
        device_->DrawPrimitiveUP(kTriangleList, 1, cw, sizeof(SpriteVertex));
        EXPECT_EQ(PixelAt(1, 1) == 0xFFFFFFFFu, c.cwDrawn) << c.cull;
        device_->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
        device_->DrawPrimitiveUP(kTriangleList, 1, ccw, sizeof(SpriteVertex));
        EXPECT_EQ(PixelAt(1, 1) == 0xFFFFFFFFu, c.ccwDrawn) << c.cull;
    }
}

TEST_F(Raster, LinesIncludeBothEndsAndFollowTheMajorAxis) {
    device_->SetFVF(kFvfXyzRhw | kFvfDiffuse);
    device_->SetTexture(0, nullptr);
    struct V {
        float x, y, z, rhw;
        uint32_t c;
    } line[2] = {{1, 1, 0, 1, 0xFFFFFFFF}, {5, 3, 0, 1, 0xFFFFFFFF}};
    device_->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(kLineList, 1, line, sizeof(V)), kOk);
    std::vector<uint32_t> px = Pixels();
    // From (1, 1) to (5, 3), x changes by 4 and y by 2. One pixel per column from 1 to 5, both
    // ends included, gives 5 lit pixels, and the midpoint (3, 2) must be one of them.
    int lit = 0;
    for (uint32_t p : px) lit += p == 0xFFFFFFFFu;
    EXPECT_EQ(lit, 5);
    EXPECT_EQ(px[1 * 8 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(px[2 * 8 + 3], 0xFFFFFFFFu);
    EXPECT_EQ(px[3 * 8 + 5], 0xFFFFFFFFu);
}

TEST_F(Raster, DepthTestKeepsTheNearerWhateverTheOrder) {
    TearDown();
    back_ = nullptr, device_ = nullptr, system_ = nullptr;
    // Reopened with Open's extra flag, and the Z buffer is cleared alongside the target below. The
    // green triangle at z 0.25 must hide the red one at 0.75.
    Open(8, 8, kFormatX8R8G8B8, true);
    device_->SetFVF(kSpriteFvf);
    device_->SetTexture(0, nullptr);
    device_->SetRenderState(kRsCullMode, kCullNone);
    // In order 0 the near green triangle is drawn first; in order 1 the far red one is. Pixel (1,
    // 1) must be green both times.
    for (int order = 0; order < 2; ++order) {
        device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
        for (int k = 0; k < 2; ++k) {
            bool nearOne = (k == order);
            float z = nearOne ? 0.25f : 0.75f;
            uint32_t c = nearOne ? 0xFF00FF00 : 0xFFFF0000;
            SpriteVertex v[3] = {
                {0, 0, z, 1, c, 0, 0}, {8, 0, z, 1, c, 0, 0}, {0, 8, z, 1, c, 0, 0}};
            device_->DrawPrimitiveUP(kTriangleList, 1, v, sizeof(SpriteVertex));
        }
        EXPECT_EQ(PixelAt(1, 1), 0xFF00FF00u) << order;
    }
}

TEST_F(Raster, AlphaTestDropsPixels) {
    // The texel alphas 0x10 and 0xF0 are modulated by an opaque white diffuse. Against a reference
    // of 0x80 with greater-or-equal, only the second texel passes, and the first pixel keeps the
    // background.
    Texture* t = MakeTexture(2, 1, {0x10FFFFFF, 0xF0FFFFFF});
    device_->SetTexture(0, t);
    SpriteStates(false);
    device_->SetRenderState(kRsAlphaTestEnable, 1);
    device_->SetRenderState(kRsAlphaFunc, kCmpGreaterEqual);
    device_->SetRenderState(kRsAlphaRef, 0x80);
    Quad(0, 0, 2, 1);
    EXPECT_EQ(PixelAt(0, 0), kBackground);
    EXPECT_EQ(PixelAt(1, 0), 0xFFFFFFFFu);
    t->Release();
}

TEST_F(Raster, TextureFormatsSampleAsTheirColours) {
    SpriteStates(false);
    struct Case {
        Format format;
        // written passes through WriteRowArgb into the format; sampled is what a white-modulated
        // draw reads back. A4R4G4B4 keeps the top nibbles and widens each by repeating it, so
        // 0x80FF8000 comes back as 0x88FF8800. X8R8G8B8 ignores the written alpha, and A8 samples
        // with no colour.
        uint32_t written, sampled;
    } cases[] = {
        {kFormatX8R8G8B8, 0x00123456, 0xFF123456}, {kFormatR5G6B5, 0xFFFF0000, 0xFFFF0000},
        {kFormatA1R5G5B5, 0x00FFFFFF, 0x00FFFFFF}, {kFormatA4R4G4B4, 0x80FF8000, 0x88FF8800},
        {kFormatL8, 0xFF404040, 0xFF404040},       {kFormatA8, 0x80FFFFFF, 0x80000000},
        {kFormatR8G8B8, 0xFF010203, 0xFF010203}};
    for (const Case& c : cases) {
        Texture* t = MakeTexture(1, 1, {c.written}, c.format);
        device_->SetTexture(0, t);
        // Blending is off and the target is cleared for each case, so the masked compare sees only
        // the sampled RGB.
        device_->SetRenderState(kRsAlphaBlendEnable, 0);
        device_->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
        Quad(0, 0, 1, 1);
        EXPECT_EQ(PixelAt(0, 0) & 0x00FFFFFFu, c.sampled & 0x00FFFFFFu) << c.format;
        t->Release();
    }
}

TEST_F(Raster, DxtBlocksSampleDecoded) {
    // One DXT1 block: colour 0 red, colour 1 blue, texel i takes index i % 4.
    uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    Texture* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, kFormatDxt1, kPoolManaged, &t), kOk);
    LockedRect lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
    // A 4 x 4 DXT1 level is a single 8-byte block, so it is copied whole at lr.bits with no use of
    // the pitch.
    std::memcpy(lr.bits, block, 8);
    t->UnlockRect(0);
    SpriteStates(false);
    device_->SetTexture(0, t);
    Quad(0, 0, 4, 4);
    uint32_t expect[4] = {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA};
    // Row 2 of the quad: columns 0 to 3 take the four block indices that the comment above
    // assigns.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(x, 2), expect[x]) << x;
    t->Release();
}

// Drawing into a texture, then sampling it with no flush between: the sampling draw sees
// what was drawn, in whichever format the texture holds.
TEST_F(Raster, ATextureDrawnIntoIsSampledAfterThatDrawing) {
    for (Format format : {kFormatA8R8G8B8, kFormatR5G6B5}) {
        Texture* t = nullptr;
        ASSERT_EQ(device_->CreateTexture(4, 4, 1, kUsageRenderTarget, format, kPoolDefault, &t),
                  kOk);
        Surface* level = nullptr;
        ASSERT_EQ(t->GetSurfaceLevel(0, &level), kOk);
        SpriteStates(false);
        device_->SetTexture(0, t);  // sampled once before, so a stale copy could linger
        // This first draw samples t into the back buffer before t is ever drawn into.
        Quad(0, 0, 4, 4);
        device_->SetRenderTarget(0, level);
        device_->Clear(0, nullptr, kClearTarget, 0xFFFF0000, 1.0f, 0);
        device_->SetTexture(0, nullptr);
        device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
        // An untextured green quad over columns 0 and 1 of t's level, on top of the red clear.
        Quad(0, 0, 2, 4, 0xFF00FF00);
        device_->SetRenderTarget(0, back_);
        SpriteStates(false);
        device_->SetTexture(0, t);
        // t is sampled onto pixels 4 to 7 of the back buffer. (4, 4) shows texel (0, 0), which was
        // drawn green, and (7, 7) shows texel (3, 3), which stayed red.
        Quad(4, 4, 4, 4);
        EXPECT_EQ(PixelAt(4, 4), 0xFF00FF00u) << format;
        EXPECT_EQ(PixelAt(7, 7), 0xFFFF0000u) << format;
        device_->SetTexture(0, nullptr);
        level->Release();
        t->Release();
    }
}

// Sampling a texture, then drawing into it, with no flush between: the sampling draw
// sees the texture as it was. Upside down, so that rows of one band read rows another
// band writes.
TEST_F(Raster, ATextureSampledThenDrawnIntoIsSampledAsItWas) {
    TearDown();
    back_ = nullptr, device_ = nullptr, system_ = nullptr;
    Open(16, 16);
    device_->SetFVF(kSpriteFvf);
    device_->SetRenderState(kRsCullMode, kCullNone);
    // The whole sequence runs once with 1 and once with 2 workers, each time on a fresh texture.
    for (int threads : {1, 2}) {
        testing::SetWorkerThreads(device_, threads);
        Texture* t = nullptr;
        ASSERT_EQ(device_->CreateTexture(16, 16, 1, kUsageRenderTarget, kFormatA8R8G8B8,
                                         kPoolDefault, &t),
                  kOk);
        Surface* level = nullptr;
        ASSERT_EQ(t->GetSurfaceLevel(0, &level), kOk);
        device_->SetRenderTarget(0, level);
        device_->Clear(0, nullptr, kClearTarget, 0xFFFF0000, 1.0f, 0);
        device_->SetRenderTarget(0, back_);
        device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
        SpriteStates(false);
        device_->SetTexture(0, t);
        // v runs from 1 at the top to 0 at the bottom, so screen row 0 samples texture row 15 and
        // row y samples row 15 - y.
        SpriteVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 1},
                             {15.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1, 1},
                             {-0.5f, 15.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                             {15.5f, 15.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1, 0}};
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(SpriteVertex)), kOk);
        device_->SetTexture(0, nullptr);
        device_->SetRenderTarget(0, level);
        // After the sampling draw, t is cleared green and then covered in blue. Neither may show
        // in the image already drawn from it.
        device_->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
        device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
        Quad(0, 0, 16, 16, 0xFF0000FF);
        device_->SetRenderTarget(0, back_);
        std::vector<uint32_t> px = Pixels();
        // Every back-buffer pixel must be the red that t held when it was sampled.
        for (uint32_t p : px) ASSERT_EQ(p, 0xFFFF0000u) << threads << " threads";
        level->Release();
        t->Release();
    }
}

// Quads listed as two triangles (as text draws them) give the pixels the two triangles
// give drawn one by one, whichever diagonal they share, whichever way they wind, under
// every cull mode.
TEST_F(Raster, QuadsOfListedTrianglesMatchTheirTrianglesDrawnAlone) {
    std::vector<uint32_t> tex = Ramp16();
    Texture* t = MakeTexture(4, 4, tex);
    SpriteStates(true);
    device_->SetTexture(0, t);
    auto corner = [](float x, float y, float u, float v) {
        // Same -0.5 corner shift as Quad. Alpha 0xC0 with blending on means any pixel covered
        // twice or missed along the diagonal changes the image.
        return SpriteVertex{x - 0.5f, y - 0.5f, 0.5f, 1.0f, 0xC0FFFFFF, u, v};
    };
    // Left-bottom, left-top, right-bottom, right-top of a quad, and the orders to list them.
    const SpriteVertex q[4] = {corner(1, 6, 0, 1), corner(1, 1, 0, 0), corner(6, 6, 1, 1),
                               corner(6, 1, 1, 0)};
    const int orders[][6] = {
        {0, 1, 2, 3, 2, 1},  // the text module's order
        {1, 3, 0, 0, 3, 2},  // the other diagonal
        {0, 2, 1, 3, 1, 2},  // wound the other way
        {1, 0, 3, 2, 3, 0},  // the other diagonal, wound the other way
        {0, 1, 2, 3, 1, 2},  // the second triangle wound against the first
    };
    for (uint32_t cull : {kCullNone, kCullClockwise, kCullCounterClockwise}) {
        device_->SetRenderState(kRsCullMode, cull);
        for (const auto& order : orders) {
            SpriteVertex listed[6];
            // Builds the six listed vertices, two triangles, from one order row.
            for (int k = 0; k < 6; ++k) listed[k] = q[order[k]];
            device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
            ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, 2, listed, sizeof(SpriteVertex)),
                      kOk);
            std::vector<uint32_t> together = Pixels();
            device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
            // The same two triangles drawn alone, in separate calls: first listed[0..2], then
            // listed[3..5].
            ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, 1, listed, sizeof(SpriteVertex)),
                      kOk);
            ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, 1, listed + 3, sizeof(SpriteVertex)),
                      kOk);
            // Only the first three indices of the order are printed. Under a cull mode both ways
            // may drop the same triangles, and the images must still match.
            EXPECT_EQ(together, Pixels())
                << "cull " << cull << " order " << order[0] << order[1] << order[2];
        }
    }
    t->Release();
}

// A busy scene of sprites, opaque and blended, textured with every filter, and
// untextured triangles, drawn into a 64 x 48 target; enough of them that the workers
// start on the first while later ones are still being issued.
std::vector<uint32_t> BusyScene(Device* d, Surface* back, int threads, bool fast) {
    // Sets the worker count and fast paths on the device before anything is drawn. The fixed seed
    // 7 gives every call the same texels and the same sprites, so images differ only through
    // threads and fast paths.
    testing::SetWorkerThreads(d, threads);
    testing::SetFastPaths(d, fast);
    Texture* t = nullptr;
    // A level count of 0 asks for the full chain, and GenerateMipSubLevels fills the lower levels
    // from level 0.
    d->CreateTexture(8, 8, 0, 0, kFormatA8R8G8B8, kPoolManaged, &t);
    LockedRect lr{};
    t->LockRect(0, &lr, nullptr, 0);
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(lr.bits)[i] = rng();
    t->UnlockRect(0);
    t->GenerateMipSubLevels();
    d->SetFVF(kSpriteFvf);
    d->SetRenderState(kRsCullMode, kCullNone);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    d->Clear(0, nullptr, kClearTarget, 0xFF102030, 1.0f, 0);
    for (int i = 0; i < 1500; ++i) {
        // x spans -8 to 71 and y spans -8 to 55, so sprites cross every edge of the 64 x 48
        // target.
        float x = float(rng() % 80) - 8, y = float(rng() % 64) - 8, w = float(rng() % 20 + 1),
              h = float(rng() % 20 + 1);
        uint32_t c = (i % 3 == 0) ? 0xFFFFFFFF : rng();
        d->SetRenderState(kRsAlphaBlendEnable, i % 2);
        d->SetSamplerState(0, kSampMagFilter, i % 4 == 3 ? kFilterLinear : kFilterPoint);
        d->SetSamplerState(0, kSampMinFilter, i % 4 == 3 ? kFilterLinear : kFilterPoint);
        d->SetSamplerState(0, kSampMipFilter, i % 5 == 4 ? kFilterLinear : kFilterNone);
        d->SetSamplerState(0, kSampAddressU, i % 2 ? kAddressClamp : kAddressWrap);
        d->SetTexture(0, i % 7 == 6 ? nullptr : t);
        // u = 2.5 repeats or clamps according to the address mode. rhw 0.5 on the right corners
        // makes interpolation perspective-dependent, and i % 3 moves the bottom-right corner so
        // the quad is not a rectangle.
        float u = (i % 4 == 1) ? 2.5f : 1.0f;
        float rhw = (i % 6 == 5) ? 0.5f : 1.0f;
        SpriteVertex v[4] = {{x - 0.5f, y - 0.5f, 0.5f, 1.0f, c, 0, 0},
                             {x + w - 0.5f, y - 0.5f, 0.5f, rhw, c, u, 0},
                             {x - 0.5f, y + h - 0.5f, 0.5f, 1.0f, c, 0, 1},
                             {x + w - 0.5f + (i % 3), y + h - 0.5f, 0.5f, rhw, c, u, 1}};
        d->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(SpriteVertex));
    }
    t->Release();
    // Flush comes before the read-only lock, which copies each row of 64 * 4 bytes at the
    // surface's pitch.
    d->Flush();
    LockedRect out{};
    back->LockRect(&out, nullptr, kLockReadOnly);
    std::vector<uint32_t> px(64 * 48);
    for (int y = 0; y < 48; ++y)
        std::memcpy(px.data() + y * 64, static_cast<uint8_t*>(out.bits) + y * out.pitch, 64 * 4);
    back->UnlockRect();
    return px;
}

TEST_F(Raster, SameImageWithOneOrTwoThreadsAndWithOrWithoutFastPaths) {
    TearDown();
    back_ = nullptr, device_ = nullptr, system_ = nullptr;
    Open(64, 48);
    // All four renders run on the same device: 1, 2 and 3 workers with fast paths, and 2 without.
    // Every image must match pixel for pixel.
    std::vector<uint32_t> one = BusyScene(device_, back_, 1, true);
    std::vector<uint32_t> two = BusyScene(device_, back_, 2, true);
    std::vector<uint32_t> three = BusyScene(device_, back_, 3, true);
    std::vector<uint32_t> general = BusyScene(device_, back_, 2, false);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one, three);
    EXPECT_EQ(one, general);
    int differentFromBackground = 0;
    // More than 1000 pixels must differ from the clear colour, so four blank images cannot pass by
    // agreeing.
    for (uint32_t p : one) differentFromBackground += (p & 0xFFFFFF) != 0x102030;
    EXPECT_GT(differentFromBackground, 1000);
}

}  // namespace
}  // namespace nk::render::test
