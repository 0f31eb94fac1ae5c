// The texture-stage operations against their defining formulas (colours as 0..1), one
// pixel each: every operation with texture, diffuse and texture factor as arguments, the
// argument modifiers, the third argument, the temp register and premodulation.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// Pre-transformed vertex laid out in the order the FVF in SetUp declares: screen position with
// rhw, packed diffuse and specular, then one texture coordinate pair. Draw passes sizeof(Vertex)
// as the stride, so the fields must stay in this order.
struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

struct Rgba {
    float c[4];  // r, g, b, a in 0..1
};

// Unpacks a packed 0xAARRGGBB word into r, g, b, a order. For example, kTexel 0xC0804020 gives r =
// 0x80/255 ≈ 0.502, g = 0x40/255 ≈ 0.251, b = 0x20/255 ≈ 0.125 and a = 0xC0/255 ≈ 0.753.
Rgba Split(uint32_t argb) {
    return {{float(argb >> 16 & 255) / 255, float(argb >> 8 & 255) / 255, float(argb & 255) / 255,
             float(argb >> 24) / 255}};
}

// The five colours give every channel of every source a different value, and give distinct alphas
// to the stage 0 texture (0xC0), diffuse (0x80) and factor (0x40). A formula that reads the wrong
// argument, or the wrong alpha, therefore lands outside the tolerance.
constexpr uint32_t kTexel = 0xC0804020;   // the stage 0 texture
constexpr uint32_t kTexel1 = 0x60A0E010;  // the stage 1 texture
constexpr uint32_t kDiffuse = 0x80406090;
constexpr uint32_t kSpecular = 0x00305070;
constexpr uint32_t kFactor = 0x40C02080;

class StageOps : public DeviceTest {
  protected:
    void SetUp() override {
        // An A8R8G8B8 target keeps the alpha channel, so ExpectNear can check the alpha operations
        // as well as the colour.
        Open(2, 2, kFormatA8R8G8B8);
        device_->SetFVF(kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1);
        // With lighting off, the vertex diffuse reaches the stages exactly as kDiffuse.
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetRenderState(kRsTextureFactor, kFactor);
        // Each texture is a single texel, so every sample of it returns that one colour wherever
        // the quad's coordinates fall.
        textures_[0] = Solid(kTexel);
        textures_[1] = Solid(kTexel1);
        device_->SetTexture(0, textures_[0]);
        device_->SetTexture(1, textures_[1]);
    }
    void TearDown() override {
        // The slots start out null, so a texture that Solid never made is skipped. The textures
        // are released before the base class tears the device down.
        for (Texture* t : textures_)
            if (t) t->Release();
        DeviceTest::TearDown();
    }
    Texture* Solid(uint32_t argb) {
        Texture* t = nullptr;
        // Only EXPECT checks are used here, so a failure is reported and the test goes on.
        EXPECT_EQ(device_->CreateTexture(1, 1, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
        LockedRect lr{};
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
        *static_cast<uint32_t*>(lr.bits) = argb;
        t->UnlockRect(0);
        return t;
    }
    // The parameters run arg1, arg2, arg0 for both colour and alpha, which mirrors how the
    // formulas name them. The result defaults to the current register, and passing kTaTemp sends
    // the stage's output to the temp register instead.
    void Stage(int i, uint32_t colorOp, uint32_t c1, uint32_t c2, uint32_t c0, uint32_t alphaOp,
               uint32_t a1, uint32_t a2, uint32_t a0, uint32_t result = kTaCurrent) {
        device_->SetTextureStageState(i, kTssColorOp, colorOp);
        device_->SetTextureStageState(i, kTssColorArg1, c1);
        device_->SetTextureStageState(i, kTssColorArg2, c2);
        device_->SetTextureStageState(i, kTssColorArg0, c0);
        device_->SetTextureStageState(i, kTssAlphaOp, alphaOp);
        device_->SetTextureStageState(i, kTssAlphaArg1, a1);
        device_->SetTextureStageState(i, kTssAlphaArg2, a2);
        device_->SetTextureStageState(i, kTssAlphaArg0, a0);
        device_->SetTextureStageState(i, kTssResultArg, result);
    }
    // The 2 x 2 target filled by one quad; the top-left pixel, the same with 1 and 2 threads.
    uint32_t Draw() {
        // The quad runs from -0.5 to 1.5 on both axes, so all four pixel centres lie inside it
        // whether centres sit at integers or half-integers. Every vertex carries the same diffuse
        // and specular, so interpolation leaves them constant.
        Vertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, kDiffuse, kSpecular, 0, 0},
                       {1.5f, -0.5f, 0.5f, 1, kDiffuse, kSpecular, 1, 0},
                       {-0.5f, 1.5f, 0.5f, 1, kDiffuse, kSpecular, 0, 1},
                       {1.5f, 1.5f, 0.5f, 1, kDiffuse, kSpecular, 1, 1}};
        return PixelsWithOneAndTwoThreads([&] {
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(Vertex)), kOk);
        })[0];
    }
    // Compares in 0..255 steps with a tolerance just over one step, to allow for rounding. The
    // expected value is clamped to 0..1 first, because formulas such as modulate 4x or add can
    // exceed 1 while the 8-bit target cannot.
    static void ExpectNear(uint32_t got, const Rgba& want) {
        Rgba g = Split(got);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(g.c[k] * 255, std::clamp(want.c[k], 0.0f, 1.0f) * 255, 1.01f)
                << "channel " << k;
    }
    Texture* textures_[2] = {};
};

