// A fast pixel stage for lit, textured 3D drawing: Gouraud diffuse (and specular) colour,
// one single-level texture (point or bilinear, wrap or clamp) modulating it, vertex fog,
// a less or less-equal depth test on a 24-bit depth surface with or without depth
// writes, no stencil, alpha test or blending, into a 32-bit target. It gives exactly
// the numbers of the general stage: every varying by the same float expression, texels
// and colours by the same integer formulas. Depth is tested first, so pixels hidden
// behind others cost only their test.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/raster.h"

namespace nk::render::raster {

namespace {

constexpr int kChunk = 64;

// (x + 127) / 255 for x <= 255 * 255, by multiplication.
inline int32_t Div255Small(int32_t x) { return int32_t((uint32_t(x + 127) * 0x8081u) >> 23); }

// What a stage-0 operation makes of texture and diffuse colour.
enum Mix { kMixTexture, kMixModulate, kMixDiffuse, kMixNone };

bool IsTexture(uint32_t arg) { return arg == kTaTexture; }
bool IsDiffuse(uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; }

Mix MixOf(uint32_t op, const uint32_t* args, bool alpha) {
    if (alpha && op == kTopDisable) return kMixDiffuse;
    uint32_t picked = op == kTopSelectArg1 ? args[1] : op == kTopSelectArg2 ? args[2] : 0;
    if (op == kTopSelectArg1 || op == kTopSelectArg2) {
        if (IsTexture(picked)) return kMixTexture;
        if (IsDiffuse(picked)) return kMixDiffuse;
        return kMixNone;
    }
    if (op == kTopModulate && ((IsTexture(args[1]) && IsDiffuse(args[2])) ||
                               (IsDiffuse(args[1]) && IsTexture(args[2]))))
        return kMixModulate;
    return kMixNone;
}

inline int32_t Combine(Mix mix, int32_t texel, int32_t diffuse) {
    switch (mix) {
        case kMixTexture: return texel;
        case kMixModulate: return Div255Small(texel * diffuse);
        default: return diffuse;
    }
}

inline int32_t AddressOf(int32_t i, int32_t size, bool clamp) {
    if (clamp) return std::clamp(i, 0, size - 1);
    if ((size & (size - 1)) == 0) return i & (size - 1);
    return ((i % size) + size) % size;
}

// Value of a plane at the chunk's columns: the general stage's expression, with the
// row's term computed once (the same product).
inline void Evaluate(const Plane& q, const float* fx, float row, const float* w, int n, float* out) {
    float term = q.dy * row;
    if (w) {
        for (int i = 0; i < n; ++i) out[i] = (q.a + q.dx * fx[i] + term) * w[i];
    } else {
        for (int i = 0; i < n; ++i) out[i] = q.a + q.dx * fx[i] + term;
    }
}

void LitSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    const TextureLevel& level = sm.levels[sm.maxLevel];
    const bool linear = sm.mag == kFilterLinear || sm.mag == kFilterAnisotropic;
    const bool clampU = sm.addressU == kAddressClamp, clampV = sm.addressV == kAddressClamp;
    const float W = float(level.width), H = float(level.height);
    const Mix colorMix = MixOf(g.colorOp, g.colorArg, false);
    const Mix alphaMix = MixOf(g.alphaOp, g.alphaArg, true);
    const bool specular = s.specularAdd && s.specularVar >= 0;
    const bool lessEqual = s.depthFunc == kCmpLessEqual;
    const uint32_t forceAlpha = s.format == kFormatX8R8G8B8 ? 0xFF000000u : 0;
    const int32_t fogR = int32_t(s.fogColor >> 16 & 255), fogG = int32_t(s.fogColor >> 8 & 255),
                  fogB = int32_t(s.fogColor & 255);

    const Plane* p = t.Planes();
    const Plane* vars = p + (t.perspective ? 1 : 0);
    float bias = s.depthBias;
    if (s.slopeBias != 0.0f) {
        const Plane& zp = vars[s.zVar];
        bias += s.slopeBias * std::max(std::fabs(zp.dx), std::fabs(zp.dy));
    }
    const float fy = float(y) - t.oy;
    uint8_t* depthRow = s.depthBits + size_t(y) * s.depthPitch;
    uint8_t* colorRow = s.bits + size_t(y) * s.pitch;

