// What a controller's force feedback is played through: the SDL haptic device of a real
// controller, or the recorder of a virtual test controller. Internal to the input layer.
#pragma once
#include <memory>

#include "engine/platform/input/controller.h"

struct _SDL_Joystick;

namespace nk::input {

class ForceDevice {
  public:
    virtual ~ForceDevice() = default;
    virtual std::optional<Wave> FirstPeriodicWave() const = 0;
    virtual EffectResult Create(const EffectParams& params, int& handle) = 0;
    virtual EffectResult Update(int handle, const EffectParams& params) = 0;
    virtual bool Start(int handle, uint32_t iterations) = 0;
    virtual bool Stop(int handle) = 0;
    virtual void Release(int handle) = 0;
    virtual bool SetAutoCenter(bool on) = 0;
};

// The haptic device of an opened joystick; null when it has none.
std::unique_ptr<ForceDevice> OpenHapticForce(_SDL_Joystick* joystick);

}  // namespace nk::input

namespace nk::input {

// The recorder of a force-feedback test controller (testing.h); null for any other device.
bool HasTestForce(int instanceId);
std::unique_ptr<ForceDevice> OpenTestForce(int instanceId);

}  // namespace nk::input