using Formula =
    std::function<float(const float* a0, const float* a1, const float* a2, const Rgba& diffuse,
                        const Rgba& texture, const Rgba& current, int k)>;

// Colour operations over texture (arg1), diffuse (arg2) and the factor (arg0); the alpha
// takes arg1's alpha, so the colour formulas see the texture's alpha.
TEST_F(StageOps, ColourOperationsFollowTheirFormulas) {
    struct Case {
        const char* name;
        uint32_t op;
        Formula f;
    } cases[] = {
        {"select arg1", kTopSelectArg1,
         [](auto, auto a1, auto, auto&, auto&, auto&, int k) { return a1[k]; }},
        {"select arg2", kTopSelectArg2,
         [](auto, auto, auto a2, auto&, auto&, auto&, int k) { return a2[k]; }},
        {"modulate", kTopModulate,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return a1[k] * a2[k]; }},
        {"modulate 2x", kTopModulate2x,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return 2 * a1[k] * a2[k]; }},
        {"modulate 4x", kTopModulate4x,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return 4 * a1[k] * a2[k]; }},
        {"add", kTopAdd,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return a1[k] + a2[k]; }},
        {"add signed", kTopAddSigned,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return a1[k] + a2[k] - 0.5f; }},
        {"add signed 2x", kTopAddSigned2x,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) {
             // Worked for red: texture 0.502 and diffuse 0x40/255 ≈ 0.251 give 2 × (0.502 + 0.251
             // − 0.5) ≈ 0.506.
             return 2 * (a1[k] + a2[k] - 0.5f);
         }},
        {"subtract", kTopSubtract,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return a1[k] - a2[k]; }},
        {"add smooth", kTopAddSmooth,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) {
             return a1[k] + a2[k] - a1[k] * a2[k];
         }},
        {"blend diffuse alpha", kTopBlendDiffuseAlpha,
         [](auto, auto a1, auto a2, auto& d, auto&, auto&, int k) {
             // The diffuse alpha is 0x80/255 ≈ 0.502, so this lands close to the average of the
             // two arguments.
             return a1[k] * d.c[3] + a2[k] * (1 - d.c[3]);
         }},
        {"blend texture alpha", kTopBlendTextureAlpha,
         [](auto, auto a1, auto a2, auto&, auto& t, auto&, int k) {
             return a1[k] * t.c[3] + a2[k] * (1 - t.c[3]);
         }},
        {"blend factor alpha", kTopBlendFactorAlpha,
         [](auto a0, auto a1, auto a2, auto&, auto&, auto&, int k) {
             // The factor's alpha is 0x40/255 ≈ 0.251, so arg2 (diffuse) weighs about three times
             // as much as arg1.
             return a1[k] * a0[3] + a2[k] * (1 - a0[3]);
         }},  // arg0 is the factor here
        {"blend texture alpha premultiplied", kTopBlendTextureAlphaPm,
         [](auto, auto a1, auto a2, auto&, auto& t, auto&, int k) {
             // Unlike the other blends, arg1 is taken unscaled, as if it already carried the
             // texture's alpha.
             return a1[k] + a2[k] * (1 - t.c[3]);
         }},
        {"blend current alpha", kTopBlendCurrentAlpha,
         [](auto, auto a1, auto a2, auto&, auto&, auto& cur, int k) {
             return a1[k] * cur.c[3] + a2[k] * (1 - cur.c[3]);
         }},
        {"modulate alpha add colour", kTopModulateAlphaAddColor,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return a1[k] + a1[3] * a2[k]; }},
        {"modulate colour add alpha", kTopModulateColorAddAlpha,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) { return a1[k] * a2[k] + a1[3]; }},
        {"modulate inverted alpha add colour", kTopModulateInvAlphaAddColor,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) {
             return (1 - a1[3]) * a2[k] + a1[k];
         }},
        {"modulate inverted colour add alpha", kTopModulateInvColorAddAlpha,
         [](auto, auto a1, auto a2, auto&, auto&, auto&, int k) {
             return (1 - a1[k]) * a2[k] + a1[3];
         }},
        {"multiply-add: arg0 + arg1 * arg2", kTopMultiplyAdd,
         [](auto a0, auto a1, auto a2, auto&, auto&, auto&, int k) {
             return a0[k] + a1[k] * a2[k];
         }},
        {"lerp: arg0 between arg1 and arg2", kTopLerp,
         [](auto a0, auto a1, auto a2, auto&, auto&, auto&, int k) {
             return a0[k] * a1[k] + (1 - a0[k]) * a2[k];
         }},
        {"bump env map passes the current colour on", kTopBumpEnvMap,
         [](auto, auto, auto, auto&, auto&, auto& cur, int k) { return cur.c[k]; }},
        {"bump env map luminance passes it on", kTopBumpEnvMapLuminance,
         [](auto, auto, auto, auto&, auto&, auto& cur, int k) { return cur.c[k]; }},
    };
    // kDiffuse splits to r ≈ 0.251, g ≈ 0.376, b ≈ 0.565, a ≈ 0.502.
    Rgba t = Split(kTexel), d = Split(kDiffuse), f = Split(kFactor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alpha operation selects the texture, so the alpha channel stays fixed at the texel's
        // alpha in every case.
        Stage(0, c.op, kTaTexture, kTaDiffuse, kTaTFactor, kTopSelectArg1, kTaTexture, kTaDiffuse,
              kTaTFactor);
        uint32_t got = Draw();
        Rgba want;
        // The arguments are factor as arg0, texture as arg1 and diffuse as arg2. The diffuse
        // colour is also passed as current, because stage 0 has no earlier stage and the test
        // expects it to see the diffuse colour there.
        for (int k = 0; k < 3; ++k) want.c[k] = c.f(f.c, t.c, d.c, d, t, d, k);
        want.c[3] = t.c[3];
        ExpectNear(got, want);
    }
}

