// A fast pixel stage for lit, textured 3D drawing: Gouraud diffuse (and specular) colour,
// one single-level texture (point or bilinear, wrap or clamp) modulating it, vertex fog,
// a less or less-equal depth test on a 24-bit depth surface with or without depth
// writes, no stencil, alpha test or blending, into a 32-bit target. It gives exactly
// the numbers of the general stage: every varying by the same float expression, texels
// and colours by the same integer formulas. Depth is tested before colour, so hidden
// pixels cost little.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/pixel/sampling.h"
#include "engine/platform/render/raster/raster.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define NK_RENDER_LIT_X86 1
#define NK_AVX2 __attribute__((target("avx2")))
#endif

namespace nk::render::raster {

namespace {

// (x + 127) / 255 for x <= 255 * 255, by multiplication.
inline int32_t Div255Small(int32_t x) { return int32_t((uint32_t(x + 127) * 0x8081u) >> 23); }

// What a stage-0 operation makes of texture and diffuse colour.
enum Mix { kMixTexture, kMixModulate, kMixDiffuse, kMixNone };

bool IsTexture(uint32_t arg) { return arg == kTaTexture; }
// kTaCurrent is treated exactly like kTaDiffuse, so a stage-0 operand of either kind selects the
// interpolated diffuse value.
bool IsDiffuse(uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; }

// Reduces a stage-0 operation and its two operands, args[1] and args[2], to one of four mixes;
// args[0] is never read. kTopDisable gives diffuse only for alpha, while for colour it falls
// through to kMixNone, which ChooseLitSpan rejects. Modulate is recognised with texture and
// diffuse in either operand order; any other operation is kMixNone.
Mix MixOf(uint32_t op, const uint32_t* args, bool alpha) {
    if (alpha && op == kTopDisable) return kMixDiffuse;
    // picked is only read when op is one of the two select operations; otherwise it stays 0 and
    // the select branch below is skipped.
    uint32_t picked = op == kTopSelectArg1 ? args[1] : op == kTopSelectArg2 ? args[2] : 0;
    if (op == kTopSelectArg1 || op == kTopSelectArg2) {
        if (IsTexture(picked)) return kMixTexture;
        if (IsDiffuse(picked)) return kMixDiffuse;
        return kMixNone;
    }
    if (op == kTopModulate &&
        ((IsTexture(args[1]) && IsDiffuse(args[2])) || (IsDiffuse(args[1]) && IsTexture(args[2]))))
        return kMixModulate;
    return kMixNone;
}

// The default covers kMixDiffuse; kMixNone never reaches here because ChooseLitSpan refuses such
// states. Modulate example: texel 255 and diffuse 128 give Div255Small(32640) = 32767 * 0x8081 >>
// 23 = 128.
inline int32_t Combine(Mix mix, int32_t texel, int32_t diffuse) {
    switch (mix) {
        case kMixTexture: return texel;
        case kMixModulate: return Div255Small(texel * diffuse);
        default: return diffuse;
    }
}

// Maps a texel index into 0..size-1; size must be positive. A power-of-two wrap masks, so i = -1
// with size 8 gives 7. Other sizes use a double modulo so negatives wrap upward: i = -3 with size
// 5 gives (-3 + 5) % 5 = 2.
inline int32_t AddressOf(int32_t i, int32_t size, bool clamp) {
    if (clamp) return std::clamp(i, 0, size - 1);
    // size & (size - 1) is zero exactly for powers of two, where the mask equals the modulo,
    // negatives included.
    if ((size & (size - 1)) == 0) return i & (size - 1);
    return ((i % size) + size) % size;
}

// The state's choices, made once per record and band.
struct Setup {
    // Only the level at sm.maxLevel is ever read; ChooseLitSpan admits only states where one level
    // is sampled at the magnification filter.
    const TextureLevel* level;
    const uint32_t* texels;
    int32_t width, height, pitch;
    // Float sizes that scale normalised u and v into texel units in Sample.
    float W, H;
    // Anisotropic magnification is handled as bilinear, the same as linear.
    bool linear, clampU, clampV, specular, fog, lessEqual, depthWrite;
    Mix colorMix, alphaMix;
    // ORed into every written pixel: for X8R8G8B8 it forces the top byte to 255, for A8R8G8B8 it
    // is 0 and the combined alpha is kept.
    uint32_t forceAlpha;
    int32_t fogR, fogG, fogB;
    float bias;
    // The varying planes; for a perspective record the first plane is reciprocal w, so this
    // pointer starts one past it and Row reads t.Planes()[0] separately.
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
        // The slope term scales by the steeper depth gradient: slopeBias 2 with dx 0.001 and dy
        // -0.003 adds 0.006 to the constant bias.
        if (s.slopeBias != 0.0f) {
            const Plane& zp = vars[s.zVar];
            bias += s.slopeBias * std::max(std::fabs(zp.dx), std::fabs(zp.dy));
        }
    }

