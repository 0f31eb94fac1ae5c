// The depth test with depth bias, and the combined depth-stencil update. Depths are
// stored as unsigned fixed point of 16, 24 (above 8 stencil or unused bits) or 32 bits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/pixel/depth.h"

namespace nk::render::raster {

namespace {

enum class Layout { k16, k24, k32 };

// Only the D16 and D32 formats listed map to 16 or 32 bits. Every other format is treated as 24
// depth bits above a low byte.
Layout LayoutOf(Format f) {
    if (f == kFormatD16 || f == kFormatD16Lockable) return Layout::k16;
    if (f == kFormatD32 || f == kFormatD32FLockable) return Layout::k32;
    return Layout::k24;
}

// Scales z in 0..1 to the layout's full range and rounds to nearest; callers clamp z first. For
// example, 16-bit at z 0.5 gives 32767.5 + 0.5, stored as 32768.
uint32_t DepthValue(Layout l, float z) {
    switch (l) {
        case Layout::k16: return uint32_t(double(z) * 65535.0 + 0.5);
        case Layout::k24: return uint32_t(double(z) * 16777215.0 + 0.5);
        default: return uint32_t(double(z) * 4294967295.0 + 0.5);
    }
}

// One row's pixels for a layout, with or without stencil (which only 24-bit depth has).
template <Layout L, bool kStencil>
void TestPixels(const DrawState& s, int face, uint8_t* row, int n, const float* z, float bias,
                uint8_t* pass) {
    constexpr size_t kBytes = L == Layout::k16 ? 2 : 4;
    uint32_t depthOutcomes = s.depthTest ? Outcomes(s.depthFunc) : 7;
    uint32_t stencilOutcomes = Outcomes(s.stencilFunc[face]);
    // Both the reference and the stored stencil are masked with the read mask before the compare,
    // and only 8 bits are ever used.
    uint32_t readMask = s.stencilMask & 255, ref = s.stencilRef & readMask;
    for (int i = 0; i < n; ++i) {
        if (!pass[i]) continue;
        uint8_t* p = row + size_t(i) * kBytes;
        uint32_t word = 0;
        if constexpr (L == Layout::k16)
            word = uint32_t(p[0] | p[1] << 8);
        else
            std::memcpy(&word, p, 4);
        // In the 24-bit layout, depth sits in the upper 24 bits and stencil in the low byte.
        uint32_t stored = L == Layout::k24 ? word >> 8 : word;
        // With no interpolated depth, the bias is ignored and the value tested is 0.
        uint32_t value = DepthValue(L, std::clamp(z ? z[i] + bias : 0.0f, 0.0f, 1.0f));
        bool ok = Passes(depthOutcomes, value, stored);
        uint32_t out = word;
        if constexpr (kStencil) {
            uint32_t stencil = word & 255;
            bool stencilOk = Passes(stencilOutcomes, ref, stencil & readMask);
            // Stencil failure takes precedence, then depth failure, then pass. Keep leaves the low
            // byte untouched.
            uint32_t op = !stencilOk ? s.stencilFail[face]
                          : !ok      ? s.stencilZFail[face]
                                     : s.stencilPass[face];
            if (op != kStencilKeep) out = (out & ~255u) | StencilUpdate(s, op, stencil);
            ok = ok && stencilOk;
        }
        // Depth is written only where both tests pass. The 24-bit layout keeps the stencil byte
        // that may have just been updated.
        if (ok && s.depthWrite) out = L == Layout::k24 ? (value << 8) | (out & 255) : value;
        // Memory is written only when the word changed.
        if (out != word) {
            if constexpr (L == Layout::k16) {
                p[0] = uint8_t(out);
                p[1] = uint8_t(out >> 8);
            } else {
                std::memcpy(p, &out, 4);
            }
        }
        // Failed pixels are cleared in pass, so later steps skip them.
        if (!ok) pass[i] = 0;
    }
}

}  // namespace

uint32_t StoredDepth(Format format, float z) { return DepthValue(LayoutOf(format), z); }

// Constant bias plus slope bias times the larger absolute depth slope. For example, slopeBias 2
// with dx 0.001 and dy -0.003 adds 0.006.
float DepthBiasOf(const DrawState& s, const TriangleRecord& t) {
    float bias = s.depthBias;
    if (s.slopeBias != 0.0f && s.zVar >= 0) {
        // Depth is linear in screen space (never divided by w), so its plane's slopes
        // are the depth slopes everywhere on the primitive.
        const Plane& zp = t.Planes()[(t.perspective ? 1 : 0) + s.zVar];
        bias += s.slopeBias * std::max(std::fabs(zp.dx), std::fabs(zp.dy));
    }
    return bias;
}

void DepthStencilTest(const DrawState& s, const TriangleRecord& t, int x, int y, int n,
                      const float* z, uint8_t* pass) {
    Layout layout = LayoutOf(s.depthFormat);
    size_t bytes = layout == Layout::k16 ? 2 : 4;
    // Row stride is the surface pitch, and the pixel stride is 2 or 4 bytes by layout.
    uint8_t* row = s.depthBits + size_t(y) * s.depthPitch + size_t(x) * bytes;
    float bias = DepthBiasOf(s, t);
    // Back faces use index 1, which Compile fills with the front values unless two-sided stencil
    // is on.
    int face = t.frontFacing ? 0 : 1;
    switch (layout) {
        case Layout::k16: TestPixels<Layout::k16, false>(s, face, row, n, z, bias, pass); break;
        case Layout::k32: TestPixels<Layout::k32, false>(s, face, row, n, z, bias, pass); break;
        default:
            // Stencil is read and updated only in the 24-bit layout; 16- and 32-bit depth ignore
            // s.stencil.
            if (s.stencil)
                TestPixels<Layout::k24, true>(s, face, row, n, z, bias, pass);
            else
                TestPixels<Layout::k24, false>(s, face, row, n, z, bias, pass);
            break;
    }
}

namespace {

// Depths interpolated as the general stage does, so both give the same pixels.
void DepthOnlySpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1) {
    constexpr int kChunk = 64;
    float z[kChunk];
    uint8_t pass[kChunk];
    const Plane* zp = s.zVar >= 0 ? &t.Planes()[(t.perspective ? 1 : 0) + s.zVar] : nullptr;
    float fy = float(y) - t.oy;
    for (int x = x0; x < x1; x += kChunk) {
        int n = std::min(kChunk, x1 - x);
        if (zp)
            for (int i = 0; i < n; ++i) z[i] = zp->a + zp->dx * (float(x + i) - t.ox) + zp->dy * fy;
        std::fill(pass, pass + n, 1);
        DepthStencilTest(s, t, x, y, n, zp ? z : nullptr, pass);
    }
}

// Used when nothing per pixel has an effect: no colour, alpha test, depth or stencil.
void NothingSpan(const DrawState&, const TriangleRecord&, int, int, int) {}

}  // namespace

SpanFn ChooseDepthOnlySpan(const DrawState& s) {
    // Colour writes or the alpha test need the colour step, so no depth-only span fits.
    if (s.colorWrite != 0 || s.alphaTest) return nullptr;
    return s.depthTest || s.depthWrite || s.stencil ? DepthOnlySpan : NothingSpan;
}

}  // namespace nk::render::raster