TEST_F(StageOps, DotProduct3FillsEveryChannel) {
    Stage(0, kTopDotProduct3, kTaTexture, kTaDiffuse, kTaTFactor, kTopSelectArg1, kTaTexture,
          kTaDiffuse, kTaTFactor);
    Rgba t = Split(kTexel), d = Split(kDiffuse);
    float dot = 0;
    // Each channel is mapped to -0.5..0.5 before multiplying. For red, (0.502 − 0.5) × (0.251 −
    // 0.5) ≈ −0.0005; green adds about 0.0308 and blue about −0.0242. The sum is ≈ 0.0060, and
    // times 4 it is ≈ 0.024, about 6 of 255.
    for (int k = 0; k < 3; ++k) dot += (t.c[k] - 0.5f) * (d.c[k] - 0.5f);
    dot *= 4;
    // The dot product is expected in alpha too, even though the alpha operation selects the
    // texture's 0.753.
    ExpectNear(Draw(), {{dot, dot, dot, dot}});
    // Two unit vectors along the same axis give full intensity.
    device_->SetRenderState(kRsTextureFactor, 0xFF80FF80);
    Stage(0, kTopDotProduct3, kTaTFactor, kTaTFactor, kTaCurrent, kTopSelectArg1, kTaTexture,
          kTaDiffuse, kTaTFactor);
    EXPECT_EQ(Draw(), 0xFFFFFFFFu);
}

