// Recording from the default input device, the way a program records a sound: 22050 Hz,
// 16-bit mono, for up to a given time.
//
// SDL captures on its own thread. Its silent "dummy" driver records silence; its "disk"
// driver reads the input from the file named by SDL_DISKAUDIOFILEIN (raw samples in the
// recording's format), which is how tests feed a known signal. With no input device at
// all a recording is silence as long as the os clock says it lasted, so a test clock
// gives a known length.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/audio/audio.h"

namespace nk::audio {

// The format every recording has.
WaveFormat CaptureFormat();

class Capture {
  public:
    // Starts recording for up to `milliseconds`. Never fails: without an input device the
    // recording is silence.
    static std::unique_ptr<Capture> Start(uint32_t milliseconds);
    virtual ~Capture() = default;

    // Ends the recording (nothing more is gathered) and gives its samples: the frames
    // gathered up to now, never more than the duration holds.
    virtual std::vector<uint8_t> Stop() = 0;
    // Frames gathered so far.
    virtual uint32_t Frames() const = 0;
};

}  // namespace nk::audio
