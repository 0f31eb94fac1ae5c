// What the sound module offers the memory-block module: a sound's PCM data and
// format, and a sound made from them.
#pragma once
#include <cstdint>

namespace nk::sound {

// A PCM wave format as memory blocks carry it.
struct PcmFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;  // bytes of codec data after the PCM part (none for PCM)
};

// The sound's PCM data as it stands, with its format; valid until the sound changes or is
// deleted. False for a missing sound (or no sound system), outputs untouched.
bool SoundData(int sound, const uint8_t** data, uint32_t* bytes, PcmFormat* format);

// mode 1: a new buffer (*data, *bytes) holding the sound's PCM data, its format, and
// bits per second (byte rate x 8), samples per second times channels (byte rate over
// bytes per sample) and whole seconds (bytes over byte rate). Any other mode frees a
// buffer given earlier through data. A missing sound (or no sound system) leaves
// every output untouched.
void SoundToMemory(int sound, int* bitsPerSecond, int* samples, int* seconds, uint8_t** data,
                   uint32_t* bytes, int mode, PcmFormat* format);

// Makes sound (1..22000000) a plain sound of the data, as loading a WAV file of them
// would, replacing any sound of that number. The format must be playable (PCM, 8 or 16
// bits, 1 or 2 channels, 100..200000 Hz, block align of one frame) and the data whole
// frames of it (a partial frame at the end is dropped). False, with the old sound left
// as it was, when no sound could be made.
bool MemoryToSound(int sound, const uint8_t* data, uint32_t bytes, const PcmFormat& format);

}  // namespace nk::sound
