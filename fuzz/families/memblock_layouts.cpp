// Memory blocks as conversions read them: any bytes as a block through the picture, sound
// and mesh header checks, and a sound block on to the WAV image its sound is made from.
#include <vector>

#include "engine/memblock/layouts.h"
#include "engine/platform/audio/wave.h"
#include "fuzz/harness/targets.h"

namespace {

// Reads every byte a layout claims, so a body that runs past the block is caught.
uint8_t Touch(const uint8_t* body, int64_t bytes) {
    uint8_t sum = 0;
    for (int64_t i = 0; i < bytes; ++i) sum = uint8_t(sum + body[i]);
    return sum;
}

}  // namespace

NK_FUZZ_TARGET(memblock_layouts, "") {
    using namespace nk::memblock;
    // A block of exactly this size, as the bank holds it.
    const std::vector<uint8_t> block(data.begin(), data.end());
    const int64_t size = int64_t(block.size());
    volatile uint8_t sink = 0;

    PictureLayout picture;
    if (ReadPictureLayout(block.data(), size, picture))
        sink = Touch(picture.body, picture.bodyBytes);
    MeshLayout mesh;
    if (ReadMeshLayout(block.data(), size, mesh)) sink = Touch(mesh.body, mesh.bodyBytes);

    SoundLayout sound;
    if (!ReadSoundLayout(block.data(), size, sound)) return;
    nk::audio::WaveFormat format = nk::audio::PcmFormat(
        sound.format.samplesPerSecond, sound.format.bitsPerSample, sound.format.channels);
    format.averageBytesPerSecond = sound.format.averageBytesPerSecond;
    const std::vector<uint8_t> image =
        nk::audio::WaveImage(format, sound.body, size_t(sound.bodyBytes));
    nk::audio::WaveData wave;
    if (nk::audio::ParseWave(image.data(), image.size(), wave) != nk::audio::WaveError::kNone ||
        wave.data.size() != size_t(sound.bodyBytes) || nk::audio::NeedsConversion(wave.format))
        __builtin_trap();  // a checked block always makes a PCM sound
    (void)sink;
}
