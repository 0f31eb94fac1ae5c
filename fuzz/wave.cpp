// WAV images: chunk reading, then the decoder for compressed formats.
#include <cstddef>
#include <cstdint>

#include "engine/platform/audio/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nk::audio::WaveData wave;
    // Input that fails chunk parsing ends the run.
    if (nk::audio::ParseWave(data, size, wave) != nk::audio::WaveError::kNone) return 0;
    // Plain PCM skips the converter, so only other format tags reach the decoder below.
    if (wave.format.tag == nk::audio::kFormatPcm) return 0;
    nk::audio::WaveFormat pcm;
    std::vector<uint8_t> bytes;
    nk::audio::ConvertToPcm(wave.format, wave.data.data(), wave.data.size(), pcm, bytes);
    return 0;
}
