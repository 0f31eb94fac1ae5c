/*
 * Turns texture coordinates into texel indexes and filtered ARGB colours for the pixel stages.
 * Address folds out-of-range indexes in place, one address mode per call. LerpArgb and the
 * header's Bilinear blend packed channels with 8-bit weights. CubeCoords and CubeFaceDerivatives
 * map directions onto cube faces through the kFaces table. SampleVolumeLevel combines these for
 * one volume level: it addresses each axis for the whole batch first, then fetches one texel
 * (point) or eight (linear) per marked pixel, so n must not exceed kMaxSampleBatch.
 */
#include "engine/platform/render/pixel/sampling.h"

#include <algorithm>
#include <cmath>

namespace nk::render::raster {

// Texel indexes by address mode, over a whole array; -1 marks the border colour.
void Address(int32_t* idx, int n, int32_t size, uint32_t mode) {
    switch (mode) {
        case kAddressMirror:
            for (int i = 0; i < n; ++i) {
                // The double modulo keeps m in 0..2*size-1 even for negative indexes, and the
                // upper half is reflected: with size 4, index -1 gives m 7 and texel 0, and index
                // 5 gives m 5 and texel 2.
                int32_t m = ((idx[i] % (2 * size)) + 2 * size) % (2 * size);
                idx[i] = m < size ? m : 2 * size - 1 - m;
            }
            break;
        case kAddressClamp:
            for (int i = 0; i < n; ++i) idx[i] = std::clamp(idx[i], 0, size - 1);
            break;
        case kAddressBorder:
            for (int i = 0; i < n; ++i) idx[i] = idx[i] < 0 || idx[i] >= size ? -1 : idx[i];
            break;
        case kAddressMirrorOnce:
            for (int i = 0; i < n; ++i) {
                // Negative indexes mirror once about the edge (-1 to 0, -3 to 2), and anything
                // past the far edge clamps to size - 1.
                int32_t m = idx[i] < 0 ? -idx[i] - 1 : idx[i];
                idx[i] = std::min(m, size - 1);
            }
            break;
        default:  // wrap
            // C++ % keeps the dividend's sign, so adding size before the second modulo turns -1
            // into size - 1.
            for (int i = 0; i < n; ++i) idx[i] = ((idx[i] % size) + size) % size;
            break;
    }
}

uint32_t LerpArgb(uint32_t a, uint32_t b, int32_t frac) {
    uint32_t r = 0;
    // Each 8-bit channel becomes a*(256-frac) + b*frac, rounded by +128 and >>8: frac 0 returns a,
    // 256 returns b, and 128 between 0x00 and 0xFF gives (255*128+128)>>8 = 128.
    for (int sh = 0; sh < 32; sh += 8)
        r |= uint32_t(
                 (int32_t(a >> sh & 255) * (256 - frac) + int32_t(b >> sh & 255) * frac + 128) >> 8)
             << sh;
    return r;
}

namespace {

// Face coordinates as sc / ma with sc = sign * d[axis] (and likewise tc and the major
// axis ma): +x, -x, +y, -y, +z, -z.
struct FaceAxes {
    int s, t, m;
    float ss, st, sm;
};
// Rows follow the face numbers CubeCoords assigns: m is the major axis, s and t are the axes read
// as u and v, and ss, st, sm are their signs. On negative faces sm is -1, so ma comes out
// positive.
constexpr FaceAxes kFaces[6] = {
    {2, 1, 0, -1, -1, 1}, {2, 1, 0, 1, -1, -1}, {0, 2, 1, 1, 1, 1},
    {0, 2, 1, 1, -1, -1}, {0, 1, 2, 1, -1, 1},  {0, 1, 2, -1, -1, -1},
};

}  // namespace

void CubeCoords(const float* x, const float* y, const float* z, int n, int32_t* face, float* u,
                float* v) {
    for (int i = 0; i < n; ++i) {
        float ax = std::fabs(x[i]), ay = std::fabs(y[i]), az = std::fabs(z[i]);
        // Ties go to x first, then y, so the direction (1, 1, 0) lands on +x.
        if (ax >= ay && ax >= az)
            face[i] = x[i] >= 0 ? 0 : 1;
        else if (ay >= az)
            face[i] = y[i] >= 0 ? 2 : 3;
        else
            face[i] = z[i] >= 0 ? 4 : 5;
        const FaceAxes& f = kFaces[face[i]];
        float d[3] = {x[i], y[i], z[i]};
        float ma = f.sm * d[f.m];
        // The major component is zero only for the zero direction, and ma 1 then gives u = v = 0.5
        // instead of a division by zero.
        if (ma == 0.0f) ma = 1.0f;
        // For example, (1, 0.5, 0) on +x has ma 1, sc = -z = 0 and tc = -y = -0.5, so u = 0.5 and
        // v = 0.25.
        u[i] = (f.ss * d[f.s] / ma + 1.0f) * 0.5f;
        v[i] = (f.st * d[f.t] / ma + 1.0f) * 0.5f;
    }
}

void CubeFaceDerivatives(int32_t face, const float d[3], float ddx[3], float ddy[3]) {
    const FaceAxes& f = kFaces[face];
    float ma = f.sm * d[f.m];
    // With a zero major component the derivatives are left as passed in.
    if (ma == 0.0f) return;
    float sc = f.ss * d[f.s], tc = f.st * d[f.t];
    // u = (sc / ma + 1) / 2, so du = (dsc ma - sc dma) / (2 ma^2).
    float k = 0.5f / (ma * ma);
    for (float* dd : {ddx, ddy}) {
        // All three components are read before dd[0] and dd[1] are overwritten, since s, t or m
        // may be 0 or 1; dd[2] keeps its input value.
        float dsc = f.ss * dd[f.s], dtc = f.st * dd[f.t], dma = f.sm * dd[f.m];
        dd[0] = (dsc * ma - sc * dma) * k;
        dd[1] = (dtc * ma - tc * dma) * k;
    }
}

void SampleVolumeLevel(const Sampler& sm, const TextureLevel& l, const float* u, const float* v,
                       const float* w, const uint8_t* use, bool linear, int n, uint32_t* out) {
    int32_t i0[3][kMaxSampleBatch], i1[3][kMaxSampleBatch], frac[3][kMaxSampleBatch];
    const float* coord[3] = {u, v, w};
    const int32_t size[3] = {l.width, l.height, l.depth};
    const uint32_t mode[3] = {sm.addressU, sm.addressV, sm.addressW};
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < n; ++i) {
            // Linear filtering centres texels by subtracting half a texel: u = 0.5 on width 4
            // gives f 1.5, i0 1, i1 2 and a weight of 128.
            float f = coord[a][i] * float(size[a]) - (linear ? 0.5f : 0.0f);
            i0[a][i] = FloorToInt(f);
            frac[a][i] = linear ? int32_t((f - float(i0[a][i])) * 256.0f) : 0;
            i1[a][i] = i0[a][i] + 1;
        }
        // Fractions are taken before addressing, so weights come from the unaddressed position; i1
        // is addressed only when linear, because point sampling never reads it.
        Address(i0[a], n, size[a], mode[a]);
        if (linear) Address(i1[a], n, size[a], mode[a]);
    }
    // A -1 on any axis, from border addressing, yields the sampler's border colour instead of a
    // texel read.
    auto at = [&](int32_t x, int32_t y, int32_t z) {
        return x < 0 || y < 0 || z < 0
                   ? sm.border
                   : l.texels[size_t(z) * l.slicePitch + size_t(y) * l.pitch + x];
    };
    for (int i = 0; i < n; ++i) {
        // Unmarked pixels leave their out entries untouched.
        if (!use[i]) continue;
        int32_t x0 = i0[0][i], y0 = i0[1][i], z0 = i0[2][i];
        if (!linear) {
            out[i] = at(x0, y0, z0);
            continue;
        }
        int32_t x1 = i1[0][i], y1 = i1[1][i], z1 = i1[2][i];
        // Two bilinear blends on slices z0 and z1, then a blend between them by the w fraction,
        // give the eight-texel result.
        uint32_t front = Bilinear(at(x0, y0, z0), at(x1, y0, z0), at(x0, y1, z0), at(x1, y1, z0),
                                  frac[0][i], frac[1][i]);
        uint32_t back = Bilinear(at(x0, y0, z1), at(x1, y0, z1), at(x0, y1, z1), at(x1, y1, z1),
                                 frac[0][i], frac[1][i]);
        out[i] = LerpArgb(front, back, frac[2][i]);
    }
}

}  // namespace nk::render::raster