    // Point sampling takes the texel containing (u * W, v * H). Linear shifts by half a texel so
    // texel centres land on whole numbers, then blends the 2x2 block around the point with 8-bit
    // fractional weights.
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
        // The fraction is truncated to 0..255 by multiplying by 256: fu = 3.25 gives iu = 3 and wx
        // = 64.
        int32_t wx = int32_t((fu - float(iu)) * 256.0f);
        int32_t wy = int32_t((fv - float(iv)) * 256.0f);
        // The neighbours at iu + 1 and iv + 1 are addressed on their own, so at an edge they wrap
        // to index 0 or clamp back onto the last texel.
        int32_t u0 = AddressOf(iu, width, clampU), u1 = AddressOf(iu + 1, width, clampU);
        const uint32_t* r0 = texels + size_t(AddressOf(iv, height, clampV)) * pitch;
        const uint32_t* r1 = texels + size_t(AddressOf(iv + 1, height, clampV)) * pitch;
        return Bilinear(r0[u0], r0[u1], r1[u0], r1[u1], wx, wy);
    }
};

// A plane on one row: the general stage's expression a + dx * fx + dy * fy, with the
// row's product dy * fy computed once (the same number).
struct RowPlane {
    float a, dx, term;
    // Sums as (a + dx * fx) + term, the same association the wide At uses, so both paths add the
    // same floats in the same order.
    float At(float fx) const { return a + dx * fx + term; }
};

// The varyings past depth, in this order: u, v, diffuse r g b a, specular r g b, fog.
enum { kU, kV, kR, kG, kB, kA, kSr, kSg, kSb, kFogVar, kVars };

// The planes of one row.
struct Row {
    RowPlane z, rhw, var[kVars];
    // var{} zeroes all planes, so the specular and fog entries stay zero when those features are
    // off and are never read in that case.
    Row(const DrawState& s, const TriangleRecord& t, const Setup& k, int y) : var{} {
        // Rows are measured from the record's origin oy, as columns are from ox in LitRow.
        const float fy = float(y) - t.oy;
        auto row = [&](const Plane& q) { return RowPlane{q.a, q.dx, q.dy * fy}; };
        z = row(k.vars[s.zVar]);
        // Reciprocal w always comes from the unshifted plane array; it is only used when the
        // record is perspective.
        rhw = row(t.Planes()[0]);
        const int coord = s.stages[0].coordVar;
        var[kU] = row(k.vars[coord]);
        var[kV] = row(k.vars[coord + 1]);
        // Diffuse takes four consecutive planes from diffuseVar, specular three from specularVar,
        // and u and v are coordVar and coordVar + 1.
        for (int c = 0; c < 4; ++c) var[kR + c] = row(k.vars[s.diffuseVar + c]);
        if (k.specular)
            for (int c = 0; c < 3; ++c) var[kSr + c] = row(k.vars[s.specularVar + c]);
        if (k.fog) var[kFogVar] = row(k.vars[s.fogVar]);
    }
};

