// Virtual controllers for tests: SDL virtual joysticks that a test attaches, moves and presses,
// optionally with a recorder standing in for force feedback, so the controller and force paths
// run with no hardware.
#pragma once
#include <vector>

#include "engine/platform/input/controller.h"

namespace nk::input {

// Attaches a controller with 8 axes, 128 buttons and 4 hats. Returns its id, -1 on failure.
// It appears in ListControllers after the controllers attached before it.
int AttachTestController(const char* name, bool forceFeedback);
void DetachTestController(int id);

// Set what the controller reports from the next Poll on. Axis values -32768..32767; hats take
// an angle in hundredths of a degree (multiples of 4500) or -1 for centred.
bool SetTestAxis(int id, int axis, int value);
bool SetTestButton(int id, int button, bool down);
bool SetTestHat(int id, int hat, int angle);

// What a force-feedback test controller was asked to play.
struct TestEffect {
    EffectParams params;  // as last created or updated
    int updates = 0;
    int starts = 0;
    uint32_t iterations = 0;  // of the last start
    bool playing = false;
    bool released = false;
};
// Its effects by handle (creation order), and its auto-centre setting (-1 never set).
std::vector<TestEffect> TestEffects(int id);
int TestAutoCenter(int id);
// Makes the next create or update on the controller answer result instead of kOk.
void SetTestEffectResult(int id, EffectResult result);

}  // namespace nk::input
