// Fast pixel stages for the common 2D state: one point-sampled texture modulated by (or
// replacing) a constant diffuse colour, drawn opaque or with source-alpha blending into
// a 32-bit target. They give exactly the numbers of the general stage: texel choice by
// the same float expressions, colours by the same integer formulas. Whatever they do
// not cover (perspective, shaded colours) they hand to the general stage.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/raster/raster.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define NK_RENDER_X86 1
#endif

namespace nk::render::raster {

namespace {

constexpr int kChunk = 64;

// (x + 127) / 255 for x <= 255 * 255, by multiplication so that loops vectorise.
inline uint32_t Div255Small(uint32_t x) { return ((x + 127) * 0x8081u) >> 23; }

bool IsTexture(uint32_t arg) { return arg == kTaTexture; }
bool IsDiffuse(uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; }

// How a stage-0 operation combines the texture with the diffuse colour: 0 texture only,
// 1 texture times diffuse, -1 something else.
int Combination(uint32_t op, const uint32_t* args) {
    if (op == kTopSelectArg1 && IsTexture(args[1])) return 0;
    if (op == kTopSelectArg2 && IsTexture(args[2])) return 0;
    if (op == kTopModulate &&
        ((IsTexture(args[1]) && IsDiffuse(args[2])) || (IsDiffuse(args[1]) && IsTexture(args[2]))))
        return 1;
    return -1;
}

inline int32_t WrapIndex(int32_t i, int32_t n) { return ((i % n) + n) % n; }

#if NK_RENDER_X86
// Eight pixels at a time where the processor has AVX2: the same lane arithmetic as the
// SSE2 loop below, so the same numbers.
__attribute__((target("avx2"))) inline __m256i BlendHalfWide(__m256i s, __m256i d) {
    const __m256i k255 = _mm256_set1_epi16(255), k128 = _mm256_set1_epi16(128);
    __m256i a = _mm256_shufflelo_epi16(s, 0xFF);
    a = _mm256_shufflehi_epi16(a, 0xFF);
    __m256i t = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a),
                                                  _mm256_mullo_epi16(d, _mm256_sub_epi16(k255, a))),
                                 k128);
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) int BlendRowWide(const uint32_t* src, uint32_t* out, int n,
                                                 uint32_t force) {
    const __m256i zero = _mm256_setzero_si256(), kForce = _mm256_set1_epi32(int(force)),
                  k255x8 = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i alpha = _mm256_srli_epi32(s, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, k255x8)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(s, kForce));
            continue;
        }
        __m256i d =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i)), kForce);
        __m256i lo = BlendHalfWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        __m256i hi = BlendHalfWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), kForce));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Source-over blend of n pixels into out; every channel (alpha too) becomes
// (s * a + d * (255 - a) + 127) / 255, the general stage's formula.
inline __attribute__((always_inline)) void BlendRow(const uint32_t* src, uint32_t* out, int n,
                                                    bool opaqueTarget) {
    uint32_t force = opaqueTarget ? 0xFF000000u : 0;
    int i = 0;
#if NK_RENDER_X86
    if (HasAvx2()) i = BlendRowWide(src, out, n, force);
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255),
                  k128 = _mm_set1_epi16(128), kForce = _mm_set1_epi32(int(force));
    auto half = [&](__m128i s, __m128i d) {
        // Each pixel's alpha in its four lanes (lanes 3 and 7 hold the alphas).
        __m128i a = _mm_shufflelo_epi16(s, 0xFF);
        a = _mm_shufflehi_epi16(a, 0xFF);
        __m128i t = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(k255, a))), k128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i k255x4 = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Four transparent texels leave the target; four opaque ones replace it (the
        // formula gives exactly that, only slower).
        __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, k255x4)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(s, kForce));
            continue;
        }
        __m128i d =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)), kForce);
        __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        __m128i r = _mm_or_si128(_mm_packus_epi16(lo, hi), kForce);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
    }
