// The pixels the general pixel stage works on at once: a run of up to kChunk pixels of one
// row, each step done over the whole run. The colour step (texture stages and specular add
// in the fixed-function stage) is one function of the compiled state, so a pixel program
// can take its place; fog, the tests and blending stay shared.
#pragma once
#include <cstdint>

#include "engine/platform/render/raster/raster.h"

namespace nk::render::raster {

constexpr int kChunk = 64;

struct Chunk {
    int n;
    int x, y;
    float var[kSlotCount][kChunk];  // the varyings, in the state's plane order
    float w[kChunk];
    // 0..255 colours of the fixed-function stage; the colour step leaves its result in
    // `current`.
    int32_t diffuse[4][kChunk], specular[4][kChunk], current[4][kChunk], temp[4][kChunk];
    int32_t texel[4][kChunk], factor[4][kChunk], constant[4][kChunk], white[kChunk];
    int32_t scratch[4][kChunk], result[4][kChunk];
    // Float registers for a pixel program beside the colours above: its inputs come from
    // `var`, its colour output (r, g, b, a, 0..1) goes here before it becomes `current`.
    // The fixed-function step never touches them.
    float color[4][kChunk];
    uint8_t pass[kChunk];
};

// The fixed-function colour step: every enabled texture stage in turn, then the specular
// colour added when the state asks for it.
void FixedColorStep(const DrawState& s, const TriangleRecord& t, Chunk& c);

}  // namespace nk::render::raster
