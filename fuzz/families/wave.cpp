// WAV images: chunk reading, then the decoder for compressed formats.
#include <vector>

#include "engine/platform/audio/wave.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(wave, ".wav") {
    nk::audio::WaveData wave;
    // An input that fails chunk parsing stops here.
    if (nk::audio::ParseWave(data.data(), data.size(), wave) != nk::audio::WaveError::kNone) return;
    // Only formats that need conversion go on to the decoder.
    if (!nk::audio::NeedsConversion(wave.format)) return;
    nk::audio::WaveFormat pcm;
    std::vector<uint8_t> bytes;
    // The frame count read from the chunks goes in too, so the decoder gets it alongside the byte
    // count.
    nk::audio::ConvertToPcm(wave.format, wave.data.data(), wave.data.size(), pcm, bytes,
                            wave.frames);
}
