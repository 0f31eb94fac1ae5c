// The depth and stencil tests of the pixel stage, shared by every pixel stage that
// needs them so they give the same results.
#pragma once
#include <cstdint>

#include "engine/platform/render/raster/raster.h"

namespace nk::render::raster {

// The comparison functions are the eight sets of outcomes (bit 0 less, bit 1 equal,
// bit 2 greater) in order, so a test is one shift; unknown functions pass.
inline uint32_t Outcomes(uint32_t func) {
    return func >= kCmpNever && func <= kCmpAlways ? func - kCmpNever : 7;
}
inline bool Passes(uint32_t outcomes, uint32_t value, uint32_t ref) {
    return (outcomes >> (uint32_t(value >= ref) + uint32_t(value > ref))) & 1;
}
// Comparison of a new value against a reference (alpha, depth and stencil tests).
inline bool Compare(uint32_t func, uint32_t value, uint32_t ref) {
    return Passes(Outcomes(func), value, ref);
}

// The stored depth of z (0..1) in a depth format: unsigned fixed point of 16, 24 or 32 bits.
uint32_t StoredDepth(Format format, float z);

// The stencil value an operation leaves (8-bit stencil).
uint32_t StencilOp(uint32_t op, uint32_t value, uint32_t ref);
// The stored value after the test: `op` applied through the write mask.
uint32_t StencilUpdate(const DrawState& s, uint32_t op, uint32_t stored);

// Depth units of the record's depth bias: the constant bias plus the slope-scaled one
// (times the larger screen slope of depth).
float DepthBiasOf(const DrawState& s, const TriangleRecord& t);

// Runs the depth and stencil tests over pixels x .. x + n - 1 of row y, whose depths
// are z[i] (unbiased), for the pixels still passing: updates the depth-stencil surface
// and clears pass[i] where a test fails.
void DepthStencilTest(const DrawState& s, const TriangleRecord& t, int x, int y, int n,
                      const float* z, uint8_t* pass);

// The pixel stage of states that change no colour (no colour writes, no alpha test):
// the depth and stencil tests alone. Null for any other state.
SpanFn ChooseDepthOnlySpan(const DrawState& s);

}  // namespace nk::render::raster
