// Fast pixel stages for the common 2D state: one point-sampled texture modulated by (or
// replacing) a constant diffuse colour, drawn opaque or with source-alpha blending into
// a 32-bit target. They give exactly the numbers of the general stage: texel choice by
// the same float expressions, colours by the same integer formulas. Whatever they do
// not cover (perspective, shaded colours) they hand to the general stage.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/raster.h"

namespace nk::render::raster {

namespace {

// Pixels are worked in batches of this many, which is also the size of the index and texel arrays
// in SpriteSpan.
constexpr int kChunk = 64;

// (x + 127) / 255 for x <= 255 * 255, by multiplication so that loops vectorise.
inline uint32_t Div255Small(uint32_t x) { return ((x + 127) * 0x8081u) >> 23; }

bool IsTexture(uint32_t arg) { return arg == kTaTexture; }
bool IsDiffuse(uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; }

// How a stage-0 operation combines the texture with the diffuse colour: 0 texture only,
// 1 texture times diffuse, -1 something else.
int Combination(uint32_t op, const uint32_t* args) {
    // args[1] and args[2] are the two operands; selecting whichever one holds the texture counts
    // as texture only.
    if (op == kTopSelectArg1 && IsTexture(args[1])) return 0;
    if (op == kTopSelectArg2 && IsTexture(args[2])) return 0;
    // Modulate is accepted in either operand order, and IsDiffuse takes kTaCurrent as well as
    // kTaDiffuse.
    if (op == kTopModulate && ((IsTexture(args[1]) && IsDiffuse(args[2])) ||
                               (IsDiffuse(args[1]) && IsTexture(args[2]))))
        return 1;
    return -1;
}

// This is a positive modulo: WrapIndex(-1, 4) is 3, where -1 % 4 alone would be -1.
inline int32_t WrapIndex(int32_t i, int32_t n) { return ((i % n) + n) % n; }

template <bool kBlend>
void SpriteSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    const Plane* p = t.Planes();
    // Perspective records, and records whose diffuse planes have any slope, go to the general
    // stage; past this point the colour is each plane's constant a.
    if (t.perspective) return GeneralSpan(s, t, y, x0, x1);
    const Plane* diffuse = p + s.diffuseVar;
    for (int c = 0; c < 4; ++c)
        if (diffuse[c].dx != 0.0f || diffuse[c].dy != 0.0f) return GeneralSpan(s, t, y, x0, x1);
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    // Only level maxLevel is read; ChooseFastSpan allows more than one level only when mipmapping
    // is off.
    const TextureLevel& l = sm.levels[sm.maxLevel];
    const Plane& pu = p[g.coordVar];
    const Plane& pv = p[g.coordVar + 1];

    // The constant colour, and whether it changes anything.
    uint32_t d[4];
    for (int c = 0; c < 4; ++c) d[c] = uint32_t(Round255(diffuse[c].a));  // r, g, b, a
    // The AND of three values up to 255 reaches 255 only when all three are 255, so white diffuse
    // (or alpha 255 below) skips the multiply and leaves the texel unchanged.
    bool modColor = Combination(g.colorOp, g.colorArg) == 1 && (d[0] & d[1] & d[2]) != 255;
    bool modAlpha = Combination(g.alphaOp, g.alphaArg) == 1 && d[3] != 255;
    // An X8R8G8B8 target has no alpha, so its alpha byte is read as 255 when blending and written
    // as 255.
    bool opaqueTarget = s.format == kFormatX8R8G8B8;
    // ChooseFastSpan admits only wrap and clamp, so any mode other than clamp is wrapped.
    bool clampU = sm.addressU == kAddressClamp, clampV = sm.addressV == kAddressClamp;

