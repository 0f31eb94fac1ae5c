// WAV files: reading by RIFF chunks, writing PCM, and turning compressed WAV
// data (ADPCM, A-law, µ-law, GSM 6.10, MPEG layer 3) into PCM.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/audio/audio.h"

namespace nk::audio {

struct WaveData {
    WaveFormat format;
    std::vector<uint8_t> data;       // the "data" chunk's bytes
    std::optional<uint32_t> frames;  // the "fact" chunk's count of frames, when there is one
};

enum class WaveError {
    kNone,
    kCannotOpen,  // no such file (and no such resource)
    kNotWave,     // no RIFF/WAVE header
    kNoFormat,    // no "fmt " chunk of at least 16 bytes
    kNoData,      // no "data" chunk, or an empty one
};

// Reads a WAV image held in memory. Chunks are found by walking the RIFF
// list; sizes that run past the end of the image are cut to what is there (a
// truncated file yields the bytes it has), so no declared size is trusted.
WaveError ParseWave(const uint8_t* bytes, size_t size, WaveData& out);

// Reads a WAV file. A name that is not there is looked up as a resource of the
// program (there are none on this platform, so that answers kCannotOpen). What is
// not a regular file, and files larger than kMaxWaveFileBytes, are kCannotOpen.
WaveError ReadWaveFile(const std::string& path, WaveData& out);
constexpr size_t kMaxWaveFileBytes = size_t(1) << 30;

// Resources of type "WAVE" or "WAV" inside the program: this platform has
// none, so the lookup always answers false.
bool FindWaveResource(const std::string& name, std::vector<uint8_t>& bytes);

// Writes a PCM WAV file: "RIFF", size + 36, "WAVE", "fmt " of 16 bytes, "data",
// size, the bytes (no pad byte after an odd count). False when the file
// cannot be written.
bool WriteWaveFile(const std::string& path, const WaveFormat& format, const uint8_t* data,
                   size_t bytes);
// The same image in memory.
std::vector<uint8_t> WaveImage(const WaveFormat& format, const uint8_t* data, size_t bytes);

// Where a conversion to PCM failed.
enum class ConvertError {
    kNone,
    kNoSuggestion,     // no PCM format can be suggested for this source
    kBadSourceFormat,  // the source format's figures make no sense
    kCannotOpen,       // the decoder does not take this data
    kTooLarge,         // the decoded size would pass kMaxConvertedBytes
    kNoMemory,
    kDecodeFailed,  // nothing could be decoded
};
constexpr size_t kMaxConvertedBytes = size_t(1) << 30;

// Decodes compressed WAV data, float samples and PCM deeper than 16 bits to 16-bit PCM
// at the source's rate and channel count (wider samples rounded to the nearest step and
// clamped). Block codecs decode whole blocks only; `frames` (a fact chunk's count) cuts
// the result when it is shorter. On success `format` is that PCM format and `pcm` the
// bytes.
ConvertError ConvertToPcm(const WaveFormat& source, const uint8_t* data, size_t bytes,
                          WaveFormat& format, std::vector<uint8_t>& pcm,
                          std::optional<uint32_t> frames = std::nullopt);
// Whether the mixer needs the data converted first (not 8 or 16-bit PCM).
bool NeedsConversion(const WaveFormat& format);

}  // namespace nk::audio
