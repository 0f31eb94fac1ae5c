// The settings commands: emission, place and appearance.
#include <cmath>

#include "engine/particles/particles.h"
#include "engine/particles/state.h"

namespace nk {

using namespace particles;

// Channels map 0..255 to 0..1 with alpha fixed at 1, so 128 gives about 0.502. Values are not
// clamped.
void SetParticleColor(int number, int red, int green, int blue) {
    if (ParticleEmitterRecord* e = Target(number))
        e->colour = {float(red) / 255, float(green) / 255, float(blue) / 255, 1};
}

// Uses the bank's Find directly, so an absent number is passed over silently. A value of 50 gives
// 0.5.
void SetParticleColorPercent(int number, int red, int green, int blue) {
    if (ParticleEmitterRecord* e = S().systems.Find(number))
        e->colour = {float(red) / 100, float(green) / 100, float(blue) / 100, 1};
}

void SetParticleTime(int number, float time) {
    if (ParticleEmitterRecord* e = Lookup(number)) e->time = time;
}

void SetParticleSpeed(int number, float step) {
    if (ParticleEmitterRecord* e = Lookup(number)) e->timeStep = step;
}

void SetParticleEmissions(int number, int count) {
    if (ParticleEmitterRecord* e = Lookup(number)) e->emissions = count;
}

void SetParticleVelocity(int number, float speed) {
    if (ParticleEmitterRecord* e = Lookup(number)) e->speed = speed;
}

void SetParticleGravity(int number, float gravity) {
    if (ParticleEmitterRecord* e = Target(number)) e->gravity = gravity;
}

void SetParticleChaos(int number, float chaos) {
    // Stored in units, so 500 becomes 0.5.
    if (ParticleEmitterRecord* e = Target(number)) e->chaos = chaos / 1000;
}

void SetParticleLife(int number, int percent) {
    if (ParticleEmitterRecord* e = Target(number)) e->life = percent;
}

void SetParticleFloor(int number, int on) {
    if (ParticleEmitterRecord* e = Target(number)) e->floor = on;
}

void PositionParticleEmissions(int number, float x, float y, float z) {
    ParticleEmitterRecord* e = Lookup(number);
    if (!e) return;
    // Local units are world units over the size; a snow system has no size and takes them as
    // they are. A place that is no number leaves the emitter where it was.
    const float k = e->size != 0 ? e->size : 1;
    // A size of 2 turns x = 4 into a local 2.
    const math::Vec3 at{x / k, y / k, z / k};
    if (std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) e->emitter = at;
}

void PositionParticles(int number, float x, float y, float z) {
    if (ParticleEmitterRecord* e = Lookup(number)) {
        e->block.position = {x, y, z};
        Place(*e);
    }
}

void RotateParticles(int number, float x, float y, float z) {
    if (ParticleEmitterRecord* e = Target(number)) {
        e->block.rotation = {x, y, z};
        Place(*e);
    }
}

void GhostParticlesOn(int number, int mode) {
    if (ParticleEmitterRecord* e = Lookup(number)) {
        e->ghost = true;
        e->ghostMode = mode;
    }
}

// The check also turns away NaN. A refused percent changes nothing, not even the ghost mode.
void GhostParticlesOn(int number, int mode, float percent) {
    ParticleEmitterRecord* e = Lookup(number);
    if (!e || !(percent >= 0 && percent <= 100)) return;
    e->transparency = percent;
    e->ghost = true;
    e->ghostMode = mode;
}

// Restores the record defaults for transparency and ghost mode, but leaves ghosting off, where a
// new record has it on.
void GhostParticlesOff(int number) {
    if (ParticleEmitterRecord* e = Lookup(number)) {
        e->transparency = -1;
        e->ghost = false;
        e->ghostMode = -1;
    }
}

void HideParticles(int number) {
    if (ParticleEmitterRecord* e = Lookup(number)) e->visible = false;
}

void ShowParticles(int number) {
    if (ParticleEmitterRecord* e = Lookup(number)) e->visible = true;
}

}  // namespace nk