    float fy = float(y) - t.oy;
    uint32_t* row = reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.pitch);
    int32_t iu[kChunk], iv[kChunk];
    uint32_t texel[kChunk];
    for (int x = x0; x < x1; x += kChunk) {
        int n = std::min(kChunk, x1 - x);
        for (int i = 0; i < n; ++i) {
            float u = pu.a + pu.dx * (float(x + i) - t.ox) + pu.dy * fy;
            float v = pv.a + pv.dx * (float(x + i) - t.ox) + pv.dy * fy;
            float fu = u * float(l.width), fv = v * float(l.height);
            // Positions beyond about 1e9 texels, and NaN, give index 0 instead of an out-of-range
            // integer conversion.
            iu[i] = (fu > -1e9f && fu < 1e9f) ? int32_t(std::floor(fu)) : 0;
            iv[i] = (fv > -1e9f && fv < 1e9f) ? int32_t(std::floor(fv)) : 0;
        }
        // One texture row read left to right is a plain copy.
        bool run = true;
        // A run needs consecutive u indexes on a single v; a one-pixel chunk is always a run.
        for (int i = 1; i < n; ++i) run &= iu[i] == iu[0] + i && iv[i] == iv[0];
        int32_t r0 = clampV ? std::clamp(iv[0], 0, l.height - 1) : WrapIndex(iv[0], l.height);
        // The plain copy needs the whole run inside the row without u addressing (v is already
        // addressed in r0); otherwise each texel is addressed on its own.
        if (run && iu[0] >= 0 && iu[0] + n <= l.width) {
            std::memcpy(texel, l.texels + size_t(r0) * l.pitch + iu[0], size_t(n) * 4);
        } else {
            for (int i = 0; i < n; ++i) {
                int32_t cu = clampU ? std::clamp(iu[i], 0, l.width - 1) : WrapIndex(iu[i], l.width);
                int32_t cv = clampV ? std::clamp(iv[i], 0, l.height - 1) : WrapIndex(iv[i], l.height);
                texel[i] = l.texels[size_t(cv) * l.pitch + cu];
            }
        }
        // A channel of 200 modulated by 128 becomes (25600 + 127) / 255 = 100 through Div255Small.
        if (modColor || modAlpha) {
            for (int i = 0; i < n; ++i) {
                uint32_t v = texel[i];
                uint32_t r = v >> 16 & 255, gg = v >> 8 & 255, b = v & 255, a = v >> 24;
                if (modColor) {
                    r = Div255Small(r * d[0]);
                    gg = Div255Small(gg * d[1]);
                    b = Div255Small(b * d[2]);
                }
                if (modAlpha) a = Div255Small(a * d[3]);
                texel[i] = a << 24 | r << 16 | gg << 8 | b;
            }
        }
        uint32_t* out = row + x;
        // Source-over is applied to every channel, alpha included, so alpha becomes (a*a +
        // da*(255-a) + 127) / 255: a 128 over da 0 gives 128.
        if constexpr (kBlend) {
            for (int i = 0; i < n; ++i) {
                uint32_t sp = texel[i], dp = out[i];
                if (opaqueTarget) dp |= 0xFF000000u;
                uint32_t a = sp >> 24, ia = 255 - a;
                uint32_t r = Div255Small((sp >> 16 & 255) * a + (dp >> 16 & 255) * ia);
                uint32_t gg = Div255Small((sp >> 8 & 255) * a + (dp >> 8 & 255) * ia);
                uint32_t b = Div255Small((sp & 255) * a + (dp & 255) * ia);
                uint32_t oa = Div255Small(a * a + (dp >> 24) * ia);
                out[i] = oa << 24 | r << 16 | gg << 8 | b;
            }
        } else {
            // Without blending, the texels replace the target pixels as they are.
            std::memcpy(out, texel, size_t(n) * 4);
        }
        // This runs after either path, so an opaque target never keeps a texel's alpha.
        if (opaqueTarget)
            for (int i = 0; i < n; ++i) out[i] |= 0xFF000000u;
    }
}

}  // namespace

// Returns nullptr for any state outside what SpriteSpan covers, leaving that state to other
// stages.
SpanFn ChooseFastSpan(const DrawState& s) {
    if (s.stageCount != 1) return nullptr;
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    if (!g.sample || sm.cube || g.projected || g.resultArg != kTaCurrent) return nullptr;
    if (Combination(g.colorOp, g.colorArg) < 0 || Combination(g.alphaOp, g.alphaArg) < 0)
        return nullptr;
    bool pointMag = sm.mag == kFilterPoint || sm.mag == kFilterNone;
    bool pointMin = sm.min == kFilterPoint || sm.min == kFilterNone;
    if (!pointMag || !pointMin || (sm.levelCount > 1 && sm.mip != kFilterNone)) return nullptr;
    auto simple = [](uint32_t a) { return a == kAddressWrap || a == kAddressClamp; };
    if (!simple(sm.addressU) || !simple(sm.addressV)) return nullptr;
    if (s.alphaTest || s.depthTest || s.depthWrite || s.stencil || s.fog || s.specularAdd ||
        s.colorWrite != 0xF)
        return nullptr;
    if (s.format != kFormatA8R8G8B8 && s.format != kFormatX8R8G8B8) return nullptr;
    // Unblended drawing is taken whatever the blend factors are; blended drawing is taken only for
    // source-over on both colour and alpha.
    if (!s.blend) return SpriteSpan<false>;
    bool sourceOver = s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendInvSrcAlpha &&
                      s.blendOp == kBlendOpAdd && s.srcBlendAlpha == kBlendSrcAlpha &&
                      s.destBlendAlpha == kBlendInvSrcAlpha && s.blendOpAlpha == kBlendOpAdd;
    return sourceOver ? SpriteSpan<true> : nullptr;
}

}  // namespace nk::render::raster
