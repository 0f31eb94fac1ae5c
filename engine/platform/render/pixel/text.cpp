// A pixel stage for glyphs: one point-sampled texture tinted by a constant vertex
// colour, with or without an alpha test, blended source-over into a 32-bit target.
// Glyph rows are short, a few pixels of each of a character's two triangles, so a row
// is worked in vectors of four pixels, its end as one more padded vector, rather than
// pixel by pixel. It gives exactly the numbers of the general stage: texel choice
// by the same float expressions and addressing, the alpha test on the tinted alpha,
// colours by the same integer formulas.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/pixel/depth.h"
#include "engine/platform/render/pixel/sampling.h"
#include "engine/platform/render/raster/raster.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#define NK_TEXT_X86 1
#endif

namespace nk::render::raster {

using detail::Access;

namespace {

constexpr int kChunk = 64;

// Whether a stage-0 operation multiplies the texture by the diffuse colour.
bool TintsTexture(uint32_t op, const uint32_t* args) {
    auto texture = [](uint32_t a) { return a == kTaTexture; };
    auto diffuse = [](uint32_t a) { return a == kTaDiffuse || a == kTaCurrent; };
    return op == kTopModulate &&
           ((texture(args[1]) && diffuse(args[2])) || (diffuse(args[1]) && texture(args[2])));
}

// What a record's rows share, found once per record and band.
struct GlyphSetup {
    const TextureLevel* level;
    const Plane *pu, *pv;
    uint32_t tint[4];  // the constant diffuse b, g, r, a (memory order), 0..255
    bool alphaTest;
    uint32_t outcomes, ref;
    uint32_t force;  // alpha bits forced on for a target without alpha
    uint32_t addressU, addressV;
    bool unitStep;  // one texel per pixel along texture rows
};

// False when the record needs the general stage (perspective, shaded colours).
bool SetUpGlyph(const DrawState& s, const TriangleRecord& t, GlyphSetup& k) {
    if (t.perspective) return false;
    const Plane* p = t.Planes();
    const Plane* diffuse = p + s.diffuseVar;
    for (int c = 0; c < 4; ++c)
        if (diffuse[c].dx != 0.0f || diffuse[c].dy != 0.0f) return false;
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    k.level = &sm.levels[sm.maxLevel];
    k.pu = &p[g.coordVar];
    k.pv = &p[g.coordVar + 1];
    const int rgba[4] = {2, 1, 0, 3};
    for (int c = 0; c < 4; ++c) k.tint[c] = uint32_t(Round255(diffuse[rgba[c]].a));
    k.alphaTest = s.alphaTest;
    k.outcomes = Outcomes(s.alphaFunc);
    k.ref = s.alphaRef;
    k.force = s.format == kFormatX8R8G8B8 ? 0xFF000000u : 0u;
    k.addressU = sm.addressU;
    k.addressV = sm.addressV;
    const TextureLevel& l = *k.level;
    float stepU = k.pu->dx * float(l.width), stepV = k.pv->dx * float(l.height);
    k.unitStep = std::fabs(stepU - 1.0f) < 1e-4f && std::fabs(stepV) < 1e-4f;
    return true;
}

#if NK_TEXT_X86
// Four pixels: texels tinted, tested and blended over the target's; lanes that fail
// the test keep the target's pixel.
inline __m128i GlyphPixels(const GlyphSetup& k, __m128i texels, __m128i target) {
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255),
                  k128 = _mm_set1_epi16(128), force = _mm_set1_epi32(int(k.force));
    // x / 255 rounded, as (x + 127) / 255, for x up to 255 * 255.
    auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, k128);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i tint =
        _mm_setr_epi16(short(k.tint[0]), short(k.tint[1]), short(k.tint[2]), short(k.tint[3]),
                       short(k.tint[0]), short(k.tint[1]), short(k.tint[2]), short(k.tint[3]));
    __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), tint));
    __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), tint));
    const __m128i src = _mm_packus_epi16(lo, hi);
    __m128i pass = _mm_set1_epi32(-1);
    if (k.alphaTest) {
        const __m128i alpha = _mm_srli_epi32(src, 24), ref = _mm_set1_epi32(int(k.ref));
        auto when = [](uint32_t bit) { return _mm_set1_epi32(bit ? -1 : 0); };
        pass = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_cmplt_epi32(alpha, ref), when(k.outcomes & 1)),
                         _mm_and_si128(_mm_cmpeq_epi32(alpha, ref), when(k.outcomes & 2))),
            _mm_and_si128(_mm_cmpgt_epi32(alpha, ref), when(k.outcomes & 4)));
    }
    // Every channel, alpha too: (s * a + d * (255 - a) + 127) / 255.
    const __m128i dst = _mm_or_si128(target, force);
    auto blend = [&](__m128i s, __m128i d) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        return div255(
            _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(k255, a))));
    };
    lo = blend(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    hi = blend(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), force);
    return _mm_or_si128(_mm_and_si128(pass, out), _mm_andnot_si128(pass, target));
}

