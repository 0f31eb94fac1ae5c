// The sound module's one state, its records and its internal helpers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/platform/audio/audio.h"
#include "engine/platform/audio/capture.h"
#include "engine/platform/audio/wave.h"

namespace nk::sound {

// Runtime-error codes of this module.
enum : int {
    kRetiredCommand = 116,
    kPositionTooLarge = 3000,
    kNumberOutOfRange = 3001,
    kCannotLoad = 3002,
    kNumberTaken = 3003,
    kNoSuchSound = 3004,
    kVolumeOutOfRange = 3005,
    kFrequencyOutOfRange = 3006,
    kPanOutOfRange = 3007,
    kNotARecording = 3008,
    kCloneFailed = 3021,
};

// Progress codes written to the core record while a sound loads.
enum : int {
    kProgressStart = 15001,
    kProgressRecordMade = 15002,
    kProgressChecks = 15003,
    kProgressFormatChecks = 15004,
    kProgressNotOgg = 15005,
    kProgressOpening = 15006,
    kProgressOpened = 15007,
    kProgressMakingBuffer = 15008,
    kProgressBufferMade = 15022,
    kProgress3DInterface = 15023,
    kProgress3DParameters = 15024,
    kProgressDone = 15031,
};

constexpr uint32_t kNotGiven = 0xFFFFFFFF;
constexpr uint32_t kPlainCaps =
    audio::kCapsFrequency | audio::kCapsPan | audio::kCapsVolume;                          // 0xE0
constexpr uint32_t k3DCaps = audio::kCaps3D | audio::kCapsFrequency | audio::kCapsVolume;  // 0xB0

// A sound's buffers and its PCM data. Sounds made by loading have one buffer;
// clones have duplicates of their source's buffers and share its data.
class SoundBuffers {
  public:
    virtual ~SoundBuffers() = default;

    // Makes the buffers from WAV data, converting compressed data to PCM first.
    // Null on failure; a failed conversion leaves its line in `failure`.
    static std::unique_ptr<SoundBuffers> Create(audio::WaveData wave, uint32_t caps,
                                                int bufferCount, const char** failure);
    // Duplicates of every buffer, sharing the data. Null on failure.
    std::unique_ptr<SoundBuffers> Duplicate() const;

    // Plays the first idle buffer (or any one when all play).
    void Play(bool loop);
    void Stop();
    void Rewind();  // every buffer's play position to 0
    audio::Buffer& First() { return *buffers[0]; }

    std::vector<std::unique_ptr<audio::Buffer>> buffers;
    std::shared_ptr<const std::vector<uint8_t>> dataCopy;  // the PCM bytes in the buffers
    uint32_t bufferSize = 0;
    audio::WaveFormat format;
    bool sharesWaveSource = false;

  private:
    void Fill(audio::Buffer& b) const;
};

struct SoundRecord {
    std::unique_ptr<SoundBuffers> buffer;
    audio::Buffer3D* interface3D = nullptr;  // owned by buffer 0
    bool is3D = false;
    bool playing = false;
    bool looping = false;
    bool paused = false;
    int volume = 100;
    bool recorded = false;
    uint32_t loopStart = kNotGiven, loopEnd = kNotGiven;
    float x = 0, y = 0, z = 0;                       // mixer units (user units ÷ 100)
    float appliedX = 0, appliedY = 0, appliedZ = 0;  // last sent to the mixer
};

struct SoundState {
    ModuleLink link;
    bool initialised = false;
    CheckedBank<SoundRecord> bank{link, kNumberOutOfRange, kNoSuchSound};
    float listenerX = 0, listenerY = 0, listenerZ = 0;  // mixer units
    float angleX = 0, angleY = 0, angleZ = 0;           // degrees
    int commitCounter = 0;
    std::unique_ptr<audio::Capture> capture;  // the recording going, if any
    int recordingTarget = 0;                  // the sound it becomes
};

SoundState& State();

// The record a command acts on: null after the bank's range and existence reports, and
// also before the module starts.
SoundRecord* Target(int sound);

// Makes sound a plain sound of the PCM data, as loading a file of it would, replacing any
// sound of that number; false, with the old sound left, when no sound could be made.
bool MakeSound(int sound, audio::WaveData wave);

// Loads a WAV file into a record under a free number; reports 3002 on failure.
void Load(const char* fileName, int sound, bool is3D);

}  // namespace nk::sound
