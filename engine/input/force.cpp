// Force-feedback commands on the selected controller.
#include <algorithm>
#include <cstdint>

#include "engine/input/input.h"
#include "engine/input/state.h"

namespace nk {
namespace inputmodule {
namespace {

using input::EffectKind;
using input::EffectParams;
using input::EffectResult;
using input::kInfiniteDuration;

// Each started effect plays once; how long it lasts comes from its durationUs.
constexpr uint32_t kOneIteration = 1;

// The checks every force command makes first, in order; false once one has reported.
bool ForceReady() {
    if (State().forceFeedback) return true;
    State().link.Error(kErrorNoForceFeedback);
    return false;
}

// A percentage that is later multiplied by 100, so 0..100 becomes 0..10000.
bool MagnitudeOk(int magnitude) {
    if (magnitude >= 0 && magnitude <= 100) return true;
    State().link.Error(kErrorMagnitude);
    return false;
}

// Only negative delays are refused, because 0 means play until stopped.
bool DelayOk(int delay) {
    if (delay >= 0) return true;
    State().link.Error(kErrorDelay);
    return false;
}

// Capped one below kInfiniteDuration, so a huge delay stays finite instead of becoming the
// until-stopped value.
uint32_t Microseconds(uint64_t us) {
    return static_cast<uint32_t>(std::min<uint64_t>(us, kInfiniteDuration - 1));
}

// Delay in milliseconds plus 50 ms; 0 plays until stopped.
uint32_t DelayDuration(int delay) {
    // A delay of 250 gives 250 * 1000 + 50000 = 300000 microseconds.
    return delay == 0 ? kInfiniteDuration : Microseconds(uint64_t(delay) * 1000 + 50000);
}

// A magnitude of 75 becomes 7500. The direction goes in direction[0]; ForceAngle passes angle *
// 100, so it is in hundredths of a degree.
EffectParams Constant(int magnitude, int32_t polar, uint32_t durationUs) {
    EffectParams p;
    p.kind = EffectKind::kConstant;
    p.direction[0] = polar;
    p.magnitude = magnitude * 100;
    p.durationUs = durationUs;
    return p;
}

// Creates the slot's effect, or updates it, so that it can be started. A device that took the
// parameters only partly gets the effect made afresh. False on any other failure.
bool Prepare(int slot, const EffectParams& params) {
    InputState& s = State();
    Controller* c = s.controller.get();
    if (!c) return false;
    int& handle = s.effects[slot];
    // A slot handle below 0 means no effect yet, so one is created and its handle is written into
    // the slot. Otherwise the existing effect is updated.
    EffectResult r = handle < 0 ? c->CreateEffect(params, handle) : c->UpdateEffect(handle, params);
    if (r == EffectResult::kRestart) {
        // The old handle is released before a new effect is created into the same slot.
        c->ReleaseEffect(handle);
        r = c->CreateEffect(params, handle);
    }
    return r != EffectResult::kFailed;
}

// The effect starts only when Prepare succeeded; a failure is silent.
void Play(int slot, const EffectParams& params) {
    if (Prepare(slot, params))
        State().controller->StartEffect(State().effects[slot], kOneIteration);
}

void Directional(int slot, int magnitude, int32_t polar) {
    if (!ForceReady() || !MagnitudeOk(magnitude)) return;
    // Directional pushes last a fixed 100000 microseconds.
    Play(slot, Constant(magnitude, polar, 100000));
}

void Periodic(int slot, int magnitude, int delay, uint32_t periodUs) {
    if (!ForceReady() || !MagnitudeOk(magnitude) || !DelayOk(delay)) return;
    // Uses the first periodic waveform the device offers. A device with none plays nothing and
    // reports no error.
    std::optional<input::Wave> wave = State().controller->FirstPeriodicWave();
    if (!wave) return;
    EffectParams p;
    p.kind = EffectKind::kPeriodic;
    p.wave = *wave;
    p.magnitude = magnitude * 100;
    p.periodUs = periodUs;
    p.durationUs = DelayDuration(delay);
    Play(slot, p);
}

void AutoCenter(bool on) {
    if (ForceReady()) State().controller->SetAutoCenter(on);
}

}  // namespace
}  // namespace inputmodule

using namespace inputmodule;

// Up is 18000, down 0, left 9000 and right 27000. Each direction has its own slot, so one doesn't
// replace another's effect.
void ForceUp(int magnitude) { Directional(kEffectUp, magnitude, 18000); }
void ForceDown(int magnitude) { Directional(kEffectDown, magnitude, 0); }
void ForceLeft(int magnitude) { Directional(kEffectLeft, magnitude, 9000); }
void ForceRight(int magnitude) { Directional(kEffectRight, magnitude, 27000); }

void ForceAngle(int magnitude, int angle, int delay) {
    // The angle is checked before the delay: a bad angle is reported whatever the delay.
    if (!ForceReady() || !MagnitudeOk(magnitude)) return;
    // Both 0 and 360 are accepted.
    if (angle < 0 || angle > 360) return State().link.Error(kErrorAngle);
    if (!DelayOk(delay)) return;
    // Whole seconds of the delay, plus 50 ms.
    uint32_t duration =
        delay == 0 ? kInfiniteDuration : Microseconds(uint64_t(delay / 1000) * 1000000 + 50000);
    // Unlike DelayDuration, the delay is cut to whole seconds: 1999 ms gives 1 * 1000000 + 50000 =
    // 1050000 microseconds, while 999 ms gives only 50000.
    Play(kEffectAngle, Constant(magnitude, angle * 100, duration));
}

void ForcePeriodicFast(int magnitude, int delay) {
    // Fast and slow differ only in period: 50000 against 100000 microseconds.
    Periodic(kEffectPeriodicFast, magnitude, delay, 50000);
}

void ForcePeriodicSlow(int magnitude, int delay) {
    Periodic(kEffectPeriodicSlow, magnitude, delay, 100000);
}

// A constant push in direction 0 that lasts for the delay.
void ForceSteady(int magnitude, int delay) {
    if (!ForceReady() || !MagnitudeOk(magnitude) || !DelayOk(delay)) return;
    Play(kEffectSteady, Constant(magnitude, 0, DelayDuration(delay)));
}

// Two Cartesian damper conditions in opposite directions, each with coefficient magnitude * 50
// (0..5000) and saturation 10000.
void ForceDamper(int magnitude, int delay) {
    if (!ForceReady() || !MagnitudeOk(magnitude) || !DelayOk(delay)) return;
    EffectParams p;
    p.kind = EffectKind::kDamper;
    p.cartesian = true;
    p.durationUs = DelayDuration(delay);
    p.condition.positiveCoefficient = magnitude * 50;
    p.condition.positiveSaturation = 10000;
    // Copied before the directions are set, so the two effects differ only in the sign of their
    // direction.
    EffectParams opposite = p;
    p.direction[0] = p.direction[1] = 1;
    opposite.direction[0] = opposite.direction[1] = -1;
    // If either slot fails to prepare, neither effect starts, though a first one already prepared
    // stays created.
    if (!Prepare(kEffectDamperA, p) || !Prepare(kEffectDamperB, opposite)) return;
    for (int slot : {kEffectDamperA, kEffectDamperB})
        State().controller->StartEffect(State().effects[slot], kOneIteration);
}

// Stops every slot that holds an effect without releasing it, so later commands update those
// handles.
void ForceNoEffect() {
    if (!ForceReady()) return;
    InputState& s = State();
    for (int handle : s.effects)
        if (handle >= 0) s.controller->StopEffect(handle);
}

void ForceAutoCenterOn() { AutoCenter(true); }
void ForceAutoCenterOff() { AutoCenter(false); }

}  // namespace nk
