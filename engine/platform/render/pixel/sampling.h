// Texel addressing and filtering shared by the pixel stages, and the sampling of volume
// textures (slices of one level one below the other, `slicePitch` words apart).
#pragma once
#include <cstdint>

#include "engine/platform/render/raster/raster.h"

namespace nk::render::raster {

// The most coordinates one sampling call takes.
constexpr int kMaxSampleBatch = 64;

// Texel indexes by address mode, over a whole array; -1 marks the border colour.
void Address(int32_t* idx, int n, int32_t size, uint32_t mode);
// Four texels weighted by 8-bit fractions (0..256) across and down.
inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, int32_t wx,
                         int32_t wy) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        int32_t a = int32_t(p00 >> sh & 255) * (256 - wx) + int32_t(p10 >> sh & 255) * wx;
        int32_t b = int32_t(p01 >> sh & 255) * (256 - wx) + int32_t(p11 >> sh & 255) * wx;
        out |= uint32_t((a * (256 - wy) + b * wy + 32768) >> 16) << sh;
    }
    return out;
}
// a towards b by an 8-bit fraction (0..256), channel by channel.
uint32_t LerpArgb(uint32_t a, uint32_t b, int32_t frac);
// Picks the cube face of each direction (x, y, z) and its coordinates (u, v) on the face.
void CubeCoords(const float* x, const float* y, const float* z, int n, int32_t* face, float* u,
                float* v);
// Carries a direction's screen derivatives (d/dx in ddx, d/dy in ddy) onto the face
// coordinates of its face: ddx[0], ddx[1] (and ddy's) become du/dx, dv/dx.
void CubeFaceDerivatives(int32_t face, const float d[3], float ddx[3], float ddy[3]);
// Samples one volume level at n (<= kMaxSampleBatch) coordinates in 0..1 texture space,
// for the pixels marked in `use`, point or linear (eight texels).
void SampleVolumeLevel(const Sampler& sm, const TextureLevel& l, const float* u, const float* v,
                       const float* w, const uint8_t* use, bool linear, int n, uint32_t* out);

}  // namespace nk::render::raster
