// Runs driven from the environment, so a program built on the public header alone can be
// run headless for a fixed number of frames on a steady clock, fed scripted input, and
// leave its last frame in a picture (the examples gallery checks its programs so):
//   NERIK_FRAMES=n          end the program after n frames of its routine
//   NERIK_CAPTURE=file.png  save the back buffer of the last of those frames
//   NERIK_FIXED_STEP=ms     the os test clock: a frame lasts ms (or longer, when the
//                           program waits longer), waits take no real time
//   NERIK_INPUT=file        key and mouse events injected by frame (see ParseInputScript)
// Unset, nothing changes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/os/messages.h"

namespace nk::core {

// One scripted event, injected just before the frame it names is drawn (the routine sees
// it after the Sync that ends the frame before). Frames count from 1.
struct ScriptedEvent {
    int frame = 0;
    os::Event event;
};

// One event a line, '#' starts a comment:
//   <frame> key <name or scancode> down|up     names: a..z, 0..9, space, return, escape,
//                                             tab, backspace, up, down, left, right,
//                                             lshift, rshift, lctrl, rctrl, lalt, f1..f12
//   <frame> type <text>                        typed characters
//   <frame> move <x> <y>                       the mouse to a client position
//   <frame> button left|right|middle down|up
//   <frame> wheel <notches>
//   <frame> close                              the close box
// False (with the 1-based line in badLine) on the first line it cannot read.
bool ParseInputScript(std::string_view text, std::vector<ScriptedEvent>& out, int& badLine);

struct RunSettings {
    int frames = 0;       // 0: no limit
    std::string capture;  // empty: none
    uint32_t fixedStep = 0;
    std::vector<ScriptedEvent> input;
};

// Reads the variables; a value it cannot use is reported on stderr and left unset.
RunSettings RunSettingsFromEnvironment();

// Puts the settings in force (the test clock first, so start-up already runs on it).
void StartRunControl(const RunSettings& settings);
// The routine starts: frames count from here.
void RoutineStarting();
// Called as each frame is complete, before it is presented: counts it, saves it when it
// is the last, injects the next frame's events and moves the clock on.
void FrameComplete();
// Called while the engine idles waiting for time to pass: with a fixed step it moves
// the clock on, so waits end without real time passing.
void IdleTick();

}  // namespace nk::core
