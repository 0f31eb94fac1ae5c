/*
 * Backs the test controllers with SDL virtual joysticks, kept in a process-wide map keyed by
 * joystick instance id. Each entry holds an open joystick handle, through which axis, button and
 * hat values are set, and, when force feedback was requested, a shared Recorder. OpenTestForce
 * returns a RecordingForce that shares that Recorder, so every effect call the input layer makes
 * is stored where TestEffects and TestAutoCenter read it back. SetTestEffectResult arms a one-shot
 * result that the next Create or Update consumes. Each successful attach initialises the SDL
 * joystick subsystem once, and the matching detach quits it once.
 */
#include "engine/platform/input/testing.h"

#include <SDL.h>

#include <map>

#include "engine/platform/input/force.h"

namespace nk::input {
namespace {

// Every virtual joystick is created with these counts, which are the 8 axes, 128 buttons and 4
// hats the header promises.
constexpr int kAxes = 8, kButtons = 128, kHats = 4;

struct Recorder {
    std::vector<TestEffect> effects;
    // Stays -1 until SetAutoCenter is called, then holds 1 or 0.
    int autoCenter = -1;
    // An armed result for the next Create or Update only.
    EffectResult nextResult = EffectResult::kOk;

    // Resetting to kOk after reading makes an armed result affect exactly one call.
    EffectResult TakeResult() {
        EffectResult r = nextResult;
        nextResult = EffectResult::kOk;
        return r;
    }
    // A handle is an index into effects. Released effects stay in the vector so that later handles
    // keep their indexes, but Find returns null for them, so Update, Start and Stop on a released
    // handle fail.
    TestEffect* Find(int handle) {
        if (handle < 0 || handle >= static_cast<int>(effects.size())) return nullptr;
        TestEffect& e = effects[handle];
        return e.released ? nullptr : &e;
    }
};

struct TestController {
    SDL_Joystick* joystick;              // our own reference, for setting values
    // Shared with every RecordingForce opened on this controller, so what was recorded outlives
    // the device object.
    std::shared_ptr<Recorder> recorder;  // null without force feedback
};

// A function-local static, so the map is built on first use.
std::map<int, TestController>& Controllers() {
    static std::map<int, TestController> controllers;
    return controllers;
}

SDL_Joystick* Joystick(int id) {
    auto it = Controllers().find(id);
    return it == Controllers().end() ? nullptr : it->second.joystick;
}

class RecordingForce final : public ForceDevice {
  public:
    explicit RecordingForce(std::shared_ptr<Recorder> r) : r_(std::move(r)) {}

    std::optional<Wave> FirstPeriodicWave() const override { return Wave::kSine; }

    // An armed kFailed records nothing and leaves handle at -1. Any other armed result still
    // records the effect and is returned. Example: kFailed is armed, so Create gives -1; the next
    // Create gives handle 0 and kOk when no effect existed before.
    EffectResult Create(const EffectParams& params, int& handle) override {
        EffectResult result = r_->TakeResult();
        handle = -1;
        if (result == EffectResult::kFailed) return result;
        r_->effects.push_back(TestEffect{params});
        handle = static_cast<int>(r_->effects.size()) - 1;
        return result;
    }

    EffectResult Update(int handle, const EffectParams& params) override {
        TestEffect* e = r_->Find(handle);
        // The result is taken even when the handle is bad, so an armed result is used up by this
        // call either way.
        EffectResult result = r_->TakeResult();
        // A change of effect kind fails and leaves params and the update count as they were.
        if (!e || result == EffectResult::kFailed || e->params.kind != params.kind)
            return EffectResult::kFailed;
        e->params = params;
        ++e->updates;
        return result;
    }

    bool Start(int handle, uint32_t iterations) override {
        TestEffect* e = r_->Find(handle);
        if (!e) return false;
        ++e->starts;
        // Only the iterations of the latest start are kept, while starts counts every start.
        e->iterations = iterations;
        e->playing = true;
        return true;
    }

