// What tests do to the audio layer: an offline device they pull the mixer through, so they
// check what was heard, and lost buffers to exercise the restore path.
#pragma once
#include <cstddef>

#include "engine/platform/audio/audio.h"

namespace nk::audio {

// Opens the shared device offline at the given rate: no sound card, and the
// mixer advances only through Render. When a device is already open this only
// counts a reference, like OpenDevice.
bool OpenOfflineDevice(int rate);
// Offline devices: mixes `frames` stereo frames into out (interleaved L, R
// floats, full scale 1.0). Live devices: fills out with silence and returns
// kInvalidCall, since the device's own thread pulls the mixer.
Result Render(float* out, size_t frames);
// Marks every buffer lost, as when the device goes away under the program
// (tests use it to exercise the restore path).
void LoseAllBuffers();

}  // namespace nk::audio