#endif
    for (; i < n; ++i) {
        uint32_t sp = src[i], dp = out[i] | force;
        uint32_t a = sp >> 24, ia = 255 - a, r = 0;
        for (int sh = 0; sh < 32; sh += 8)
            r |= Div255Small((sp >> sh & 255) * a + (dp >> sh & 255) * ia) << sh;
        out[i] = r | force;
    }
}

// Texels times a constant colour, channel by channel, as the general stage rounds it.
void Modulate(const uint32_t* src, uint32_t* out, int n, const uint32_t* d, bool color,
              bool alpha) {
    for (int i = 0; i < n; ++i) {
        uint32_t v = src[i];
        uint32_t r = v >> 16 & 255, g = v >> 8 & 255, b = v & 255, a = v >> 24;
        if (color) {
            r = Div255Small(r * d[0]);
            g = Div255Small(g * d[1]);
            b = Div255Small(b * d[2]);
        }
        if (alpha) a = Div255Small(a * d[3]);
        out[i] = a << 24 | r << 16 | g << 8 | b;
    }
}

// n finished colours into the target row: blended source-over, or copied.
template <bool kBlend>
inline void Put(const uint32_t* src, uint32_t* out, int n, bool opaqueTarget) {
    if constexpr (kBlend) {
        BlendRow(src, out, n, opaqueTarget);
    } else {
        std::memcpy(out, src, size_t(n) * 4);
        if (opaqueTarget)
            for (int i = 0; i < n; ++i) out[i] |= 0xFF000000u;
    }
}

// What a sprite record's rows share: found once per record and band, not per row.
struct SpriteSetup {
    const TextureLevel* level;
    const Plane *pu, *pv;
    uint32_t d[4];  // the constant diffuse r, g, b, a
    bool modColor, modAlpha, opaqueTarget, clampU, clampV;
    bool unitStep;  // one texel per pixel along texture rows
};

// False when the record needs the general stage (perspective, shaded colours).
bool SetUpSprite(const DrawState& s, const TriangleRecord& t, SpriteSetup& out) {
    const Plane* p = t.Planes();
    if (t.perspective) return false;
    const Plane* diffuse = p + s.diffuseVar;
    for (int c = 0; c < 4; ++c)
        if (diffuse[c].dx != 0.0f || diffuse[c].dy != 0.0f) return false;
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    out.level = &sm.levels[sm.maxLevel];
    out.pu = &p[g.coordVar];
    out.pv = &p[g.coordVar + 1];
    // The constant colour, and whether it changes anything.
    for (int c = 0; c < 4; ++c) out.d[c] = uint32_t(Round255(diffuse[c].a));
    out.modColor =
        Combination(g.colorOp, g.colorArg) == 1 && (out.d[0] & out.d[1] & out.d[2]) != 255;
    out.modAlpha = Combination(g.alphaOp, g.alphaArg) == 1 && out.d[3] != 255;
    out.opaqueTarget = s.format == kFormatX8R8G8B8;
    out.clampU = sm.addressU == kAddressClamp;
    out.clampV = sm.addressV == kAddressClamp;
    const TextureLevel& l = *out.level;
    float stepU = out.pu->dx * float(l.width), stepV = out.pv->dx * float(l.height);
    out.unitStep = std::fabs(stepU - 1.0f) < 1e-4f && std::fabs(stepV) < 1e-4f;
    return true;
}

template <bool kBlend>
void SpriteRow(const DrawState& s, const TriangleRecord& t, const SpriteSetup& k, int y, int x0,
               int x1) {
    const TextureLevel& l = *k.level;
    const Plane& pu = *k.pu;
    const Plane& pv = *k.pv;
    const uint32_t* d = k.d;
    float fy = float(y) - t.oy;
    uint32_t* row = reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.pitch);
#if NK_RENDER_X86
    // Sprites go down row by row: fetch the next row of the target while this one blends.
    if (kBlend && y + 1 < s.clip.bottom) {
        const char* next = reinterpret_cast<const char*>(row) + s.pitch + size_t(x0) * 4;
        for (int i = 0; i < (x1 - x0) * 4; i += 64) _mm_prefetch(next + i, _MM_HINT_T0);
    }
