// Places through the vector bank, and the position queries.
#include "engine/particles/particles.h"
#include "engine/particles/state.h"
#include "engine/vectors/services.h"

namespace nk {

using namespace particles;

// A missing system or an unreadable vector leaves the place unchanged; otherwise Place rebuilds
// the world matrix.
void PositionParticlesByVector(int number, int vector) {
    ParticleEmitterRecord* e = Target(number);
    math::Vec3 v{};
    if (!e || !vectors::ReadVector3(vector, &v)) return;
    e->block.position = v;
    Place(*e);
}

void RotateParticlesByVector(int number, int vector) {
    ParticleEmitterRecord* e = Target(number);
    math::Vec3 v{};
    if (!e || !vectors::ReadVector3(vector, &v)) return;
    e->block.rotation = v;
    Place(*e);
}

// Copies the system's position into the vector bank; nothing is written when the system is
// missing.
void SetVector3ToParticlesPosition(int vector, int number) {
    if (ParticleEmitterRecord* e = Target(number)) vectors::WriteVector3(vector, e->block.position);
}

void SetVector3ToParticlesRotation(int vector, int number) {
    if (ParticleEmitterRecord* e = Target(number)) vectors::WriteVector3(vector, e->block.rotation);
}

// Gives 0 for a missing system, the same as a system at x = 0.
float ParticlesPositionX(int number) {
    ParticleEmitterRecord* e = Lookup(number);
    return e ? e->block.position.x : 0;
}

float ParticlesPositionY(int number) {
    ParticleEmitterRecord* e = Lookup(number);
    return e ? e->block.position.y : 0;
}

}  // namespace nk