// The first m (1..3) words at p, the other lanes 0; and back.
inline __m128i LoadEnd(const uint32_t* p, int m) {
    __m128i first = m == 1 ? _mm_cvtsi32_si128(int(p[0]))
                           : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return m == 3 ? _mm_unpacklo_epi64(first, _mm_cvtsi32_si128(int(p[2]))) : first;
}
inline void StoreEnd(uint32_t* p, __m128i v, int m) {
    if (m == 1) {
        p[0] = uint32_t(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (m == 3) p[2] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}
#endif

// n texels tinted, tested and blended into the target row.
void PutGlyphRow(const GlyphSetup& k, const uint32_t* texels, uint32_t* out, int n) {
    int i = 0;
#if NK_TEXT_X86
    const __m128i zero = _mm_setzero_si128();
    // Transparent texels stay transparent when tinted and leave the target as it is.
    auto empty = [&](__m128i texel) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(texel, 24), zero)) == 0xFFFF;
    };
    for (; i + 4 <= n; i += 4) {
        __m128i texel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        if (empty(texel)) continue;
        __m128i* d = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(d, GlyphPixels(k, texel, _mm_loadu_si128(d)));
    }
    // The row's end (one to three pixels) as one more vector, padded with transparent
    // texels that are not written back.
    if (const int m = n - i; m > 0) {
        __m128i texel = LoadEnd(texels + i, m);
        if (!empty(texel)) StoreEnd(out + i, GlyphPixels(k, texel, LoadEnd(out + i, m)), m);
    }
#else
    for (; i < n; ++i) {
        uint32_t texel = texels[i], tinted = 0;
        for (int c = 0; c < 4; ++c)
            tinted |= Div255((texel >> (8 * c) & 255) * k.tint[c]) << (8 * c);
        const uint32_t a = tinted >> 24;
        if (k.alphaTest && !Passes(k.outcomes, a, k.ref)) continue;
        const uint32_t d = out[i] | k.force;
        uint32_t r = 0;
        for (int c = 0; c < 32; c += 8)
            r |= Div255((tinted >> c & 255) * a + (d >> c & 255) * (255 - a)) << c;
        out[i] = r | k.force;
    }
#endif
}

// The texels of pixels x .. x + n - 1 of a row, each found as the general stage finds
// it (kept out of the row loop: few rows need it).
__attribute__((noinline)) void GatherTexels(const GlyphSetup& k, const TriangleRecord& t, int x,
                                            float fy, int n, uint32_t* texel) {
    const TextureLevel& l = *k.level;
    const Plane &pu = *k.pu, &pv = *k.pv;
    int32_t iu[kChunk], iv[kChunk];
    for (int i = 0; i < n; ++i) {
        float u = pu.a + pu.dx * (float(x + i) - t.ox) + pu.dy * fy;
        float v = pv.a + pv.dx * (float(x + i) - t.ox) + pv.dy * fy;
        iu[i] = FloorToInt(u * float(l.width));
        iv[i] = FloorToInt(v * float(l.height));
    }
    Address(iu, n, l.width, k.addressU);
    Address(iv, n, l.height, k.addressV);
    for (int i = 0; i < n; ++i) texel[i] = l.texels[size_t(iv[i]) * l.pitch + iu[i]];
}