#endif
    int32_t iu[kChunk], iv[kChunk];
    uint32_t texel[kChunk];
    for (int x = x0; x < x1; x += kChunk) {
        int n = std::min(kChunk, x1 - x);
        // A texture row read left to right at one texel per pixel is found from the
        // span's first pixel: with the slope that close to one and the position that far
        // from a texel edge, every pixel's floor is the first one's plus its offset.
        const uint32_t* src = nullptr;
        float fu0 = (pu.a + pu.dx * (float(x) - t.ox) + pu.dy * fy) * float(l.width);
        float fv0 = (pv.a + pv.dx * (float(x) - t.ox) + pv.dy * fy) * float(l.height);
        float fracU = fu0 - float(FloorToInt(fu0)), fracV = fv0 - float(FloorToInt(fv0));
        if (k.unitStep && fracU > 0.01f && fracU < 0.99f && fracV > 0.01f && fracV < 0.99f &&
            fu0 > -1e6f && fu0 < 1e6f && fv0 > -1e6f && fv0 < 1e6f) {
            int32_t u0 = FloorToInt(fu0), v0 = FloorToInt(fv0);
            if (u0 >= 0 && u0 + n <= l.width && v0 >= 0 && v0 < l.height)
                src = l.texels + size_t(v0) * l.pitch + u0;
        }
        if (!src) {
            for (int i = 0; i < n; ++i) {
                float u = pu.a + pu.dx * (float(x + i) - t.ox) + pu.dy * fy;
                float v = pv.a + pv.dx * (float(x + i) - t.ox) + pv.dy * fy;
                iu[i] = FloorToInt(u * float(l.width));
                iv[i] = FloorToInt(v * float(l.height));
            }
            for (int i = 0; i < n; ++i) {
                int32_t cu =
                    k.clampU ? std::clamp(iu[i], 0, l.width - 1) : WrapIndex(iu[i], l.width);
                int32_t cv =
                    k.clampV ? std::clamp(iv[i], 0, l.height - 1) : WrapIndex(iv[i], l.height);
                texel[i] = l.texels[size_t(cv) * l.pitch + cu];
            }
            src = texel;
        }
        if (k.modColor || k.modAlpha) {
            Modulate(src, texel, n, d, k.modColor, k.modAlpha);
            src = texel;
        }
        Put<kBlend>(src, row + x, n, k.opaqueTarget);
    }
}

template <bool kBlend>
void SpriteSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    SpriteSetup k;
    if (!SetUpSprite(s, t, k)) return GeneralSpan(s, t, y, x0, x1);
    SpriteRow<kBlend>(s, t, k, y, x0, x1);
}

template <bool kBlend>
void SpriteRows(const DrawState& s, const TriangleRecord& t, int y0, int rows, const int* x0,
                const int* x1) {
    SpriteSetup k;
    if (!SetUpSprite(s, t, k)) {
        for (int i = 0; i < rows; ++i)
            if (x0[i] < x1[i]) GeneralSpan(s, t, y0 + i, x0[i], x1[i]);
        return;
    }
    // Rectangles that read texels one to one became blits at setup; what comes here
    // (partly outside the texture, stretched, turned) goes row by row.
    for (int i = 0; i < rows; ++i)
        if (x0[i] < x1[i]) SpriteRow<kBlend>(s, t, k, y0 + i, x0[i], x1[i]);
}

