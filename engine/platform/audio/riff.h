// Inside the audio layer: the headers of a WAV image in memory. Not for modules.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/audio/audio.h"

namespace nk::audio::detail {

// Appends a WAV image's headers up to its data bytes: RIFF and WAVE, the format chunk
// (16 bytes of figures; with codecBytes also the size of format.extra, its bytes and a
// pad to a word) and the head of a data chunk of dataBytes.
void PutWaveHeaders(std::vector<uint8_t>& v, const WaveFormat& format, bool codecBytes,
                    size_t dataBytes);

}  // namespace nk::audio::detail