// Shades one row pixel by pixel. Each depth word is four bytes with depth in the top 24 bits and a
// low byte that is carried through unchanged.
void LitRow(const DrawState& s, const TriangleRecord& t, const Setup& k, int y, int x0, int x1) {
    const Row planes(s, t, k, y);
    const RowPlane& z = planes.z;
    const RowPlane& rhw = planes.rhw;
    const RowPlane* var = planes.var;
    uint8_t* depthRow = s.depthBits + size_t(y) * s.depthPitch;
    uint32_t* out = reinterpret_cast<uint32_t*>(s.bits + size_t(y) * s.pitch);
    for (int x = x0; x < x1; ++x) {
        const float fx = float(x) - t.ox;
        // Depth first.
        uint8_t* at = depthRow + size_t(x) * 4;
        uint32_t word;
        std::memcpy(&word, at, 4);
        float zc = std::clamp(z.At(fx) + k.bias, 0.0f, 1.0f);
        // Scales the clamped depth to 0..16777215 in double precision with rounding: zc = 0.5
        // gives 8388607.5 + 0.5 = 8388608.
        uint32_t value = uint32_t(double(zc) * 16777215.0 + 0.5);
        uint32_t stored = word >> 8;
        // For less-equal a pixel is kept when value <= stored; for less an equal value is
        // discarded too. Rejected pixels skip all varying and texture work.
        if (k.lessEqual ? value > stored : value >= stored) continue;
        if (k.depthWrite) {
            // Writes the new 24-bit depth and keeps the word's low byte.
            uint32_t updated = (value << 8) | (word & 255);
            std::memcpy(at, &updated, 4);
        }
        // The varyings, perspective-corrected as the general stage does.
        float w = 1.0f;
        bool persp = t.perspective;
        if (persp) {
            float r = rhw.At(fx);
            // A zero reciprocal w gives w = 0, so every perspective varying becomes 0 rather than
            // infinite.
            w = r != 0.0f ? 1.0f / r : 0.0f;
        }
        auto varying = [&](int i) {
            float f = var[i].At(fx);
            return persp ? f * w : f;
        };
        uint32_t texel = k.Sample(varying(kU), varying(kV));
        // Texel channels are read as A8R8G8B8: red at bit 16, green at 8, blue at 0, alpha at 24.
        int32_t r = Combine(k.colorMix, int32_t(texel >> 16 & 255), Round255(varying(kR)));
        int32_t g = Combine(k.colorMix, int32_t(texel >> 8 & 255), Round255(varying(kG)));
        int32_t b = Combine(k.colorMix, int32_t(texel & 255), Round255(varying(kB)));
        int32_t a = Combine(k.alphaMix, int32_t(texel >> 24), Round255(varying(kA)));
        if (k.specular) {
            // Specular is added to colour only, saturating each channel at 255; alpha is
            // untouched.
            r = std::min(255, r + Round255(varying(kSr)));
            g = std::min(255, g + Round255(varying(kSg)));
            b = std::min(255, b + Round255(varying(kSb)));
        }
        if (k.fog) {
            // The fog varying is a 0..1 factor scaled to 0..255; f = 255 leaves the colour and f =
            // 0 gives the fog colour. Example: r = 200, f = 128, fogR = 0 gives Div255Small(25600)
            // = 100.
            int32_t f = Round255(varying(kFogVar) * 255.0f);
            r = Div255Small(r * f + k.fogR * (255 - f));
            g = Div255Small(g * f + k.fogG * (255 - f));
            b = Div255Small(b * f + k.fogB * (255 - f));
        }
        // Alpha comes from the combine alone; specular and fog never change it.
        out[x] =
            (uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)) | k.forceAlpha;
    }
}

#if NK_RENDER_LIT_X86
// Eight pixels at a time where the processor has AVX2: the same float operations in
// the same order, the same integer formulas, lane by lane. Needs power-of-two sizes
// for wrapping.
namespace wide {

using F = __m256;
using I = __m256i;

// Round255: int32_t(v + 0.5f) clamped to 0..255 (out of range and NaN give INT_MIN, so 0).
NK_AVX2 inline I Round(F v) {
    I i = _mm256_cvttps_epi32(_mm256_add_ps(v, _mm256_set1_ps(0.5f)));
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// The vector form of Div255Small; every input is at most 255 * 255 plus a small term, so the
// 32-bit low multiply does not overflow.
NK_AVX2 inline I Div255(I x) {
    return _mm256_srli_epi32(
        _mm256_mullo_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(127)), _mm256_set1_epi32(0x8081)),
        23);
}

NK_AVX2 inline I Combine(Mix mix, I texel, I diffuse) {
    switch (mix) {
        case kMixTexture: return texel;
        case kMixModulate: return Div255(_mm256_mullo_epi32(texel, diffuse));
        default: return diffuse;
    }
}