    bool Stop(int handle) override {
        TestEffect* e = r_->Find(handle);
        if (!e) return false;
        e->playing = false;
        return true;
    }

    // The entry is kept and only marked, so handle numbering stays stable.
    void Release(int handle) override {
        if (TestEffect* e = r_->Find(handle)) {
            e->playing = false;
            e->released = true;
        }
    }

    bool SetAutoCenter(bool on) override {
        r_->autoCenter = on ? 1 : 0;
        return true;
    }

  private:
    std::shared_ptr<Recorder> r_;
};

// Any angle other than these eight, including -1 and values that are not multiples of 4500,
// reports centred.
Uint8 HatBits(int angle) {
    switch (angle) {
        case 0: return SDL_HAT_UP;
        case 4500: return SDL_HAT_RIGHTUP;
        case 9000: return SDL_HAT_RIGHT;
        case 13500: return SDL_HAT_RIGHTDOWN;
        case 18000: return SDL_HAT_DOWN;
        case 22500: return SDL_HAT_LEFTDOWN;
        case 27000: return SDL_HAT_LEFT;
        case 31500: return SDL_HAT_LEFTUP;
        default: return SDL_HAT_CENTERED;
    }
}

}  // namespace

int AttachTestController(const char* name, bool forceFeedback) {
    // Each test controller holds the joystick service, so it outlives the input layer's Close.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return -1;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kAxes;
    desc.nbuttons = kButtons;
    desc.nhats = kHats;
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    // On failure this undoes the attach and the subsystem init, so SDL's init count stays
    // balanced.
    if (!joystick) {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return -1;
    }
    // The instance id, not the device index, is the key, because device indexes shift as other
    // joysticks come and go.
    int id = SDL_JoystickInstanceID(joystick);
    Controllers()[id] = {joystick, forceFeedback ? std::make_shared<Recorder>() : nullptr};
    return id;
}

void DetachTestController(int id) {
    auto it = Controllers().find(id);
    if (it == Controllers().end()) return;
    SDL_JoystickClose(it->second.joystick);
    Controllers().erase(it);
    // The device index is looked up again by instance id, because earlier detaches can have moved
    // it.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    // Balances the SDL_InitSubSystem in AttachTestController.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SetTestAxis(int id, int axis, int value) {
    SDL_Joystick* j = Joystick(id);
    // The value is narrowed to Sint16, so values outside -32768..32767 wrap modulo 65536 (32768
    // becomes -32768).
    return j && SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(value)) == 0;
}

bool SetTestButton(int id, int button, bool down) {
    SDL_Joystick* j = Joystick(id);
    return j && SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0) == 0;
}

bool SetTestHat(int id, int hat, int angle) {
    SDL_Joystick* j = Joystick(id);
    return j && SDL_JoystickSetVirtualHat(j, hat, HatBits(angle)) == 0;
}

std::vector<TestEffect> TestEffects(int id) {
    auto it = Controllers().find(id);
    if (it == Controllers().end() || !it->second.recorder) return {};
    // Returns a copy, so later effect calls do not change a vector the test already holds.
    return it->second.recorder->effects;
}

int TestAutoCenter(int id) {
    auto it = Controllers().find(id);
    return it == Controllers().end() || !it->second.recorder ? -1 : it->second.recorder->autoCenter;
}

void SetTestEffectResult(int id, EffectResult result) {
    auto it = Controllers().find(id);
    if (it != Controllers().end() && it->second.recorder) it->second.recorder->nextResult = result;
}

bool HasTestForce(int instanceId) {
    auto it = Controllers().find(instanceId);
    return it != Controllers().end() && it->second.recorder;
}

std::unique_ptr<ForceDevice> OpenTestForce(int instanceId) {
    auto it = Controllers().find(instanceId);
    if (it == Controllers().end() || !it->second.recorder) return nullptr;
    return std::make_unique<RecordingForce>(it->second.recorder);
}

}  // namespace nk::input
