// The particle module's state, shared by its files.
#pragma once
#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/particles/records.h"

namespace nk::particles {

inline constexpr int kErrExists = 7101;
inline constexpr int kErrMissing = 7102;
inline constexpr int kErrRange = 7104;
inline constexpr int kErrBuffer = 7105;

struct State {
    ModuleLink link;
    render::Device* device = nullptr;
    CheckedBank<ParticleEmitterRecord> systems{link, kErrRange, kErrMissing};
};
State& S();

// The system a command names: 7104 outside 1..22,000,000, then 7102 when missing; null then.
ParticleEmitterRecord* Target(int number);
// Without the range check: 7102 when missing.
ParticleEmitterRecord* Lookup(int number);

// Rebuilds the system's world transform from its position, rotation and scale.
void Place(ParticleEmitterRecord& e);

// The texture factor a system with a transparency draws with: its alpha, white.
uint32_t TextureFactor(const ParticleEmitterRecord& e);

// The frame's drawing of every visible system (the core's particle slot).
void DrawAll();

}  // namespace nk::particles