// FloorToInt: 0 outside +-1e9.
NK_AVX2 inline I Floor(F v) {
    // Truncates, then subtracts one wherever the truncated value lies above v, which happens only
    // for negative non-integers: -2.5 truncates to -2, -2 > -2.5, so the result is -3. NaN fails
    // both range compares and gives 0.
    F inRange = _mm256_and_ps(_mm256_cmp_ps(v, _mm256_set1_ps(-1e9f), _CMP_GT_OQ),
                              _mm256_cmp_ps(v, _mm256_set1_ps(1e9f), _CMP_LT_OQ));
    I i = _mm256_cvttps_epi32(v);
    I above = _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(i), v, _CMP_GT_OQ));
    return _mm256_and_si256(_mm256_add_epi32(i, above), _mm256_castps_si256(inRange));
}

// Wrapping only masks, so it is correct for power-of-two sizes only; Wide sends every other
// wrapped size to the scalar row.
NK_AVX2 inline I Address(I i, int32_t size, bool clamp) {
    if (clamp)
        return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()),
                                _mm256_set1_epi32(size - 1));
    return _mm256_and_si256(i, _mm256_set1_epi32(size - 1));
}

NK_AVX2 inline I Channel(I p, int sh) {
    return _mm256_and_si256(_mm256_srli_epi32(p, sh), _mm256_set1_epi32(255));
}

// Gathers use element indices row * pitch + column with a scale of 4, the same indexing as the
// scalar texels[iv * pitch + iu]. The bilinear blend is written out per channel rather than
// calling Bilinear.
NK_AVX2 I Sample(const Setup& k, F u, F v) {
    F fu = _mm256_mul_ps(u, _mm256_set1_ps(k.W)), fv = _mm256_mul_ps(v, _mm256_set1_ps(k.H));
    const int* base = reinterpret_cast<const int*>(k.texels);
    I pitch = _mm256_set1_epi32(k.pitch);
    if (!k.linear) {
        I iu = Address(Floor(fu), k.width, k.clampU), iv = Address(Floor(fv), k.height, k.clampV);
        return _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_mullo_epi32(iv, pitch), iu), 4);
    }
    fu = _mm256_sub_ps(fu, _mm256_set1_ps(0.5f));
    fv = _mm256_sub_ps(fv, _mm256_set1_ps(0.5f));
    I iu = Floor(fu), iv = Floor(fv);
    const F k256 = _mm256_set1_ps(256.0f);
    I wx = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(fu, _mm256_cvtepi32_ps(iu)), k256));
    I wy = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(fv, _mm256_cvtepi32_ps(iv)), k256));
    const I one = _mm256_set1_epi32(1);
    I u0 = Address(iu, k.width, k.clampU),
      u1 = Address(_mm256_add_epi32(iu, one), k.width, k.clampU);
    I r0 = _mm256_mullo_epi32(Address(iv, k.height, k.clampV), pitch);
    I r1 = _mm256_mullo_epi32(Address(_mm256_add_epi32(iv, one), k.height, k.clampV), pitch);
    I p00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, u0), 4);
    I p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, u1), 4);
    I p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, u0), 4);
    I p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, u1), 4);
    const I k256i = _mm256_set1_epi32(256);
    I ix = _mm256_sub_epi32(k256i, wx), iy = _mm256_sub_epi32(k256i, wy);
    I texel = _mm256_setzero_si256();
    // For each byte, blends horizontally with weights 256 - wx and wx, then vertically with 256 -
    // wy and wy. The weights total 65536, so adding 32768 and shifting right by 16 rounds to
    // nearest; the largest sum, 255 * 65536 + 32768, stays positive.
    for (int sh = 0; sh < 32; sh += 8) {
        I a = _mm256_add_epi32(_mm256_mullo_epi32(Channel(p00, sh), ix),
                               _mm256_mullo_epi32(Channel(p10, sh), wx));
        I b = _mm256_add_epi32(_mm256_mullo_epi32(Channel(p01, sh), ix),
                               _mm256_mullo_epi32(Channel(p11, sh), wx));
        I c =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a, iy), _mm256_mullo_epi32(b, wy)),
                             _mm256_set1_epi32(32768));
        texel = _mm256_or_si256(texel, _mm256_slli_epi32(_mm256_srai_epi32(c, 16), sh));
    }
    return texel;
}