    float fx[kChunk], w[kChunk], z[kChunk];
    float u[kChunk], v[kChunk], d[4][kChunk], sp[3][kChunk], fog[kChunk];
    uint8_t pass[kChunk];
    for (int x = x0; x < x1; x += kChunk) {
        const int n = std::min(kChunk, x1 - x);
        for (int i = 0; i < n; ++i) fx[i] = float(x + i) - t.ox;

        // Depth first.
        Evaluate(vars[s.zVar], fx, fy, nullptr, n, z);
        int passed = 0;
        for (int i = 0; i < n; ++i) {
            uint8_t* at = depthRow + size_t(x + i) * 4;
            uint32_t word;
            std::memcpy(&word, at, 4);
            float zc = std::clamp(z[i] + bias, 0.0f, 1.0f);
            uint32_t value = uint32_t(double(zc) * 16777215.0 + 0.5);
            uint32_t stored = word >> 8;
            bool ok = lessEqual ? value <= stored : value < stored;
            pass[i] = ok;
            passed += ok;
            if (ok && s.depthWrite) {
                uint32_t out = (value << 8) | (word & 255);
                std::memcpy(at, &out, 4);
            }
        }
        if (passed == 0) continue;

        // The varyings, perspective-corrected as the general stage does.
        const float* wp = nullptr;
        if (t.perspective) {
            float term = p[0].dy * fy;
            for (int i = 0; i < n; ++i) {
                float rhw = p[0].a + p[0].dx * fx[i] + term;
                w[i] = rhw != 0.0f ? 1.0f / rhw : 0.0f;
            }
            wp = w;
        }
        Evaluate(vars[g.coordVar], fx, fy, wp, n, u);
        Evaluate(vars[g.coordVar + 1], fx, fy, wp, n, v);
        for (int c = 0; c < 4; ++c) Evaluate(vars[s.diffuseVar + c], fx, fy, wp, n, d[c]);
        if (specular)
            for (int c = 0; c < 3; ++c) Evaluate(vars[s.specularVar + c], fx, fy, wp, n, sp[c]);
        if (s.fog) Evaluate(vars[s.fogVar], fx, fy, wp, n, fog);

        uint32_t* out = reinterpret_cast<uint32_t*>(colorRow) + x;
        for (int i = 0; i < n; ++i) {
            if (!pass[i]) continue;
            // The texel.
            float fu = u[i] * W, fv = v[i] * H;
            uint32_t texel;
            if (linear) {
                fu -= 0.5f;
                fv -= 0.5f;
                int32_t iu = FloorToInt(fu), iv = FloorToInt(fv);
                int32_t wx = int32_t((fu - float(iu)) * 256.0f);
                int32_t wy = int32_t((fv - float(iv)) * 256.0f);
                int32_t u0 = AddressOf(iu, level.width, clampU), u1 = AddressOf(iu + 1, level.width, clampU);
                int32_t v0 = AddressOf(iv, level.height, clampV), v1 = AddressOf(iv + 1, level.height, clampV);
                const uint32_t* r0 = level.texels + size_t(v0) * level.pitch;
                const uint32_t* r1 = level.texels + size_t(v1) * level.pitch;
                uint32_t p00 = r0[u0], p10 = r0[u1], p01 = r1[u0], p11 = r1[u1];
                texel = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    int32_t a = int32_t(p00 >> sh & 255) * (256 - wx) + int32_t(p10 >> sh & 255) * wx;
                    int32_t b = int32_t(p01 >> sh & 255) * (256 - wx) + int32_t(p11 >> sh & 255) * wx;
                    texel |= uint32_t((a * (256 - wy) + b * wy + 32768) >> 16) << sh;
                }
            } else {
                int32_t iu = AddressOf(FloorToInt(fu), level.width, clampU);
                int32_t iv = AddressOf(FloorToInt(fv), level.height, clampV);
                texel = level.texels[size_t(iv) * level.pitch + iu];
            }
            int32_t r = Combine(colorMix, int32_t(texel >> 16 & 255), Round255(d[0][i]));
            int32_t gr = Combine(colorMix, int32_t(texel >> 8 & 255), Round255(d[1][i]));
            int32_t b = Combine(colorMix, int32_t(texel & 255), Round255(d[2][i]));
            int32_t a = Combine(alphaMix, int32_t(texel >> 24), Round255(d[3][i]));
            if (specular) {
                r = std::min(255, r + Round255(sp[0][i]));
                gr = std::min(255, gr + Round255(sp[1][i]));
                b = std::min(255, b + Round255(sp[2][i]));
            }
            if (s.fog) {
                int32_t k = Round255(fog[i] * 255.0f);
                r = Div255Small(r * k + fogR * (255 - k));
                gr = Div255Small(gr * k + fogG * (255 - k));
                b = Div255Small(b * k + fogB * (255 - k));
            }
            out[i] = (uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(gr) << 8 | uint32_t(b)) | forceAlpha;
        }
    }
}

}  // namespace

SpanFn ChooseLitSpan(const DrawState& s) {
    if (s.stageCount != 1) return nullptr;
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    if (!g.sample || sm.cube || g.projected || g.resultArg != kTaCurrent) return nullptr;
    if (MixOf(g.colorOp, g.colorArg, false) == kMixNone || MixOf(g.alphaOp, g.alphaArg, true) == kMixNone)
        return nullptr;
    // One level at the magnification filter: what the general stage samples when no
    // level of detail is needed.
    if ((sm.levelCount > 1 && sm.mip != kFilterNone) || sm.min != sm.mag) return nullptr;
    if (sm.mag != kFilterPoint && sm.mag != kFilterNone && sm.mag != kFilterLinear &&
        sm.mag != kFilterAnisotropic)
        return nullptr;
    auto simple = [](uint32_t a) { return a == kAddressWrap || a == kAddressClamp; };
    if (!simple(sm.addressU) || !simple(sm.addressV)) return nullptr;
    if (s.fog && (s.fogTableMode != kFogNone || s.fogVar < 0)) return nullptr;
    if (s.alphaTest || s.stencil || s.blend || s.colorWrite != 0xF) return nullptr;
    if (!s.depthTest || s.zVar < 0) return nullptr;
    if (s.depthFunc != kCmpLessEqual && s.depthFunc != kCmpLess) return nullptr;
    if (s.depthFormat != kFormatD24S8 && s.depthFormat != kFormatD24X8) return nullptr;
    if (s.format != kFormatA8R8G8B8 && s.format != kFormatX8R8G8B8) return nullptr;
    return LitSpan;
}

}  // namespace nk::render::raster
