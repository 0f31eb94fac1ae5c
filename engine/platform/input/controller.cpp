/*
 * Lists SDL joysticks and opens one as a Controller. The Controller's Device owns the
 * SDL_Joystick. Its ForceDevice is the test recorder for that instance ID when there is one,
 * otherwise the joystick's SDL haptic device, otherwise null. Poll refreshes SDL's joystick state,
 * and Read turns the current axes, hats and buttons into the ControllerState layout. Every effect
 * call is forwarded to the ForceDevice and fails when there is none.
 */
#include "engine/platform/input/controller.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/input/force.h"

namespace nk::input {

// Owns the opened joystick and closes it when destroyed, so destroying the Controller releases it.
struct Controller::Device {
    SDL_Joystick* joystick;
    ~Device() { SDL_JoystickClose(joystick); }
};

namespace {

// Opens the joystick briefly just to ask whether it is haptic, then closes it again. A test
// recorder for the device's instance ID counts as force feedback even when the haptic service is
// not running.
bool DeviceHasForce(int index) {
    if (HasTestForce(SDL_JoystickGetDeviceInstanceID(index))) return true;
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) return false;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) return false;
    bool haptic = SDL_JoystickIsHaptic(j) == 1;
    SDL_JoystickClose(j);
    return haptic;
}

// Prefers the game-controller name when SDL knows a mapping for the device, and falls back to the
// joystick name; a null name becomes "".
std::string DeviceName(int index) {
    const char* name = SDL_IsGameController(index) ? SDL_GameControllerNameForIndex(index)
                                                   : SDL_JoystickNameForIndex(index);
    return name ? name : "";
}

// -32768..32767 onto -1000..1000, 0 staying 0.
int32_t CentredAxis(Sint16 v) {
    // Divides by 32768 below zero and by 32767 above, so both extremes land exactly on ±1000. For
    // example, 16384 gives lround(500.02) = 500 and -32768 gives -1000.
    return static_cast<int32_t>(std::lround(v * 1000.0 / (v < 0 ? 32768.0 : 32767.0)));
}

// Shifts the signed range up to 0..65535: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
int32_t UnsignedAxis(Sint16 v) { return static_cast<int32_t>(v) + 32768; }

int32_t HatAngle(Uint8 bits) {
    switch (bits) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        // Covers centred and any bit combination not listed above.
        default: return -1;
    }
}

}  // namespace

// The device field is SDL's current device index i, so it only means the same device until the set
// of attached joysticks changes.
std::vector<ControllerInfo> ListControllers(bool forceFeedbackOnly) {
    std::vector<ControllerInfo> list;
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return list;
    // Without this update, a listing could miss a device plugged in since the last update.
    SDL_JoystickUpdate();  // picks up devices plugged in since the last look
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        bool force = DeviceHasForce(i);
        if (forceFeedbackOnly && !force) continue;
        list.push_back({DeviceName(i), force, i});
    }
    return list;
}

std::unique_ptr<Controller> Controller::Open(const ControllerInfo& info) {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(info.device);
    if (!joystick) return nullptr;
    std::unique_ptr<Controller> c(new Controller);
    c->device_.reset(new Device{joystick});
    c->name_ = info.name;
    // The test recorder is tried first, and the haptic device only when there is no recorder.
    c->force_ = OpenTestForce(SDL_JoystickInstanceID(joystick));
    if (!c->force_) c->force_ = OpenHapticForce(joystick);
    return c;
}

Controller::~Controller() {
    // Closes the force device explicitly while the joystick it was opened from is still open.
    force_.reset();  // the haptic device goes before the joystick it was opened from
}

bool Controller::Poll() {
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(device_->joystick) == SDL_TRUE;
}

bool Controller::Read(ControllerState& s) const {
    s = ControllerState{};
    // -1 means centred, so hats the device lacks read as centred, not as north.
    for (int32_t& pov : s.pov) pov = -1;
    SDL_Joystick* j = device_->joystick;
    // The state is cleared before this check, so a detached device returns zeros with every hat at
    // -1.
    if (SDL_JoystickGetAttached(j) != SDL_TRUE) return false;

    // Axes in the order generic controllers report them: X, Y, Z, then the rotations, then
    // two sliders. X, Y and Z are centred; the rest keep the device's unsigned range.
    int32_t* unsignedAxes[] = {&s.rx, &s.ry, &s.rz, &s.slider[0], &s.slider[1]};
    int axes = SDL_JoystickNumAxes(j);
    // Axes 3 to 7 go to unsignedAxes[0..4] (rx, ry, rz, slider 0, slider 1). The cap at 8 keeps a
    // - 3 within those five entries, and any further axes are ignored.
    for (int a = 0; a < std::min(axes, 8); ++a) {
        Sint16 v = SDL_JoystickGetAxis(j, a);
        if (a == 0)
            s.x = CentredAxis(v);
        else if (a == 1)
            s.y = CentredAxis(v);
        else if (a == 2)
            s.z = CentredAxis(v);
        else
            *unsignedAxes[a - 3] = UnsignedAxis(v);
    }
    // Capped at the 4 pov slots; extra hats are not read.
    int hats = std::min(SDL_JoystickNumHats(j), 4);
    for (int h = 0; h < hats; ++h) s.pov[h] = HatAngle(SDL_JoystickGetHat(j, h));
    // Capped at the 128-entry button array.
    int buttons = std::min(SDL_JoystickNumButtons(j), 128);
    for (int b = 0; b < buttons; ++b) s.buttons[b] = SDL_JoystickGetButton(j, b) ? 0x80 : 0;
    return true;
}

std::optional<Wave> Controller::FirstPeriodicWave() const {
    return force_ ? force_->FirstPeriodicWave() : std::nullopt;
}

EffectResult Controller::CreateEffect(const EffectParams& params, int& handle) {
    // Set before forwarding, so a controller without force feedback leaves handle at -1.
    handle = -1;
    return force_ ? force_->Create(params, handle) : EffectResult::kFailed;
}

EffectResult Controller::UpdateEffect(int handle, const EffectParams& params) {
    return force_ ? force_->Update(handle, params) : EffectResult::kFailed;
}

bool Controller::StartEffect(int handle, uint32_t iterations) {
    return force_ && force_->Start(handle, iterations);
}

bool Controller::StopEffect(int handle) { return force_ && force_->Stop(handle); }

void Controller::ReleaseEffect(int handle) {
    if (force_) force_->Release(handle);
}

bool Controller::SetAutoCenter(bool on) { return force_ && force_->SetAutoCenter(on); }

}  // namespace nk::input