// Covered pixels of a record, waiting to be tested and coloured a full vector at a time.
struct Queue {
    static constexpr int kSize = 64;
    // Pixel coordinates are stored in pairs; Rows flushes before n exceeds kSize - 8, so each
    // eight-lane store starts no later than index 56.
    alignas(32) int32_t x[kSize + 8], y[kSize + 8];
    int n = 0;
};

// Value of a plane at pixels of any rows: a + dx * fx + dy * fy, as the general stage.
NK_AVX2 inline F At(const Plane& q, F fx, F fy) {
    return _mm256_add_ps(
        _mm256_add_ps(_mm256_set1_ps(q.a), _mm256_mul_ps(_mm256_set1_ps(q.dx), fx)),
        _mm256_mul_ps(_mm256_set1_ps(q.dy), fy));
}

// w arrives already masked to 0 where reciprocal w was zero, matching the scalar varying.
NK_AVX2 inline F Varying(const Plane& q, F fx, F fy, F w, bool perspective) {
    F f = At(q, fx, fy);
    return perspective ? _mm256_mul_ps(f, w) : f;
}

// Tests and colours the queued pixels, eight at a time, and empties the queue.
NK_AVX2 void Shade(const DrawState& s, const TriangleRecord& t, const Setup& k, Queue& q) {
    const int n = q.n;
    const int32_t *qx = q.x, *qy = q.y;
    // Pads the last partial vector with the first pixel's coordinates so every gather reads an
    // address inside the surfaces; the lane mask below discards these lanes.
    for (int l = n; l < ((n + 7) & ~7); ++l) q.x[l] = q.x[0], q.y[l] = q.y[0];
    const Plane* var = k.vars;
    const int coord = s.stages[0].coordVar;
    const bool persp = t.perspective;
    const F zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const I k255 = _mm256_set1_epi32(255);
    const __m256d scale = _mm256_set1_pd(16777215.0), half = _mm256_set1_pd(0.5);
    const I iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int j = 0; j < n; j += 8) {
        I xs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(qx + j));
        I ys = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(qy + j));
        F fx = _mm256_sub_ps(_mm256_cvtepi32_ps(xs), _mm256_set1_ps(t.ox));
        F fy = _mm256_sub_ps(_mm256_cvtepi32_ps(ys), _mm256_set1_ps(t.oy));

        // Depth first, clamped as std::clamp does (NaN stays NaN and gives value 0).
        F zc = _mm256_add_ps(At(var[s.zVar], fx, fy), _mm256_set1_ps(k.bias));
        // Lanes that are NaN survive both blends because their compares are false; their depth
        // value is then forced to 0 by the andnot.
        F nan = _mm256_cmp_ps(zc, zc, _CMP_UNORD_Q);
        zc = _mm256_blendv_ps(zc, zero, _mm256_cmp_ps(zc, zero, _CMP_LT_OQ));
        zc = _mm256_blendv_ps(zc, one, _mm256_cmp_ps(one, zc, _CMP_LT_OQ));
        // Converts each half of four lanes to double and repeats the scalar double expression, so
        // the rounding to 24 bits is the same.
        __m128i lo = _mm256_cvttpd_epi32(
            _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(zc)), scale), half));
        __m128i hi = _mm256_cvttpd_epi32(_mm256_add_pd(
            _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(zc, 1)), scale), half));
        I value = _mm256_andnot_si256(_mm256_castps_si256(nan), _mm256_set_m128i(hi, lo));
        // Byte offsets y * depthPitch + x * 4, gathered with scale 1; they are signed 32-bit, so
        // the depth surface must fit that range.
        I offset = _mm256_add_epi32(_mm256_mullo_epi32(ys, _mm256_set1_epi32(s.depthPitch)),
                                    _mm256_slli_epi32(xs, 2));
        I word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.depthBits), offset, 1);
        I stored = _mm256_srli_epi32(word, 8);
        // Less-equal passes where value is not greater than stored; less passes where stored is
        // greater than value. The signed compares are exact because both values are below 2^24.
        I pass = k.lessEqual
                     ? _mm256_xor_si256(_mm256_cmpgt_epi32(value, stored), _mm256_set1_epi32(-1))
                     : _mm256_cmpgt_epi32(stored, value);
        // Clears lanes at index n - j and above, which hold padding or stale coordinates.
        pass = _mm256_and_si256(pass, _mm256_cmpgt_epi32(_mm256_set1_epi32(n - j), iota));
        uint32_t bits = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(pass)));
        if (!bits) continue;
        if (k.depthWrite) {
            alignas(32) uint32_t updated[8];
            _mm256_store_si256(
                reinterpret_cast<__m256i*>(updated),
                _mm256_or_si256(_mm256_slli_epi32(value, 8), _mm256_and_si256(word, k255)));
            // Writes depth only for passing lanes, one at a time from the lowest set bit, keeping
            // each word's low byte.
            for (uint32_t b = bits; b; b &= b - 1) {
                int l = __builtin_ctz(b);
                std::memcpy(s.depthBits + size_t(qy[j + l]) * s.depthPitch + size_t(qx[j + l]) * 4,
                            &updated[l], 4);
            }
        }

        F w = one;
        if (persp) {
            F r = At(t.Planes()[0], fx, fy);
            // A zero reciprocal w is masked to w = 0, as in the scalar row.
            w = _mm256_andnot_ps(_mm256_cmp_ps(r, zero, _CMP_EQ_OQ), _mm256_div_ps(one, r));
        }
        I texel = Sample(k, Varying(var[coord], fx, fy, w, persp),
                         Varying(var[coord + 1], fx, fy, w, persp));
        const Plane* d = var + s.diffuseVar;
        I r = Combine(k.colorMix, Channel(texel, 16), Round(Varying(d[0], fx, fy, w, persp)));
        I g = Combine(k.colorMix, Channel(texel, 8), Round(Varying(d[1], fx, fy, w, persp)));
        I b = Combine(k.colorMix, Channel(texel, 0), Round(Varying(d[2], fx, fy, w, persp)));
        I a = Combine(k.alphaMix, _mm256_srli_epi32(texel, 24),
                      Round(Varying(d[3], fx, fy, w, persp)));
        if (k.specular) {
            const Plane* sp = var + s.specularVar;
            r = _mm256_min_epi32(k255,
                                 _mm256_add_epi32(r, Round(Varying(sp[0], fx, fy, w, persp))));
            g = _mm256_min_epi32(k255,
                                 _mm256_add_epi32(g, Round(Varying(sp[1], fx, fy, w, persp))));
            b = _mm256_min_epi32(k255,
                                 _mm256_add_epi32(b, Round(Varying(sp[2], fx, fy, w, persp))));
        }
        if (k.fog) {
            I f = Round(
                _mm256_mul_ps(Varying(var[s.fogVar], fx, fy, w, persp), _mm256_set1_ps(255.0f)));
            I inv = _mm256_sub_epi32(k255, f);
            r = Div255(_mm256_add_epi32(_mm256_mullo_epi32(r, f),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(k.fogR), inv)));
            g = Div255(_mm256_add_epi32(_mm256_mullo_epi32(g, f),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(k.fogG), inv)));
            b = Div255(_mm256_add_epi32(_mm256_mullo_epi32(b, f),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(k.fogB), inv)));
        }
        I color =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_slli_epi32(r, 16)),
                            _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
        alignas(32) uint32_t c[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(c),
                           _mm256_or_si256(color, _mm256_set1_epi32(int(k.forceAlpha))));
        // Only passing lanes are written; pixels that failed depth keep their colour.
        for (; bits; bits &= bits - 1) {
            int l = __builtin_ctz(bits);
            reinterpret_cast<uint32_t*>(s.bits + size_t(qy[j + l]) * s.pitch)[qx[j + l]] = c[l];
        }
    }
    q.n = 0;
}

