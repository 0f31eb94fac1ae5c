// Game controllers and their force feedback. A controller is any SDL joystick or game
// controller; its state is reported in the extended layout programs of this engine expect.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nk::input {

// One attached controller as the enumeration lists it.
struct ControllerInfo {
    std::string name;    // product name
    bool forceFeedback;  // the device can play force-feedback effects
    int device;          // the layer's handle for Controller::Open (valid until the next listing)
};

// The attached controllers in enumeration order; with forceFeedbackOnly, only those that
// offer force feedback. Never fails: no service or no device gives an empty list.
std::vector<ControllerInfo> ListControllers(bool forceFeedbackOnly);

// The extended controller state. X, Y and Z run from -1000 to 1000 (0 centred); rotations and
// sliders from 0 to 65535; point-of-view hats in hundredths of a degree clockwise from
// north, -1 when centred; buttons 0x80 while down. The velocity sliders are reported as 0.
struct ControllerState {
    int32_t x, y, z;
    int32_t rx, ry, rz;
    int32_t slider[2];
    int32_t pov[4];
    uint8_t buttons[128];
    int32_t velocitySlider[2];
};

// Force-feedback effects, in the terms the input module sets them.
enum class EffectKind { kConstant, kPeriodic, kDamper };
enum class Wave { kSine, kTriangle, kSawtoothUp, kSawtoothDown };

constexpr uint32_t kInfiniteDuration = 0xFFFFFFFF;

struct EffectCondition {
    int32_t offset;
    int32_t positiveCoefficient, negativeCoefficient;  // -10000..10000
    uint32_t positiveSaturation, negativeSaturation;   // 0..10000
    int32_t deadBand;
};

struct EffectParams {
    EffectKind kind = EffectKind::kConstant;
    // The direction the force comes from. Polar: direction[0] in hundredths of a degree
    // clockwise from north (away from the player). Cartesian: (direction[0], direction[1]).
    bool cartesian = false;
    int32_t direction[2] = {0, 0};
    uint32_t durationUs = kInfiniteDuration;
    int32_t magnitude = 0;  // 0..10000, constant and periodic effects
    Wave wave = Wave::kSine;
    uint32_t periodUs = 0;
    EffectCondition condition{};  // damper: the same condition on every axis
};

enum class EffectResult {
    kOk,
    kRestart,  // accepted, but the device could not take it as it runs: re-create and start
    kFailed,
};

class ForceDevice;

// An opened controller. Release it by destroying it.
class Controller {
  public:
    // Opens a controller from the latest listing. Null when it is gone or cannot be opened.
    static std::unique_ptr<Controller> Open(const ControllerInfo& info);
    ~Controller();

    const std::string& Name() const { return name_; }
    bool HasForceFeedback() const { return force_ != nullptr; }

    // Fetches fresh values from the device. False when the device has been unplugged.
    bool Poll();
    // The values fetched by the last Poll. False (state zeroed) when the device is gone.
    bool Read(ControllerState& state) const;

    // --- Force feedback: every call fails when the controller has none. ---------------------

    // The first periodic wave the device can play, in the order sine, triangle, sawtooth up,
    // sawtooth down; nothing when it can play none.
    std::optional<Wave> FirstPeriodicWave() const;
    // Creates an effect; its handle (0 or more) goes into handle. kFailed leaves handle -1.
    EffectResult CreateEffect(const EffectParams& params, int& handle);
    // Changes a created effect's parameters (the kind must stay the same).
    EffectResult UpdateEffect(int handle, const EffectParams& params);
    // Plays an effect iterations times (kInfiniteDuration: until stopped).
    bool StartEffect(int handle, uint32_t iterations);
    bool StopEffect(int handle);
    void ReleaseEffect(int handle);
    // Turns the device's own spring back to centre on or off.
    bool SetAutoCenter(bool on);

  private:
    Controller() = default;
    struct Device;
    std::unique_ptr<Device> device_;
    std::unique_ptr<ForceDevice> force_;
    std::string name_;
};

}  // namespace nk::input
