// The particle records: sparks, the two kinds of system behind one numbered record.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/position_block.h"
#include "engine/particles/snow.h"
#include "engine/platform/render/render.h"

namespace nk::particles {

struct Colour {
    float r, g, b, a;
};

struct SparkParticle {
    int spark = 0;  // 1 for a burst fragment
    math::Vec3 position{}, velocity{};
    math::Vec3 startPosition{}, startVelocity{};
    float startTime = 0;
    Colour diffuse{}, fadeColour{};
    float fade = 1;  // 1 fresh, 0 gone
    SparkParticle* next = nullptr;
};

inline constexpr int kLiveLimit = 2048;

struct ParticleEmitterRecord {
    ParticleEmitterRecord() = default;
    ParticleEmitterRecord(const ParticleEmitterRecord&) = delete;
    ParticleEmitterRecord& operator=(const ParticleEmitterRecord&) = delete;
    ~ParticleEmitterRecord() {
        if (buffer) buffer->Release();
    }

    core::PositionBlock block;
    float size = 0;
    int ringPosition = 0, batchSize = 0, ringLength = 0;
    int liveCount = 0;
    int liveLimit = kLiveLimit;
    SparkParticle* live = nullptr;
    SparkParticle* free = nullptr;
    std::deque<SparkParticle> store;  // every spark the emitter made: freed only with it
    render::VertexBuffer* buffer = nullptr;
    // The image is looked up when drawn, so a deleted image is never drawn from.
    int image = 0;
    float timeStep = 0.005f;
    int emissions = 4;
    float speed = 4;
    math::Vec3 emitter{0, 0, 0};
    Colour colour{1, 1, 1, 1};
    float time = 0;
    bool snow = false;
    std::unique_ptr<CSnowstorm> snowstorm;
    bool visible = true;
    float gravity = 5;
    int life = 100;
    int floor = 1;
    float chaos = 0;
    bool ghost = true;
    int ghostMode = -1;
    float transparency = -1;  // percent, -1 off
};

}  // namespace nk::particles
