// Sounds as raw PCM bytes, for the memory-block module.
#include <algorithm>
#include <cstring>

#include "engine/platform/audio/wave.h"
#include "engine/sound/services.h"
#include "engine/sound/state.h"

namespace nk::sound {

bool SoundData(int sound, const uint8_t** data, uint32_t* bytes, PcmFormat* format) {
    SoundState& s = State();
    const SoundRecord* r = s.initialised ? s.bank.Find(sound) : nullptr;
    if (!r || !r->buffer || !r->buffer->dataCopy) return false;
    const SoundBuffers& b = *r->buffer;
    const audio::WaveFormat& f = b.format;
    if (data) *data = b.dataCopy->data();
    if (bytes) *bytes = uint32_t(std::min<size_t>(b.bufferSize, b.dataCopy->size()));
    if (format)
        *format = {f.tag,
                   f.channels,
                   f.samplesPerSecond,
                   f.averageBytesPerSecond,
                   f.blockAlign,
                   f.bitsPerSample,
                   uint16_t(std::min<size_t>(f.extra.size(), 0xFFFF))};
    return true;
}

void SoundToMemory(int sound, int* bitsPerSecond, int* samples, int* seconds, uint8_t** data,
                   uint32_t* bytes, int mode, PcmFormat* format) {
    if (!data) return;
    if (mode != 1) {
        delete[] * data;
        *data = nullptr;
        return;
    }
    const uint8_t* pcm = nullptr;
    uint32_t size = 0;
    PcmFormat f;
    if (!SoundData(sound, &pcm, &size, &f)) return;
    *data = new uint8_t[std::max<uint32_t>(size, 1)];
    if (size) std::memcpy(*data, pcm, size);
    if (bytes) *bytes = size;
    if (format) *format = f;
    // A file's byte rate is whatever it says: 0 gives 0 here rather than a division by it.
    const uint32_t rate = f.averageBytesPerSecond, sampleBytes = f.bitsPerSample / 8u;
    if (bitsPerSecond) *bitsPerSecond = int(rate * 8u);
    if (samples) *samples = sampleBytes ? int(rate / sampleBytes) : 0;
    if (seconds) *seconds = rate ? int(size / rate) : 0;
}

bool MakeSound(int sound, audio::WaveData wave) {
    std::unique_ptr<SoundBuffers> buffer =
        SoundBuffers::Create(std::move(wave), kPlainCaps, 1, nullptr);
    // Made before the old sound goes, so a failure leaves it.
    if (!buffer) return false;
    SoundState& s = State();
    s.bank.Remove(sound);
    SoundRecord& rec = s.bank.Emplace(sound);
    rec.buffer = std::move(buffer);
    rec.volume = 100;
    return true;
}

bool MemoryToSound(int sound, const uint8_t* data, uint32_t bytes, const PcmFormat& format) {
    SoundState& s = State();
    if (!s.initialised || !ValidNumber(sound) || !data) return false;
    audio::WaveFormat f;
    f.tag = format.tag;
    f.channels = format.channels;
    f.samplesPerSecond = format.samplesPerSecond;
    f.averageBytesPerSecond = format.averageBytesPerSecond;
    f.blockAlign = format.blockAlign;
    f.bitsPerSample = format.bitsPerSample;
    // The WAV a file would hold, read by the loader's own parse: the sound is the one a
    // file in the temporary folder gave, without writing one.
    const std::vector<uint8_t> image = audio::WaveImage(f, data, bytes);
    audio::WaveData wave;
    if (audio::ParseWave(image.data(), image.size(), wave) != audio::WaveError::kNone) return false;
    return MakeSound(sound, std::move(wave));
}

}  // namespace nk::sound