template <bool kBlend>
void BlitRows(const BlitRecord& b, int y0, int y1) {
    const DrawState& s = *b.state;
    const int n = b.xMax - b.xMin + 1;
    const bool opaqueTarget = s.format == kFormatX8R8G8B8;
    uint32_t texel[kChunk];
    for (int y = y0; y <= y1; ++y) {
        const uint32_t* src = b.texels + size_t(y - b.h.yMin) * size_t(b.pitch);
        uint32_t* out = reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.pitch) + b.xMin;
#if NK_RENDER_X86
        // Fetch the next target row while this one blends.
        if (kBlend && y < y1) {
            const char* next = reinterpret_cast<const char*>(out) + s.pitch;
            for (int i = 0; i < n * 4; i += 64) _mm_prefetch(next + i, _MM_HINT_T0);
        }
#endif
        if (!b.modColor && !b.modAlpha) {
            Put<kBlend>(src, out, n, opaqueTarget);
            continue;
        }
        for (int x = 0; x < n; x += kChunk) {
            int m = std::min(kChunk, n - x);
            Modulate(src + x, texel, m, b.color, b.modColor, b.modAlpha);
            Put<kBlend>(texel, out + x, m, opaqueTarget);
        }
    }
}

}  // namespace

bool MakeBlit(const DrawState& s, const TriangleRecord& t, BlitRecord& out) {
    SpriteSetup k;
    if (!SetUpSprite(s, t, k)) return false;
    const TextureLevel& l = *k.level;
    const Plane &pu = *k.pu, &pv = *k.pv;
    // Texel position less the pixel's offset from the corner is affine over the block:
    // when it keeps clear of texel edges at the four corners it does everywhere, and every
    // pixel reads the corner's texel plus its offset.
    const int xs[2] = {t.xMin, t.xMax}, ys[2] = {t.h.yMin, t.h.yMax};
    int32_t u0 = 0, v0 = 0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            float fx = float(xs[i]) - t.ox, fy = float(ys[j]) - t.oy;
            float fu = (pu.a + pu.dx * fx + pu.dy * fy) * float(l.width);
            float fv = (pv.a + pv.dx * fx + pv.dy * fy) * float(l.height);
            if (!(fu > -1e6f && fu < 1e6f && fv > -1e6f && fv < 1e6f)) return false;
            fu -= float(xs[i] - t.xMin);
            fv -= float(ys[j] - t.h.yMin);
            if (i == 0 && j == 0) {
                u0 = FloorToInt(fu);
                v0 = FloorToInt(fv);
            }
            float du = fu - float(u0), dv = fv - float(v0);
            if (!(du > 0.01f && du < 0.99f && dv > 0.01f && dv < 0.99f)) return false;
        }
    }
    const int w = t.xMax - t.xMin + 1, h = t.h.yMax - t.h.yMin + 1;
    if (u0 < 0 || v0 < 0 || u0 + w > l.width || v0 + h > l.height) return false;
    out.h = RecordHeader{uint32_t(sizeof(BlitRecord)), RecordKind::kBlit, t.h.yMin, t.h.yMax};
    out.state = &s;
    out.texels = l.texels + size_t(v0) * l.pitch + size_t(u0);
    out.pitch = int32_t(l.pitch);
    out.xMin = t.xMin;
    out.xMax = t.xMax;
    out.modColor = k.modColor;
    out.modAlpha = k.modAlpha;
    for (int c = 0; c < 4; ++c) out.color[c] = k.d[c];
    return true;
}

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
    if (!s.blend) return SpriteSpan<false>;
    bool sourceOver = s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendInvSrcAlpha &&
                      s.blendOp == kBlendOpAdd && s.srcBlendAlpha == kBlendSrcAlpha &&
                      s.destBlendAlpha == kBlendInvSrcAlpha && s.blendOpAlpha == kBlendOpAdd;
    return sourceOver ? SpriteSpan<true> : nullptr;
}

BlitFn ChooseFastBlit(const DrawState& s) {
    if (s.span == SpriteSpan<true>) return BlitRows<true>;
    if (s.span == SpriteSpan<false>) return BlitRows<false>;
    return nullptr;
}

RowsFn ChooseFastRows(const DrawState& s) {
    if (s.span == SpriteSpan<true>) return SpriteRows<true>;
    if (s.span == SpriteSpan<false>) return SpriteRows<false>;
    return nullptr;
}

}  // namespace nk::render::raster
