// Sounds placed in 3D and the listener.
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk {

using namespace sound;

namespace {

// A sound is sent to the mixer again only once it has moved this far.
constexpr float kMoveThreshold = 0.09f;
constexpr float kUserUnitsPerMixerUnit = 100.0f;

math::Vec3 Row(const math::Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

}  // namespace

void PositionSound(int sound, float x, float y, float z) {
    SoundRecord* r = Target(sound);
    if (!r || !r->interface3D) return;
    r->x = x / kUserUnitsPerMixerUnit, r->y = y / kUserUnitsPerMixerUnit,
    r->z = z / kUserUnitsPerMixerUnit;
    const float dx = r->x - r->appliedX, dy = r->y - r->appliedY, dz = r->z - r->appliedZ;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kMoveThreshold) {
        r->interface3D->SetPosition(r->x, r->y, r->z, audio::kDeferred);
        r->appliedX = r->x, r->appliedY = r->y, r->appliedZ = r->z;
    }
}

void PositionListener(float x, float y, float z) {
    SoundState& s = State();
    if (!s.initialised) return;
    s.listenerX = x / kUserUnitsPerMixerUnit;
    s.listenerY = y / kUserUnitsPerMixerUnit;
    s.listenerZ = z / kUserUnitsPerMixerUnit;
    audio::ListenerSetPosition(s.listenerX, s.listenerY, s.listenerZ, audio::kDeferred);
}

void RotateListener(float x, float y, float z) {
    SoundState& s = State();
    if (!s.initialised) return;
    s.angleX = x, s.angleY = y, s.angleZ = z;
    // Rotated about z first, then y, then x: the rows of Rz × Ry × Rx are the
    // turned axes, so front is its third row and top its second.
    const math::Matrix m = math::RotationZ(z * math::kDegToRad) *
                           math::RotationY(y * math::kDegToRad) *
                           math::RotationX(x * math::kDegToRad);
    audio::ListenerSetOrientation(Row(m, 2), Row(m, 1), audio::kDeferred);
}

void ScaleListener(float scale) {
    SoundState& s = State();
    if (!s.initialised) return;
    for (auto& [number, r] : s.bank) {
        if (!r->interface3D) continue;
        r->interface3D->SetMinDistance(scale, audio::kDeferred);
        r->interface3D->SetMaxDistance(3000 * scale, audio::kDeferred);
    }
}

float ListenerPositionX() {
    return State().initialised ? State().listenerX * kUserUnitsPerMixerUnit : 0;
}
float ListenerPositionY() {
    return State().initialised ? State().listenerY * kUserUnitsPerMixerUnit : 0;
}
float ListenerPositionZ() {
    return State().initialised ? State().listenerZ * kUserUnitsPerMixerUnit : 0;
}
float ListenerAngleX() { return State().initialised ? State().angleX : 0; }
float ListenerAngleY() { return State().initialised ? State().angleY : 0; }
float ListenerAngleZ() { return State().initialised ? State().angleZ : 0; }

}  // namespace nk
