// Pan, speed and volume.
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk {

using namespace sound;

void SetSoundPan(int sound, int pan) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    // Target reports a bad or missing number first, so the range check runs only for an existing
    // sound; an out-of-range pan leaves the buffer as it was.
    if (pan < audio::kPanLeft || pan > audio::kPanRight) return State().link.Error(kPanOutOfRange);
    r->buffer->First().SetPan(pan);
}

void SetSoundSpeed(int sound, int frequency) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    if (frequency < int(audio::kFrequencyMin) || frequency > int(audio::kFrequencyMax))
        return State().link.Error(kFrequencyOutOfRange);
    // Only the first buffer of the sound takes the new rate.
    r->buffer->First().SetFrequency(uint32_t(frequency));
}

void SetSoundVolume(int sound, int volume) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    if (volume < 0 || volume > 100) return State().link.Error(kVolumeOutOfRange);
    r->volume = volume;
    // 100 percent is full level, 0 is −96 dB; worked in single precision.
    const float fraction = float(100 - volume) / 100.0f;
    // In hundredths of a decibel: volume 75 gives a fraction of 0.25 and a level of −2400, and
    // volume 50 gives −4800.
    r->buffer->First().SetVolume(int32_t(fraction * -9600.0f));
}

}  // namespace nk