// The rows of a record: their pixels fill a queue, tested and coloured a full vector at
// a time whatever the rows' lengths (a record's pixels do not overlap, so their order
// changes nothing).
NK_AVX2 void Rows(const DrawState& s, const TriangleRecord& t, const Setup& k, int y0, int rows,
                  const int* x0, const int* x1) {
    // A queue lives for one call, so pixels never carry over between records or calls.
    Queue q;
    const I iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < rows; ++i)
        for (int x = x0[i]; x < x1[i]; x += 8) {
            // Flushes while eight slots are still free, so the following eight-lane store never
            // runs past kSize.
            if (q.n > Queue::kSize - 8) Shade(s, t, k, q);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q.x + q.n),
                                _mm256_add_epi32(_mm256_set1_epi32(x), iota));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q.y + q.n), _mm256_set1_epi32(y0 + i));
            q.n += std::min(8, x1[i] - x);
        }
    if (q.n > 0) Shade(s, t, k, q);
}

}  // namespace wide

bool HasAvx2() {
    // The processor check runs once, on first use, and is cached for later calls.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Whether the eight-pixel row can take the state.
bool Wide(const Setup& k) {
#if NK_RENDER_LIT_X86
    // A size fits the vector path if it is clamped or a power of two, the only wrap the masking
    // Address handles.
    auto fits = [](int32_t size, bool clamp) { return clamp || (size & (size - 1)) == 0; };
    return HasAvx2() && fits(k.width, k.clampU) && fits(k.height, k.clampV);
#else
    (void)k;
    return false;
#endif
}

// Builds the state's Setup for each span, then shades the single row either through the eight-lane
// queue with a row count of 1 or through the scalar row.
void LitSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    const Setup k(s, t);
#if NK_RENDER_LIT_X86
    if (Wide(k)) return wide::Rows(s, t, k, y, 1, &x0, &x1);
#endif
    LitRow(s, t, k, y, x0, x1);
}

