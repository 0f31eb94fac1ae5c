// The general pixel stage: any state combination. A span is worked in chunks of up to
// 64 pixels, one step at a time over the whole chunk (interpolation, each texture
// stage, fog, tests, blend, write), so choices are made per chunk, not per pixel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/pixel/chunk.h"
#include "engine/platform/render/pixel/depth.h"
#include "engine/platform/render/pixel/sampling.h"

namespace nk::render::raster {

namespace {

// Each sampling call below takes a whole chunk of coordinates at once, so a chunk must never be
// larger than one sampling batch; the build stops otherwise.
static_assert(kChunk <= kMaxSampleBatch);

// Used by the signed additions, whose sums can leave 0..255 in either direction: 10 + 20 - 128 =
// -98 gives 0, 200 + 240 - 128 = 312 gives 255.
inline int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Planes are ordered r, g, b, a (alpha at index 3) everywhere in the chunk, so 0x80FF4000 fills r
// 255, g 64, b 0, a 128 into the first n entries of each plane.
void SplitColor(uint32_t argb, int32_t out[4][kChunk], int n) {
    int32_t c[4] = {int32_t(argb >> 16 & 255), int32_t(argb >> 8 & 255), int32_t(argb & 255),
                    int32_t(argb >> 24)};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < n; ++i) out[k][i] = c[k];
}

// Each plane is evaluated at the pixel's offset from the record's origin (ox, oy). Under
// perspective, plane 0 is 1/w and the other planes hold value times 1/w, so each value is
// multiplied back by w.
void Interpolate(const DrawState& s, const TriangleRecord& t, Chunk& c) {
    const Plane* p = t.Planes();
    int base = t.perspective ? 1 : 0;
    float fy = float(c.y) - t.oy;
    if (t.perspective) {
        for (int i = 0; i < c.n; ++i) {
            float rhw = p[0].a + p[0].dx * (float(c.x + i) - t.ox) + p[0].dy * fy;
            // A zero 1/w gives w = 0, so the perspective-corrected values become 0 rather than
            // infinite.
            c.w[i] = rhw != 0.0f ? 1.0f / rhw : 0.0f;
        }
    }
    for (int k = 0; k < s.varCount; ++k) {
        const Plane& q = p[base + k];
        float* out = c.var[k];
        for (int i = 0; i < c.n; ++i) out[i] = q.a + q.dx * (float(c.x + i) - t.ox) + q.dy * fy;
        // Depth is left as interpolated in screen space: it is linear there and must not be
        // divided by w.
        if (t.perspective && k != s.zVar)
            for (int i = 0; i < c.n; ++i) out[i] *= c.w[i];
    }
}

// ---- Texture sampling ----------------------------------------------------------------------

// Samples one level at n coordinates (in 0..1 texture space) with one filter.
void SampleLevel(const Sampler& sm, const TextureLevel& l, const float* u, const float* v,
                 const uint8_t* use, bool linear, int n, uint32_t* out) {
    // iu1/iv1 are the right and lower neighbours for bilinear filtering; wx/wy are their 8-bit
    // weights, 0..255.
    int32_t iu[kChunk], iv[kChunk], iu1[kChunk], iv1[kChunk], wx[kChunk], wy[kChunk];
    for (int i = 0; i < n; ++i) {
        float fu = u[i] * float(l.width), fv = v[i] * float(l.height);
        if (linear) {
            // With linear filtering texel centres sit at integer positions: width 4 and u = 0.5
            // give fu = 1.5, so iu = 1, iu1 = 2 and wx = 128, halfway between texels 1 and 2.
            fu -= 0.5f;
            fv -= 0.5f;
        }
        iu[i] = FloorToInt(fu);
        iv[i] = FloorToInt(fv);
        wx[i] = linear ? int32_t((fu - float(iu[i])) * 256.0f) : 0;
        wy[i] = linear ? int32_t((fv - float(iv[i])) * 256.0f) : 0;
        // The neighbours are taken from the raw index, before Address rewrites iu, so that
        // wrapping or clamping is applied to each of them separately.
        iu1[i] = iu[i] + 1;
        iv1[i] = iv[i] + 1;
    }
    Address(iu, n, l.width, sm.addressU);
    Address(iv, n, l.height, sm.addressV);
    auto at = [&](int32_t x, int32_t y) {
        // An index still negative after addressing reads the sampler's border colour instead of
        // the texel array.
        return x < 0 || y < 0 ? sm.border : l.texels[size_t(y) * l.pitch + x];
    };
    // Only pixels marked in `use` are written; the rest of `out` keeps what earlier groups put
    // there, so the caller can fill it group by group.
    if (!linear) {
        for (int i = 0; i < n; ++i)
            if (use[i]) out[i] = at(iu[i], iv[i]);
        return;
    }
    Address(iu1, n, l.width, sm.addressU);
    Address(iv1, n, l.height, sm.addressV);
    for (int i = 0; i < n; ++i)
        if (use[i])
            out[i] = Bilinear(at(iu[i], iv[i]), at(iu1[i], iv[i]), at(iu[i], iv1[i]),
                              at(iu1[i], iv1[i]), wx[i], wy[i]);
}

// Results land in c.texel as r, g, b, a planes: coordinates are copied, divided by q when
// projected, mapped onto a cube face, given a level of detail, then sampled in groups that share
// one level.
void SampleStage(const DrawState& s, int stage, const TriangleRecord& t, Chunk& c) {
    const Stage& g = s.stages[stage];
    const Sampler& sm = s.samplers[stage];
    int n = c.n;
    float u[kChunk], v[kChunk], r[kChunk];  // r: the third coordinate of a volume
    const float* cu = c.var[g.coordVar];
    const float* cv = c.var[g.coordVar + 1];
    for (int i = 0; i < n; ++i) {
        u[i] = cu[i];
        v[i] = cv[i];
    }
    // Only volumes read a third coordinate; for other textures r stays unset and is never read.
    if (sm.volume) std::copy(c.var[g.coordVar + 2], c.var[g.coordVar + 2] + n, r);
    // Face 0 for anything but a cube, so the level index face * levelCount + level is the plain
    // level.
    int32_t face[kChunk] = {};
    if (g.projected) {
        const float* q = c.var[g.coordVar + g.coordCount - 1];
        for (int i = 0; i < n; ++i) {
            // A zero q leaves the coordinates undivided instead of producing infinities.
            if (q[i] == 0.0f) continue;
            u[i] /= q[i];
            v[i] /= q[i];
            if (sm.volume) r[i] /= q[i];
        }
    }
    // The cube lookup reads the undivided direction (cu, cv and the third variable) and overwrites
    // u, v with face coordinates.
    if (sm.cube) CubeCoords(cu, cv, c.var[g.coordVar + 2], n, face, u, v);

    // Level of detail from the coordinates' screen derivatives (a cube's are the
    // direction's, carried onto its face).
    float lod[kChunk];
    for (int i = 0; i < n; ++i) lod[i] = 0.0f;
    // When min and mag filters match and no mip chain is used, lod 0 (magnify) picks the same
    // filter and level as any other lod would, so the derivatives are skipped.
    if ((sm.levelCount > 1 && sm.mip != kFilterNone) || sm.min != sm.mag) {
        const Plane* p = t.Planes();
        int base = t.perspective ? 1 : 0;
        int dims = sm.cube || sm.volume ? 3 : 2;
        const float* value[3] = {sm.cube ? cu : u, sm.cube ? cv : v,
                                 sm.cube ? c.var[g.coordVar + 2] : r};
        const TextureLevel& top = sm.levels[0];
        const float size[3] = {float(top.width), float(top.height), float(top.depth)};
        for (int i = 0; i < n; ++i) {
            float ddx[3], ddy[3];
            for (int k = 0; k < dims; ++k) {
                const Plane& q = p[base + g.coordVar + k];
                ddx[k] = q.dx;
                ddy[k] = q.dy;
                if (t.perspective) {
                    // The quotient rule: with value = q * w and 1/w planar, d(value) = (dq - value
                    // * d(1/w)) * w.
                    ddx[k] = (q.dx - value[k][i] * p[0].dx) * c.w[i];
                    ddy[k] = (q.dy - value[k][i] * p[0].dy) * c.w[i];
                }
            }
            if (sm.cube) {
                float d[3] = {value[0][i], value[1][i], value[2][i]};
                CubeFaceDerivatives(face[i], d, ddx, ddy);
            }
            float rx = 0.0f, ry = 0.0f;
            // A cube's derivatives are carried onto its two face axes, so only two terms count; a
            // volume uses all three sizes, a flat texture two.
            for (int k = 0; k < (sm.cube ? 2 : dims); ++k) {
                rx += (ddx[k] * size[k]) * (ddx[k] * size[k]);
                ry += (ddy[k] * size[k]) * (ddy[k] * size[k]);
            }
            // rho2 is the larger squared texel step per pixel and lod = log2 of its root: steps of
            // 2 texels per pixel give rho2 4 and lod 1. Zero derivatives give -100, always
            // magnifying.
            float rho2 = std::max(rx, ry);
            lod[i] = (rho2 > 0.0f ? 0.5f * std::log2(rho2) : -100.0f) + sm.lodBias;
        }
    }

    // Group pixels by (face, level, filter) so each group samples one level in one go.
    uint32_t out[kChunk], second[kChunk];
    int32_t level0[kChunk], level1[kChunk], frac[kChunk];
    uint8_t linear[kChunk];
    for (int i = 0; i < n; ++i) {
        // Lod at or below zero means magnification, which uses the mag filter on the level at
        // maxLevel.
        bool magnify = lod[i] <= 0.0f;
        uint32_t filter = magnify ? sm.mag : sm.min;
        linear[i] = filter == kFilterLinear || filter == kFilterAnisotropic;
        int32_t top = sm.levelCount - 1;
        level0[i] = sm.maxLevel;
        level1[i] = -1;
        frac[i] = 0;
        if (!magnify && sm.mip == kFilterPoint) {
            // Point mip rounds lod to the nearest level above maxLevel, clamped to the chain: lod
            // 1.4 gives maxLevel + 1, lod 1.6 maxLevel + 2.
            level0[i] =
                std::clamp(int32_t(std::floor(lod[i] + 0.5f)) + sm.maxLevel, sm.maxLevel, top);
        } else if (!magnify && sm.mip == kFilterLinear) {
            // Lod is capped before flooring so the integer conversion stays in range. Lod 1.25
            // with maxLevel 0 gives levels 1 and 2 with frac 64; when both clamp to the last level
            // the second is dropped.
            float l = std::min(lod[i], 64.0f);
            int32_t whole = int32_t(std::floor(l));
            level0[i] = std::clamp(whole + sm.maxLevel, sm.maxLevel, top);
            level1[i] = std::clamp(whole + 1 + sm.maxLevel, sm.maxLevel, top);
            frac[i] = int32_t((l - float(whole)) * 256.0f);
            if (level1[i] == level0[i]) level1[i] = -1;
        }
    }
    uint8_t use[kChunk];
    uint8_t done[kChunk] = {};
    // Each pass takes the first pixel not yet sampled and samples, in one call, every later
    // unsampled pixel sharing its face, level and filter; at worst there are n passes.
    for (int i = 0; i < n; ++i) {
        if (done[i]) continue;
        for (int j = i; j < n; ++j)
            use[j] =
                !done[j] && face[j] == face[i] && level0[j] == level0[i] && linear[j] == linear[i];
        // Entries before i belong to groups already sampled but may still be set from the previous
        // pass, so they are cleared.
        for (int j = 0; j < i; ++j) use[j] = 0;
        const TextureLevel& l = sm.levels[face[i] * sm.levelCount + level0[i]];
        if (sm.volume)
            SampleVolumeLevel(sm, l, u, v, r, use, linear[i], n, out);
        else
            SampleLevel(sm, l, u, v, use, linear[i], n, out);
        for (int j = i; j < n; ++j) done[j] |= use[j];
    }
    // Second level of linear mip filtering.
    std::memset(done, 0, sizeof done);
    // Pixels with a second mip level are grouped the same way and then blended toward it by frac /
    // 256.
    for (int i = 0; i < n; ++i) {
        if (done[i] || level1[i] < 0) continue;
        // use is rewritten for every j, including j < i (always false), so no entry from an
        // earlier pass survives.
        for (int j = 0; j < n; ++j)
            use[j] = j >= i && !done[j] && level1[j] >= 0 && face[j] == face[i] &&
                     level1[j] == level1[i] && linear[j] == linear[i];
        const TextureLevel& l = sm.levels[face[i] * sm.levelCount + level1[i]];
        if (sm.volume)
            SampleVolumeLevel(sm, l, u, v, r, use, linear[i], n, second);
        else
            SampleLevel(sm, l, u, v, use, linear[i], n, second);
        for (int j = 0; j < n; ++j) {
            if (!use[j]) continue;
            done[j] = 1;
            out[j] = LerpArgb(out[j], second[j], frac[j]);
        }
    }
    for (int i = 0; i < n; ++i) {
        c.texel[0][i] = int32_t(out[i] >> 16 & 255);
        c.texel[1][i] = int32_t(out[i] >> 8 & 255);
        c.texel[2][i] = int32_t(out[i] & 255);
        c.texel[3][i] = int32_t(out[i] >> 24);
    }
}

// ---- Texture stage arithmetic -------------------------------------------------------------

// The array an argument reads for a channel (0..2 colour, 3 alpha).
const int32_t* Arg(Chunk& c, const Stage& g, bool sampled, uint32_t arg, int channel, int slot) {
    // The alpha-replicate flag makes any argument read its alpha plane for every channel.
    int ch = (arg & kTaAlphaReplicate) ? 3 : channel;
    const int32_t* p;
    switch (arg & kTaSelectMask) {
        case kTaDiffuse: p = c.diffuse[ch]; break;
        // A stage that does not sample reads its texture argument as 255 in every channel.
        case kTaTexture: p = sampled ? c.texel[ch] : c.white; break;
        case kTaTFactor: p = c.factor[ch]; break;
        case kTaSpecular: p = c.specular[ch]; break;
        case kTaTemp: p = c.temp[ch]; break;
        case kTaConstant: p = c.constant[ch]; break;
        default: p = c.current[ch]; break;
    }
    // A complemented argument is written as 255 - p into its own scratch slot, so the arguments of
    // one operation never share one buffer.
    if (!(arg & kTaComplement)) return p;
    int32_t* q = c.scratch[slot];
    for (int i = 0; i < c.n; ++i) q[i] = 255 - p[i];
    return q;
}

// One channel of one operation over the chunk. `blendAlpha` is the alpha the blend
// operations use, `alpha1` the first argument's alpha.
void Operate(uint32_t op, int32_t* out, const int32_t* a0, const int32_t* a1, const int32_t* a2,
             const int32_t* blendAlpha, const int32_t* alpha1, const int32_t* current, int n) {
    switch (op) {
        case kTopSelectArg1:
        case kTopPremodulate: std::copy(a1, a1 + n, out); break;
        case kTopSelectArg2: std::copy(a2, a2 + n, out); break;
        case kTopModulate:
            // Div255 rounds the product back to 0..255: 128 * 255 gives 128.
            for (int i = 0; i < n; ++i) out[i] = int32_t(Div255(uint32_t(a1[i] * a2[i])));
            break;
        case kTopModulate2x:
            for (int i = 0; i < n; ++i)
                out[i] = std::min(255, int32_t(Div255(uint32_t(a1[i] * a2[i] * 2))));
            break;
        case kTopModulate4x:
            for (int i = 0; i < n; ++i)
                out[i] = std::min(255, int32_t(Div255(uint32_t(a1[i] * a2[i] * 4))));
            break;
        case kTopAdd:
            for (int i = 0; i < n; ++i) out[i] = std::min(255, a1[i] + a2[i]);
            break;
        case kTopAddSigned:
            for (int i = 0; i < n; ++i) out[i] = Clamp255(a1[i] + a2[i] - 128);
            break;
        case kTopAddSigned2x:
            for (int i = 0; i < n; ++i) out[i] = Clamp255((a1[i] + a2[i] - 128) * 2);
            break;
        case kTopSubtract:
            for (int i = 0; i < n; ++i) out[i] = std::max(0, a1[i] - a2[i]);
            break;
        case kTopAddSmooth:
            // a + b - ab/255 stays within 0..255 for inputs in range: 255 and 255 give 255.
            for (int i = 0; i < n; ++i)
                out[i] = a1[i] + a2[i] - int32_t(Div255(uint32_t(a1[i] * a2[i])));
            break;
        case kTopBlendDiffuseAlpha:
        case kTopBlendTextureAlpha:
        case kTopBlendFactorAlpha:
        case kTopBlendCurrentAlpha:
            for (int i = 0; i < n; ++i)
                out[i] = int32_t(
                    Div255(uint32_t(a1[i] * blendAlpha[i] + a2[i] * (255 - blendAlpha[i]))));
            break;
        case kTopBlendTextureAlphaPm:
            for (int i = 0; i < n; ++i)
                out[i] =
                    std::min(255, a1[i] + int32_t(Div255(uint32_t(a2[i] * (255 - blendAlpha[i])))));
            break;
        case kTopModulateAlphaAddColor:
            for (int i = 0; i < n; ++i)
                out[i] = std::min(255, a1[i] + int32_t(Div255(uint32_t(alpha1[i] * a2[i]))));
            break;
        case kTopModulateColorAddAlpha:
            for (int i = 0; i < n; ++i)
                out[i] = std::min(255, int32_t(Div255(uint32_t(a1[i] * a2[i]))) + alpha1[i]);
            break;
        case kTopModulateInvAlphaAddColor:
            for (int i = 0; i < n; ++i)
                out[i] =
                    std::min(255, int32_t(Div255(uint32_t((255 - alpha1[i]) * a2[i]))) + a1[i]);
            break;
        case kTopModulateInvColorAddAlpha:
            for (int i = 0; i < n; ++i)
                out[i] =
                    std::min(255, int32_t(Div255(uint32_t((255 - a1[i]) * a2[i]))) + alpha1[i]);
            break;
        case kTopMultiplyAdd:
            for (int i = 0; i < n; ++i)
                out[i] = std::min(255, a0[i] + int32_t(Div255(uint32_t(a1[i] * a2[i]))));
            break;
        case kTopLerp:
            for (int i = 0; i < n; ++i)
                out[i] = int32_t(Div255(uint32_t(a0[i] * a1[i] + (255 - a0[i]) * a2[i])));
            break;
        default:  // bump mapping: the stage passes the current colour on
            std::copy(current, current + n, out);
            break;
    }
}

// For the texture-alpha blends an unsampled stage yields 255, so the blend then gives the first
// argument alone.
const int32_t* BlendAlphaFor(Chunk& c, uint32_t op, bool sampled) {
    switch (op) {
        case kTopBlendDiffuseAlpha: return c.diffuse[3];
        case kTopBlendTextureAlpha:
        case kTopBlendTextureAlphaPm: return sampled ? c.texel[3] : c.white;
        case kTopBlendFactorAlpha: return c.factor[3];
        default: return c.current[3];
    }
}

// A stage reads current, temp and the other planes and leaves its result in current or temp, so
// the stages run in order, each seeing the one before.
void RunStage(const DrawState& s, int index, const TriangleRecord& t, Chunk& c) {
    const Stage& g = s.stages[index];
    if (g.sample) SampleStage(s, index, t, c);
    SplitColor(g.constant, c.constant, c.n);
    int n = c.n;
    if (g.colorOp == kTopDotProduct3) {
        // 4 x the dot product of the signed colours (c - 0.5), in every channel: with 0..255
        // channels that is the sum of (2 a - 255) (2 b - 255), over 255.
        int32_t dot[kChunk] = {};
        for (int ch = 0; ch < 3; ++ch) {
            const int32_t* a1 = Arg(c, g, g.sample, g.colorArg[1], ch, 0);
            const int32_t* a2 = Arg(c, g, g.sample, g.colorArg[2], ch, 1);
            for (int i = 0; i < n; ++i) dot[i] += (2 * a1[i] - 255) * (2 * a2[i] - 255);
        }
        // Negative dot products (vectors facing apart) clamp to 0; the same value then goes into
        // all four channels, and the alpha operation is not run.
        for (int i = 0; i < n; ++i) dot[i] = dot[i] <= 0 ? 0 : std::min(255, (dot[i] + 127) / 255);
        for (int ch = 0; ch < 4; ++ch) {
            int32_t* d = g.resultArg == kTaTemp ? c.temp[ch] : c.current[ch];
            std::copy(dot, dot + n, d);
        }
        return;
    }
    for (int ch = 0; ch < 4; ++ch) {
        bool alpha = ch == 3;
        uint32_t op = alpha ? g.alphaOp : g.colorOp;
        const uint32_t* args = alpha ? g.alphaArg : g.colorArg;
        // A disabled alpha operation passes the current alpha through unchanged.
        if (alpha && op == kTopDisable) {
            std::copy(c.current[3], c.current[3] + n, c.result[3]);
            continue;
        }
        const int32_t* a0 = Arg(c, g, g.sample, args[0], ch, 0);
        const int32_t* a1 = Arg(c, g, g.sample, args[1], ch, 1);
        const int32_t* a2 = Arg(c, g, g.sample, args[2], ch, 2);
        // Slot 3 keeps the first argument's alpha apart from the three argument buffers in slots
        // 0..2.
        const int32_t* alpha1 = Arg(c, g, g.sample, args[1] | kTaAlphaReplicate, 3, 3);
        // Results go to c.result first so every channel reads the stage's inputs unchanged and
        // premodulation can adjust them before they reach current or temp.
        Operate(op, c.result[ch], a0, a1, a2, BlendAlphaFor(c, op, g.sample), alpha1, c.current[ch],
                n);
    }
    // Premodulation: the first argument times the next stage's texture.
    bool premodulate = g.colorOp == kTopPremodulate || g.alphaOp == kTopPremodulate;
    // The next stage's texture is sampled early into c.texel and multiplied into the channels
    // whose operation is premodulate; that stage samples again when it runs.
    if (premodulate && index + 1 < s.stageCount && s.stages[index + 1].sample) {
        SampleStage(s, index + 1, t, c);
        for (int ch = 0; ch < 4; ++ch) {
            if ((ch == 3 ? g.alphaOp : g.colorOp) != kTopPremodulate) continue;
            for (int i = 0; i < n; ++i)
                c.result[ch][i] = int32_t(Div255(uint32_t(c.result[ch][i] * c.texel[ch][i])));
        }
    }
    for (int ch = 0; ch < 4; ++ch) {
        int32_t* d = g.resultArg == kTaTemp ? c.temp[ch] : c.current[ch];
        std::copy(c.result[ch], c.result[ch] + n, d);
    }
}

// ---- Fog, tests, blending ------------------------------------------------------------------

void ApplyFog(const DrawState& s, Chunk& c) {
    // Only red, green and blue are fogged; alpha is left as it is. f = 1 keeps the colour and f =
    // 0 gives the fog colour.
    int32_t fogRgb[3] = {int32_t(s.fogColor >> 16 & 255), int32_t(s.fogColor >> 8 & 255),
                         int32_t(s.fogColor & 255)};
    for (int i = 0; i < c.n; ++i) {
        float f;
        if (s.fogTableMode != kFogNone && s.zVar >= 0) {
            float d = c.var[s.zVar][i];
            // Linear table fog goes from 1 at fogStart to 0 at fogEnd: start 10, end 110 and depth
            // 35 give 0.75. Equal start and end give 1, no fog.
            if (s.fogTableMode == kFogLinear)
                f = s.fogEnd != s.fogStart ? (s.fogEnd - d) / (s.fogEnd - s.fogStart) : 1.0f;
            else if (s.fogTableMode == kFogExp)
                f = std::exp(-s.fogDensity * d);
            else
                f = std::exp(-(s.fogDensity * d) * (s.fogDensity * d));
        } else {
            // Without table fog the per-vertex fog variable is used, or 1 (no fog) when there is
            // none.
            f = s.fogVar >= 0 ? c.var[s.fogVar][i] : 1.0f;
        }
        int32_t k = Round255(f * 255.0f);
        for (int ch = 0; ch < 3; ++ch)
            c.current[ch][i] =
                int32_t(Div255(uint32_t(c.current[ch][i] * k + fogRgb[ch] * (255 - k))));
    }
}

// The alpha test only clears pass; a failing pixel still goes through the later steps but is not
// written.
void AlphaTest(const DrawState& s, Chunk& c) {
    for (int i = 0; i < c.n; ++i)
        if (!Compare(s.alphaFunc, uint32_t(c.current[3][i]), s.alphaRef)) c.pass[i] = 0;
}

// One blend factor for one channel over the chunk.
void Factor(uint32_t f, int ch, const int32_t* const src[4], const int32_t* const dst[4],
            uint32_t constant, int n, int32_t* out) {
    // Each factor is a 0..255 plane; the blend result is (value * factor) / 255 per channel.
    int32_t k = 0;
    switch (f) {
        case kBlendZero: std::fill(out, out + n, 0); return;
        case kBlendOne: std::fill(out, out + n, 255); return;
        case kBlendSrcColor: std::copy(src[ch], src[ch] + n, out); return;
        case kBlendInvSrcColor:
            for (int i = 0; i < n; ++i) out[i] = 255 - src[ch][i];
            return;
        case kBlendSrcAlpha: std::copy(src[3], src[3] + n, out); return;
        case kBlendInvSrcAlpha:
            for (int i = 0; i < n; ++i) out[i] = 255 - src[3][i];
            return;
        case kBlendDestAlpha: std::copy(dst[3], dst[3] + n, out); return;
        case kBlendInvDestAlpha:
            for (int i = 0; i < n; ++i) out[i] = 255 - dst[3][i];
            return;
        case kBlendDestColor: std::copy(dst[ch], dst[ch] + n, out); return;
        case kBlendInvDestColor:
            for (int i = 0; i < n; ++i) out[i] = 255 - dst[ch][i];
            return;
        case kBlendSrcAlphaSat:
            // The saturated factor is min(source alpha, 1 - destination alpha) for colour and one
            // for alpha.
            if (ch == 3) {
                std::fill(out, out + n, 255);
            } else {
                for (int i = 0; i < n; ++i) out[i] = std::min(src[3][i], 255 - dst[3][i]);
            }
            return;
        case kBlendBlendFactor:
        case kBlendInvBlendFactor: {
            // The blend factor constant is ARGB, so channels r, g, b, a sit at shifts 16, 8, 0,
            // 24.
            int shift[4] = {16, 8, 0, 24};
            k = int32_t(constant >> shift[ch] & 255);
            if (f == kBlendInvBlendFactor) k = 255 - k;
            std::fill(out, out + n, k);
            return;
        }
        default: std::fill(out, out + n, 255); return;
    }
}

// Target pixels are read as ARGB through the format, blended, masked and written back only where
// pass is set.
void BlendAndWrite(const DrawState& s, Chunk& c) {
    int n = c.n;
    uint8_t* row = s.bits + size_t(c.y) * s.pitch + size_t(c.x) * s.bytesPerPixel;
    uint32_t dstArgb[kChunk], out[kChunk];
    // The target is read only when blending or when some channels are masked off, since only then
    // does its old colour count.
    bool needDst = s.blend || s.colorWrite != 0xF;
    if (needDst) ReadRowArgb(s.format, row, dstArgb, uint32_t(n));
    if (s.blend) {
        int32_t dst[4][kChunk];
        for (int i = 0; i < n; ++i) {
            dst[0][i] = int32_t(dstArgb[i] >> 16 & 255);
            dst[1][i] = int32_t(dstArgb[i] >> 8 & 255);
            dst[2][i] = int32_t(dstArgb[i] & 255);
            dst[3][i] = int32_t(dstArgb[i] >> 24);
        }
        const int32_t* const srcP[4] = {c.current[0], c.current[1], c.current[2], c.current[3]};
        const int32_t* const dstP[4] = {dst[0], dst[1], dst[2], dst[3]};
        int32_t fs[kChunk], fd[kChunk];
        int32_t result[4][kChunk];
        for (int ch = 0; ch < 4; ++ch) {
            bool alpha = ch == 3;
            uint32_t op = alpha ? s.blendOpAlpha : s.blendOp;
            Factor(alpha ? s.srcBlendAlpha : s.srcBlend, ch, srcP, dstP, s.blendFactor, n, fs);
            Factor(alpha ? s.destBlendAlpha : s.destBlend, ch, srcP, dstP, s.blendFactor, n, fd);
            const int32_t* sv = c.current[ch];
            const int32_t* dv = dst[ch];
            int32_t* r = result[ch];
            switch (op) {
                case kBlendOpSubtract:
                    for (int i = 0; i < n; ++i)
                        r[i] =
                            int32_t(Div255(uint32_t(std::max(0, sv[i] * fs[i] - dv[i] * fd[i]))));
                    break;
                case kBlendOpRevSubtract:
                    for (int i = 0; i < n; ++i)
                        r[i] =
                            int32_t(Div255(uint32_t(std::max(0, dv[i] * fd[i] - sv[i] * fs[i]))));
                    break;
                case kBlendOpMin:
                    for (int i = 0; i < n; ++i) r[i] = std::min(sv[i], dv[i]);
                    break;
                case kBlendOpMax:
                    for (int i = 0; i < n; ++i) r[i] = std::max(sv[i], dv[i]);
                    break;
                default:
                    // Add is capped at 255 and the subtractions clamp below at 0; for source over,
                    // s 200, alpha 128, d 100 give (25600 + 12700) / 255, about 150. Min and max
                    // ignore the factors.
                    for (int i = 0; i < n; ++i)
                        r[i] =
                            std::min(255, int32_t(Div255(uint32_t(sv[i] * fs[i] + dv[i] * fd[i]))));
                    break;
            }
        }
        for (int i = 0; i < n; ++i)
            out[i] = uint32_t(result[3][i]) << 24 | uint32_t(result[0][i]) << 16 |
                     uint32_t(result[1][i]) << 8 | uint32_t(result[2][i]);
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = uint32_t(c.current[3][i]) << 24 | uint32_t(c.current[0][i]) << 16 |
                     uint32_t(c.current[1][i]) << 8 | uint32_t(c.current[2][i]);
    }
    if (s.colorWrite != 0xF) {
        uint32_t keep = 0;
        if (s.colorWrite & kColorWriteRed) keep |= 0x00FF0000;
        if (s.colorWrite & kColorWriteGreen) keep |= 0x0000FF00;
        if (s.colorWrite & kColorWriteBlue) keep |= 0x000000FF;
        if (s.colorWrite & kColorWriteAlpha) keep |= 0xFF000000;
        // Masked-off channels keep the target's old value.
        for (int i = 0; i < n; ++i) out[i] = (out[i] & keep) | (dstArgb[i] & ~keep);
    }
    // Write the runs of pixels that passed.
    for (int i = 0; i < n;) {
        // Consecutive passing pixels go out in one WriteRowArgb call; failed pixels leave the
        // target untouched.
        if (!c.pass[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && c.pass[j]) ++j;
        WriteRowArgb(s.format, out + i, row + size_t(i) * s.bytesPerPixel, uint32_t(j - i));
        i = j;
    }
}

// The order is fixed: interpolate, depth-stencil (early when allowed), seed the colour planes,
// colour step, fog, alpha test, late depth-stencil, blend and write.
void RunChunk(const DrawState& s, const TriangleRecord& t, Chunk& c) {
    int n = c.n;
    Interpolate(s, t, c);
    std::fill(c.pass, c.pass + n, 1);
    // Without an alpha test the depth and stencil tests decide alone: they run first, and
    // a chunk they hide entirely skips the colour work.
    bool depthStencil = s.depthTest || s.depthWrite || s.stencil;
    // With an alpha test, depth and stencil must wait: running them first could write the depth of
    // a pixel the alpha test later discards.
    bool early = depthStencil && !s.alphaTest;
    if (early) {
        DepthStencilTest(s, t, c.x, c.y, n, s.zVar >= 0 ? c.var[s.zVar] : nullptr, c.pass);
        // If no pixel survived, the colour work and the write are skipped.
        if (std::find(c.pass, c.pass + n, 1) == c.pass + n) return;
    }
    // current starts as the diffuse colour and temp as zero; missing specular reads as zero.
    std::fill(c.white, c.white + n, 255);
    for (int ch = 0; ch < 4; ++ch) {
        const float* d = c.var[s.diffuseVar + ch];
        for (int i = 0; i < n; ++i) c.diffuse[ch][i] = Round255(d[i]);
        if (s.specularVar >= 0) {
            const float* sp = c.var[s.specularVar + ch];
            for (int i = 0; i < n; ++i) c.specular[ch][i] = Round255(sp[i]);
        } else {
            std::fill(c.specular[ch], c.specular[ch] + n, 0);
        }
        std::copy(c.diffuse[ch], c.diffuse[ch] + n, c.current[ch]);
        std::fill(c.temp[ch], c.temp[ch] + n, 0);
    }
    SplitColor(s.textureFactor, c.factor, n);
    // The state's colour step fills current from the planes set up above.
    s.color(s, t, c);
    if (s.fog) ApplyFog(s, c);
    if (s.alphaTest) AlphaTest(s, c);
    if (depthStencil && !early)
        DepthStencilTest(s, t, c.x, c.y, n, s.zVar >= 0 ? c.var[s.zVar] : nullptr, c.pass);
    BlendAndWrite(s, c);
}

}  // namespace

// Specular is added to red, green and blue only, after every stage, capped at 255.
void FixedColorStep(const DrawState& s, const TriangleRecord& t, Chunk& c) {
    for (int i = 0; i < s.stageCount; ++i) RunStage(s, i, t, c);
    if (s.specularAdd && s.specularVar >= 0)
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < c.n; ++i)
                c.current[ch][i] = std::min(255, c.current[ch][i] + c.specular[ch][i]);
}

// Pixels x0 .. x1 - 1 of row y are worked in chunks of up to kChunk: x0 = 10 and x1 = 150 give
// chunks starting at 10, 74 and 138, the last of 12 pixels. An empty span does nothing.
void GeneralSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    Chunk c;
    c.y = y;
    for (int x = x0; x < x1; x += kChunk) {
        c.x = x;
        c.n = std::min(kChunk, x1 - x);
        RunChunk(s, t, c);
    }
}

}  // namespace nk::render::raster