TEST_F(StageOps, ArgumentModifiersComplementAndReplicateAlpha) {
    struct Case {
        const char* name;
        uint32_t arg;
        Rgba want;
    };
    Rgba t = Split(kTexel);
    // Alpha replicate plus complement is expected to copy the alpha first and then complement it,
    // giving 1 − 0.753 ≈ 0.247 in all four channels.
    Case cases[] = {
        {"complement",
         kTaTexture | kTaComplement,
         {{1 - t.c[0], 1 - t.c[1], 1 - t.c[2], 1 - t.c[3]}}},
        {"alpha replicate", kTaTexture | kTaAlphaReplicate, {{t.c[3], t.c[3], t.c[3], t.c[3]}}},
        {"both: the complemented alpha",
         kTaTexture | kTaAlphaReplicate | kTaComplement,
         {{1 - t.c[3], 1 - t.c[3], 1 - t.c[3], 1 - t.c[3]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same modified argument feeds both the colour and the alpha operation, so all four
        // channels show the modifier.
        Stage(0, kTopSelectArg1, c.arg, kTaDiffuse, kTaCurrent, kTopSelectArg1, c.arg, kTaDiffuse,
              kTaCurrent);
        ExpectNear(Draw(), c.want);
    }
}

// Alpha operations run on the alpha channel alone with the same formulas.
TEST_F(StageOps, AlphaOperationsUseTheAlphaArguments) {
    // Worked alphas: texture 0.753 and diffuse 0.502 modulate to ≈ 0.378 and add to ≈ 1.255, which
    // ExpectNear clamps to 1. Multiply-add gives 0.251 + 0.378 ≈ 0.629, and lerp gives 0.251 ×
    // 0.753 + 0.749 × 0.502 ≈ 0.565.
    Rgba t = Split(kTexel), d = Split(kDiffuse), f = Split(kFactor);
    struct Case {
        const char* name;
        uint32_t op;
        float want;
    } cases[] = {
        {"modulate", kTopModulate, t.c[3] * d.c[3]},
        {"add", kTopAdd, t.c[3] + d.c[3]},
        {"multiply-add", kTopMultiplyAdd, f.c[3] + t.c[3] * d.c[3]},
        {"lerp", kTopLerp, f.c[3] * t.c[3] + (1 - f.c[3]) * d.c[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour selects arg2, the diffuse, so only the alpha channel depends on the case.
        Stage(0, kTopSelectArg2, kTaTexture, kTaDiffuse, kTaTFactor, c.op, kTaTexture, kTaDiffuse,
              kTaTFactor);
        ExpectNear(Draw(), {{d.c[0], d.c[1], d.c[2], c.want}});
    }
}

TEST_F(StageOps, TempRegisterKeepsAResultBesideTheCurrentColour) {
    Rgba t = Split(kTexel), d = Split(kDiffuse);
    // Stage 0 puts the texture in temp, so current is still the diffuse colour; stage 1
    // adds temp to it; stage 2 modulates by stage 1's texture.
    Stage(0, kTopSelectArg1, kTaTexture, kTaDiffuse, kTaCurrent, kTopSelectArg1, kTaTexture,
          kTaDiffuse, kTaCurrent, kTaTemp);
    // Stage 1's alpha takes temp, which is the texture alpha written by stage 0, and stage 2
    // passes it on through current.
    Stage(1, kTopAdd, kTaTemp, kTaCurrent, kTaCurrent, kTopSelectArg1, kTaTemp, kTaCurrent,
          kTaCurrent);
    // Stage 2's second argument is the diffuse colour, which is why the expected value multiplies
    // by d.
    Stage(2, kTopModulate, kTaCurrent, kTaDiffuse, kTaCurrent, kTopSelectArg1, kTaCurrent,
          kTaDiffuse, kTaCurrent);
    Rgba want;
    // With these constants no sum exceeds 1 (red 0.753, green 0.627, blue 0.690). The min only
    // matters if the colours change; red then ends at 0.753 × 0.251 ≈ 0.189.
    for (int k = 0; k < 3; ++k) want.c[k] = std::min(1.0f, t.c[k] + d.c[k]) * d.c[k];
    want.c[3] = t.c[3];
    ExpectNear(Draw(), want);
}

// Premodulation: the stage's first argument times the next stage's texture becomes the
// current colour the next stage sees.
TEST_F(StageOps, PremodulateModulatesByTheNextStagesTexture) {
    Rgba d = Split(kDiffuse), t1 = Split(kTexel1);
    Stage(0, kTopPremodulate, kTaDiffuse, kTaCurrent, kTaCurrent, kTopSelectArg1, kTaDiffuse,
          kTaCurrent, kTaCurrent);
    Stage(1, kTopSelectArg1, kTaCurrent, kTaDiffuse, kTaCurrent, kTopSelectArg1, kTaCurrent,
          kTaDiffuse, kTaCurrent);
    Rgba want;
    // For red, the diffuse 0.251 times stage 1's texel red 0xA0/255 ≈ 0.627 gives ≈ 0.157.
    for (int k = 0; k < 3; ++k) want.c[k] = d.c[k] * t1.c[k];
    // The alpha comes from stage 0's alpha select of the diffuse and is not premodulated.
    want.c[3] = d.c[3];
    ExpectNear(Draw(), want);
    // The last stage has no next stage: its first argument passes unchanged.
    device_->SetTextureStageState(1, kTssColorOp, kTopDisable);
    ExpectNear(Draw(), d);
}

}  // namespace
}  // namespace nk::render::test
