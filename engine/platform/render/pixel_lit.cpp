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

// The state's choices, made once per record and band.
struct Setup {
    const TextureLevel* level;
    const uint32_t* texels;
    int32_t width, height, pitch;
    float W, H;
    bool linear, clampU, clampV, specular, fog, lessEqual, depthWrite;
    Mix colorMix, alphaMix;
    uint32_t forceAlpha;
    int32_t fogR, fogG, fogB;
    float bias;
    const Plane* vars;

    Setup(const DrawState& s, const TriangleRecord& t) {
        const Stage& g = s.stages[0];
        const Sampler& sm = s.samplers[0];
        level = &sm.levels[sm.maxLevel];
        texels = level->texels;
        width = level->width;
        height = level->height;
        pitch = int32_t(level->pitch);
        W = float(width);
        H = float(height);
        linear = sm.mag == kFilterLinear || sm.mag == kFilterAnisotropic;
        clampU = sm.addressU == kAddressClamp;
        clampV = sm.addressV == kAddressClamp;
        colorMix = MixOf(g.colorOp, g.colorArg, false);
        alphaMix = MixOf(g.alphaOp, g.alphaArg, true);
        specular = s.specularAdd && s.specularVar >= 0;
        fog = s.fog;
        lessEqual = s.depthFunc == kCmpLessEqual;
        depthWrite = s.depthWrite;
        forceAlpha = s.format == kFormatX8R8G8B8 ? 0xFF000000u : 0;
        fogR = int32_t(s.fogColor >> 16 & 255);
        fogG = int32_t(s.fogColor >> 8 & 255);
        fogB = int32_t(s.fogColor & 255);
        vars = t.Planes() + (t.perspective ? 1 : 0);
        bias = s.depthBias;
        if (s.slopeBias != 0.0f) {
            const Plane& zp = vars[s.zVar];
            bias += s.slopeBias * std::max(std::fabs(zp.dx), std::fabs(zp.dy));
        }
    }

    uint32_t Sample(float u, float v) const {
        float fu = u * W, fv = v * H;
        if (!linear) {
            int32_t iu = AddressOf(FloorToInt(fu), width, clampU);
            int32_t iv = AddressOf(FloorToInt(fv), height, clampV);
            return texels[size_t(iv) * pitch + iu];
        }
        fu -= 0.5f;
        fv -= 0.5f;
        int32_t iu = FloorToInt(fu), iv = FloorToInt(fv);
        int32_t wx = int32_t((fu - float(iu)) * 256.0f);
        int32_t wy = int32_t((fv - float(iv)) * 256.0f);
        int32_t u0 = AddressOf(iu, width, clampU), u1 = AddressOf(iu + 1, width, clampU);
        const uint32_t* r0 = texels + size_t(AddressOf(iv, height, clampV)) * pitch;
        const uint32_t* r1 = texels + size_t(AddressOf(iv + 1, height, clampV)) * pitch;
        uint32_t p00 = r0[u0], p10 = r0[u1], p01 = r1[u0], p11 = r1[u1];
        uint32_t texel = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            int32_t a = int32_t(p00 >> sh & 255) * (256 - wx) + int32_t(p10 >> sh & 255) * wx;
            int32_t b = int32_t(p01 >> sh & 255) * (256 - wx) + int32_t(p11 >> sh & 255) * wx;
            texel |= uint32_t((a * (256 - wy) + b * wy + 32768) >> 16) << sh;
        }
        return texel;
    }
};

// A plane on one row: the general stage's expression a + dx * fx + dy * fy, with the
// row's product dy * fy computed once (the same number).
struct RowPlane {
    float a, dx, term;
    float At(float fx) const { return a + dx * fx + term; }
};

// The varyings past depth, in this order: u, v, diffuse r g b a, specular r g b, fog.
enum { kU, kV, kR, kG, kB, kA, kSr, kSg, kSb, kFogVar, kVars };

void LitRow(const DrawState& s, const TriangleRecord& t, const Setup& k, int y, int x0, int x1) {
    const float fy = float(y) - t.oy;
    auto row = [&](const Plane& q) { return RowPlane{q.a, q.dx, q.dy * fy}; };
    const RowPlane z = row(k.vars[s.zVar]);
    const Plane* p = t.Planes();
    const RowPlane rhw = row(p[0]);
    const int coord = s.stages[0].coordVar;
    RowPlane var[kVars] = {};
    var[kU] = row(k.vars[coord]);
    var[kV] = row(k.vars[coord + 1]);
    for (int c = 0; c < 4; ++c) var[kR + c] = row(k.vars[s.diffuseVar + c]);
    if (k.specular)
        for (int c = 0; c < 3; ++c) var[kSr + c] = row(k.vars[s.specularVar + c]);
    if (k.fog) var[kFogVar] = row(k.vars[s.fogVar]);

    uint8_t* depthRow = s.depthBits + size_t(y) * s.depthPitch;
    uint32_t* out = reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.pitch);
    for (int x = x0; x < x1; ++x) {
        const float fx = float(x) - t.ox;
        // Depth first.
        uint8_t* at = depthRow + size_t(x) * 4;
        uint32_t word;
        std::memcpy(&word, at, 4);
        float zc = std::clamp(z.At(fx) + k.bias, 0.0f, 1.0f);
        uint32_t value = uint32_t(double(zc) * 16777215.0 + 0.5);
        uint32_t stored = word >> 8;
        if (k.lessEqual ? value > stored : value >= stored) continue;
        if (k.depthWrite) {
            uint32_t w = (value << 8) | (word & 255);
            std::memcpy(at, &w, 4);
        }
        // The varyings, perspective-corrected as the general stage does.
        float w = 1.0f;
        bool persp = t.perspective;
        if (persp) {
            float r = rhw.At(fx);
            w = r != 0.0f ? 1.0f / r : 0.0f;
        }
        auto varying = [&](int i) {
            float f = var[i].At(fx);
            return persp ? f * w : f;
        };
        uint32_t texel = k.Sample(varying(kU), varying(kV));
        int32_t r = Combine(k.colorMix, int32_t(texel >> 16 & 255), Round255(varying(kR)));
        int32_t g = Combine(k.colorMix, int32_t(texel >> 8 & 255), Round255(varying(kG)));
        int32_t b = Combine(k.colorMix, int32_t(texel & 255), Round255(varying(kB)));
        int32_t a = Combine(k.alphaMix, int32_t(texel >> 24), Round255(varying(kA)));
        if (k.specular) {
            r = std::min(255, r + Round255(varying(kSr)));
            g = std::min(255, g + Round255(varying(kSg)));
            b = std::min(255, b + Round255(varying(kSb)));
        }
        if (k.fog) {
            int32_t f = Round255(varying(kFogVar) * 255.0f);
            r = Div255Small(r * f + k.fogR * (255 - f));
            g = Div255Small(g * f + k.fogG * (255 - f));
            b = Div255Small(b * f + k.fogB * (255 - f));
        }
        out[x] = (uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)) | k.forceAlpha;
    }
}

void LitSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    LitRow(s, t, Setup(s, t), y, x0, x1);
}

void LitRows(const DrawState& s, const TriangleRecord& t, int y0, int rows, const int* x0,
             const int* x1) {
    const Setup k(s, t);
    for (int i = 0; i < rows; ++i)
        if (x0[i] < x1[i]) LitRow(s, t, k, y0 + i, x0[i], x1[i]);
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

RowsFn ChooseLitRows(const DrawState& s) { return s.span == LitSpan ? LitRows : nullptr; }

}  // namespace nk::render::raster
