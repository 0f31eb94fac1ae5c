// Force feedback through SDL's haptic service. Effect parameters arrive in the device-neutral
// units of controller.h (magnitudes 0..10000, times in microseconds) and are scaled here.
#include <SDL.h>

#include <algorithm>

#include "engine/platform/input/force.h"

namespace nk::input {
namespace {

// Clamps to ±10000 and scales onto ±32767 with integer division, which truncates toward zero. For
// example, 10000 gives 32767, 5000 gives 16383 and -10000 gives -32767.
Sint16 Level(int32_t tenThousandths) {
    return static_cast<Sint16>(std::clamp(tenThousandths, -10000, 10000) * 32767 / 10000);
}

// Caps at 10000 and scales onto 0..65535: 10000 gives 65535 and 5000 gives 32767. The largest
// product, 655350000, fits in uint32_t.
Uint16 Saturation(uint32_t tenThousandths) {
    return static_cast<Uint16>(std::min<uint32_t>(tenThousandths, 10000) * 65535 / 10000);
}

// Rounds microseconds to the nearest millisecond: 1499 gives 1 and 1500 gives 2. The
// kInfiniteDuration sentinel becomes SDL's infinite length.
Uint32 LengthMs(uint32_t us) {
    return us == kInfiniteDuration ? SDL_HAPTIC_INFINITY : (us + 500) / 1000;
}

Uint16 WaveType(Wave wave) {
    switch (wave) {
        case Wave::kSine: return SDL_HAPTIC_SINE;
        case Wave::kTriangle: return SDL_HAPTIC_TRIANGLE;
        case Wave::kSawtoothUp: return SDL_HAPTIC_SAWTOOTHUP;
        case Wave::kSawtoothDown: return SDL_HAPTIC_SAWTOOTHDOWN;
    }
    // Reached only for a Wave value outside the four enumerators.
    return SDL_HAPTIC_SINE;
}

// Copies the two direction values unscaled, because SDL's polar direction also counts hundredths
// of a degree clockwise from north. The third component stays 0.
SDL_HapticDirection Direction(const EffectParams& p) {
    SDL_HapticDirection d{};
    d.type = p.cartesian ? SDL_HAPTIC_CARTESIAN : SDL_HAPTIC_POLAR;
    d.dir[0] = p.direction[0];
    d.dir[1] = p.direction[1];
    return d;
}

SDL_HapticEffect ToSdl(const EffectParams& p) {
    // Value-initialised, so every field not set below (delay, attack, fade, button, interval) is
    // 0.
    SDL_HapticEffect e{};
    switch (p.kind) {
        case EffectKind::kConstant:
            e.constant.type = SDL_HAPTIC_CONSTANT;
            e.constant.direction = Direction(p);
            e.constant.length = LengthMs(p.durationUs);
            e.constant.level = Level(p.magnitude);
            break;
        case EffectKind::kPeriodic:
            e.periodic.type = WaveType(p.wave);
            e.periodic.direction = Direction(p);
            e.periodic.length = LengthMs(p.durationUs);
            // Truncates to whole milliseconds and caps at the Uint16 limit: 200000 µs gives 200.
            e.periodic.period = static_cast<Uint16>(std::min<uint32_t>(p.periodUs / 1000, 65535));
            e.periodic.magnitude = Level(p.magnitude);
            break;
        case EffectKind::kDamper: {
            e.condition.type = SDL_HAPTIC_DAMPER;
            e.condition.direction = Direction(p);
            e.condition.length = LengthMs(p.durationUs);
            const EffectCondition& c = p.condition;
            // Writes the same condition to all three of SDL's condition axes.
            for (int axis = 0; axis < 3; ++axis) {
                e.condition.right_coeff[axis] = Level(c.positiveCoefficient);
                e.condition.left_coeff[axis] = Level(c.negativeCoefficient);
                e.condition.right_sat[axis] = Saturation(c.positiveSaturation);
                e.condition.left_sat[axis] = Saturation(c.negativeSaturation);
                e.condition.deadband[axis] =
                    Saturation(static_cast<uint32_t>(std::max(c.deadBand, 0)));
                e.condition.center[axis] = Level(c.offset);
            }
            break;
        }
    }
    return e;
}

class HapticForce final : public ForceDevice {
  public:
    // features_ is SDL's bitmask of supported effects and capabilities. When gain can be set, it
    // is set to 100 so that effect levels are not scaled down.
    explicit HapticForce(SDL_Haptic* haptic) : haptic_(haptic), features_(SDL_HapticQuery(haptic)) {
        if (features_ & SDL_HAPTIC_GAIN) SDL_HapticSetGain(haptic_, 100);
    }
    // Owns the SDL_Haptic and closes it on destruction.
    ~HapticForce() override { SDL_HapticClose(haptic_); }

    std::optional<Wave> FirstPeriodicWave() const override {
        for (Wave w : {Wave::kSine, Wave::kTriangle, Wave::kSawtoothUp, Wave::kSawtoothDown})
            if (features_ & WaveType(w)) return w;
        return std::nullopt;
    }

    EffectResult Create(const EffectParams& params, int& handle) override {
        SDL_HapticEffect e = ToSdl(params);
        handle = SDL_HapticNewEffect(haptic_, &e);
        // SDL returns a negative handle on failure, so a failed create also leaves handle
        // negative. This path never returns kRestart.
        return handle >= 0 ? EffectResult::kOk : EffectResult::kFailed;
    }

    EffectResult Update(int handle, const EffectParams& params) override {
        SDL_HapticEffect e = ToSdl(params);
        return SDL_HapticUpdateEffect(haptic_, handle, &e) == 0 ? EffectResult::kOk
                                                                : EffectResult::kFailed;
    }

    bool Start(int handle, uint32_t iterations) override {
        // Maps the kInfiniteDuration sentinel to SDL's infinite repeat count; other counts pass
        // through unchanged.
        Uint32 n = iterations == kInfiniteDuration ? SDL_HAPTIC_INFINITY : iterations;
        return SDL_HapticRunEffect(haptic_, handle, n) == 0;
    }

    bool Stop(int handle) override { return SDL_HapticStopEffect(haptic_, handle) == 0; }
    void Release(int handle) override { SDL_HapticDestroyEffect(haptic_, handle); }

    bool SetAutoCenter(bool on) override {
        // Reports false without calling SDL when the device has no autocenter capability; on means
        // 100 and off means 0.
        if (!(features_ & SDL_HAPTIC_AUTOCENTER)) return false;
        return SDL_HapticSetAutocenter(haptic_, on ? 100 : 0) == 0;
    }

  private:
    SDL_Haptic* haptic_;
    unsigned features_;
};

}  // namespace

std::unique_ptr<ForceDevice> OpenHapticForce(SDL_Joystick* joystick) {
    // Null when the haptic service is not running or the joystick is not haptic.
    if (!SDL_WasInit(SDL_INIT_HAPTIC) || SDL_JoystickIsHaptic(joystick) != 1) return nullptr;
    SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
    if (!haptic) return nullptr;
    return std::make_unique<HapticForce>(haptic);
}

}  // namespace nk::input