void LitRows(const DrawState& s, const TriangleRecord& t, int y0, int rows, const int* x0,
             const int* x1) {
    const Setup k(s, t);
#if NK_RENDER_LIT_X86
    if (Wide(k)) return wide::Rows(s, t, k, y0, rows, x0, x1);
#endif
    // Empty or reversed rows are skipped here; in the wide path their inner loop simply does not
    // run.
    for (int i = 0; i < rows; ++i)
        if (x0[i] < x1[i]) LitRow(s, t, k, y0 + i, x0[i], x1[i]);
}
}  // namespace

// Returns LitSpan only when every check below passes and nullptr otherwise; the checks limit the
// state to what the stage implements, one stage sampling a single 2D texture into the current
// result.
SpanFn ChooseLitSpan(const DrawState& s) {
    if (s.stageCount != 1) return nullptr;
    const Stage& g = s.stages[0];
    const Sampler& sm = s.samplers[0];
    if (!g.sample || sm.cube || sm.volume || g.projected || g.resultArg != kTaCurrent)
        return nullptr;
    // Both colour and alpha operations must reduce to texture, diffuse or modulate.
    if (MixOf(g.colorOp, g.colorArg, false) == kMixNone ||
        MixOf(g.alphaOp, g.alphaArg, true) == kMixNone)
        return nullptr;
    // One level at the magnification filter: what the general stage samples when no
    // level of detail is needed.
    if ((sm.levelCount > 1 && sm.mip != kFilterNone) || sm.min != sm.mag) return nullptr;
    if (sm.mag != kFilterPoint && sm.mag != kFilterNone && sm.mag != kFilterLinear &&
        sm.mag != kFilterAnisotropic)
        return nullptr;
    auto simple = [](uint32_t a) { return a == kAddressWrap || a == kAddressClamp; };
    if (!simple(sm.addressU) || !simple(sm.addressV)) return nullptr;
    // Only vertex fog is handled, and it needs a fog varying to interpolate.
    if (s.fog && (s.fogTableMode != kFogNone || s.fogVar < 0)) return nullptr;
    if (s.alphaTest || s.stencil || s.blend || s.colorWrite != 0xF) return nullptr;
    // A depth test is required, along with a depth varying, because every pixel is depth-tested
    // before its colour is computed.
    if (!s.depthTest || s.zVar < 0) return nullptr;
    if (s.depthFunc != kCmpLessEqual && s.depthFunc != kCmpLess) return nullptr;
    // Both accepted depth formats store 24-bit depth in the top of a 32-bit word, the layout
    // LitRow and Shade read.
    if (s.depthFormat != kFormatD24S8 && s.depthFormat != kFormatD24X8) return nullptr;
    if (s.format != kFormatA8R8G8B8 && s.format != kFormatX8R8G8B8) return nullptr;
    return LitSpan;
}

// The rows function is offered only alongside LitSpan, so both use the same admitted states.
RowsFn ChooseLitRows(const DrawState& s) { return s.span == LitSpan ? LitRows : nullptr; }

}  // namespace nk::render::raster
