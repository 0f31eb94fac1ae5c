// Spark emitters: the per-frame advance (gravity, fades, chaos, floor bursts, emission) and the
// draw of every live spark and its trail as point sprites through the emitter's ring buffer.
#pragma once
#include <cstdint>

#include "engine/core/c_random.h"
#include "engine/particles/records.h"

namespace nk::particles {

// One frame of an emitter's simulation.
void AdvanceSparks(ParticleEmitterRecord& e, core::CRandom& random);

// Points a spark's trail takes at this squared speed: 2 for the slowest to 8.
int TrailPoints(float squaredSpeed);
// A spark's colour between its fade colour and its diffuse colour, as 0xAARRGGBB.
uint32_t SparkColour(const SparkParticle& p);

// Where the next batch of points goes in a ring of `length` points: the next place, back to
// the start (discarding the old contents) when a whole batch would not fit before the end.
struct RingLock {
    int offset;  // in points
    bool discard;
};
RingLock NextBatch(int& position, int batch, int length);

// Draws the live sparks; false when the ring cannot be written.
bool DrawSparks(ParticleEmitterRecord& e, render::Device& device);

// Gives every spark back to the free list (the store keeps them).
void ClearSparks(ParticleEmitterRecord& e);

}  // namespace nk::particles