// Pixels x0 .. x1 - 1 of row y.
void GlyphRow(const DrawState& s, const TriangleRecord& t, const GlyphSetup& k, int y, int x0,
              int x1) {
    const TextureLevel& l = *k.level;
    const Plane &pu = *k.pu, &pv = *k.pv;
    const float fy = float(y) - t.oy;
    uint32_t* row = reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.pitch);
    uint32_t texel[kChunk];
    for (int x = x0; x < x1; x += kChunk) {
        const int n = std::min(kChunk, x1 - x);
        // A texture row read at one texel per pixel, with the first pixel's position that
        // far from a texel edge, gives every pixel's texel from the first one's.
        const uint32_t* src = nullptr;
        float fu0 = (pu.a + pu.dx * (float(x) - t.ox) + pu.dy * fy) * float(l.width);
        float fv0 = (pv.a + pv.dx * (float(x) - t.ox) + pv.dy * fy) * float(l.height);
        if (k.unitStep && fu0 > -1e6f && fu0 < 1e6f && fv0 > -1e6f && fv0 < 1e6f) {
            int32_t u0 = FloorToInt(fu0), v0 = FloorToInt(fv0);
            float fracU = fu0 - float(u0), fracV = fv0 - float(v0);
            if (fracU > 0.01f && fracU < 0.99f && fracV > 0.01f && fracV < 0.99f && u0 >= 0 &&
                u0 + n <= l.width && v0 >= 0 && v0 < l.height)
                src = l.texels + size_t(v0) * l.pitch + u0;
        }
        if (!src) {
            GatherTexels(k, t, x, fy, n, texel);
            src = texel;
        }
        PutGlyphRow(k, src, row + x, n);
    }
}

void GlyphSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    GlyphSetup k;
    if (!SetUpGlyph(s, t, k)) return GeneralSpan(s, t, y, x0, x1);
    GlyphRow(s, t, k, y, x0, x1);
}

void GlyphRows(const DrawState& s, const TriangleRecord& t, int y0, int rows, const int* x0,
               const int* x1) {
    GlyphSetup k;
    const bool fast = SetUpGlyph(s, t, k);
    for (int i = 0; i < rows; ++i) {
        if (x0[i] >= x1[i]) continue;
        if (fast)
            GlyphRow(s, t, k, y0 + i, x0[i], x1[i]);
        else
            GeneralSpan(s, t, y0 + i, x0[i], x1[i]);
    }
}

}  // namespace

SpanFn ChooseTextSpan(const DrawState& s) {
    if (s.stageCount != 1) return nullptr;
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    if (!g.sample || sm.cube || sm.volume || g.projected || g.resultArg != kTaCurrent)
        return nullptr;
    if (!TintsTexture(g.colorOp, g.colorArg) || !TintsTexture(g.alphaOp, g.alphaArg))
        return nullptr;
    bool pointMag = sm.mag == kFilterPoint || sm.mag == kFilterNone;
    bool pointMin = sm.min == kFilterPoint || sm.min == kFilterNone;
    if (!pointMag || !pointMin || (sm.levelCount > 1 && sm.mip != kFilterNone)) return nullptr;
    auto simple = [](uint32_t a) { return a == kAddressWrap || a == kAddressClamp; };
    if (!simple(sm.addressU) || !simple(sm.addressV)) return nullptr;
    if (s.depthTest || s.depthWrite || s.stencil || s.fog || s.specularAdd || s.colorWrite != 0xF)
        return nullptr;
    if (s.format != kFormatA8R8G8B8 && s.format != kFormatX8R8G8B8) return nullptr;
    bool sourceOver = s.blend && s.srcBlend == kBlendSrcAlpha && s.destBlend == kBlendInvSrcAlpha &&
                      s.blendOp == kBlendOpAdd && s.srcBlendAlpha == kBlendSrcAlpha &&
                      s.destBlendAlpha == kBlendInvSrcAlpha && s.blendOpAlpha == kBlendOpAdd;
    if (!sourceOver) return nullptr;
    // Font textures (4 bits a channel), and glyphs cut out by the alpha test; other
    // blended sprites are the sprite stage's.
    bool fontTexture = Access::GetFormat(sm.texture) == kFormatA4R4G4B4;
    return fontTexture || s.alphaTest ? GlyphSpan : nullptr;
}

RowsFn ChooseTextRows(const DrawState& s) { return s.span == GlyphSpan ? GlyphRows : nullptr; }

}  // namespace nk::render::raster
