// Compressed WAV data is handed to libsndfile as a WAV image in memory (our
// format chunk plus the data), which decodes it to 16-bit samples.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/platform/audio/riff.h"
#include "engine/platform/audio/wave.h"

namespace nk::audio {
namespace {

constexpr uint16_t kFormatFloat = 0x0003;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// The format the samples are in: an extensible format names it in its subformat.
uint16_t SampleTag(const WaveFormat& f) {
    if (f.tag != kFormatExtensible) return f.tag;
    return f.extra.size() >= 8 ? uint16_t(f.extra[6] | f.extra[7] << 8) : 0;
}

// The formats we hand to the decoder: compressed ones, and PCM or float samples the
// mixer does not play as they are (more than 16 bits).
bool KnownTag(uint16_t tag) {
    switch (tag) {
        case 0x0001:  // PCM
        case 0x0002:  // Microsoft ADPCM
        case 0x0003:  // IEEE float
        case 0x0006:  // A-law
        case 0x0007:  // µ-law
        case 0x0011:  // IMA ADPCM
        case 0x0031:  // GSM 6.10
        case 0x0055:  // MPEG layer 3
            return true;
        default: return false;
    }
}

// Codecs that code a block at a time: a block cut short would decode as noise.
bool BlockCodec(uint16_t tag) { return tag == 0x0002 || tag == 0x0011 || tag == 0x0031; }

// Samples the decoder would narrow to 16 bits by truncating (deeper PCM) or not scale at
// all (floats come out as 0 and ±1): these are read as doubles and rounded here.
bool ReadAsDouble(const WaveFormat& f) {
    const uint16_t tag = SampleTag(f);
    return tag == kFormatFloat || (tag == kFormatPcm && f.bitsPerSample > 16);
}

int16_t ToPcm16(double v) {
    const double scaled = std::floor(v * 32768.0 + 0.5);
    if (!(scaled > -32768.0)) return scaled < 0 ? -32768 : 0;  // a NaN is silence
    return scaled >= 32767.0 ? 32767 : int16_t(scaled);
}

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    sf_count_t at = 0;
};

sf_count_t Length(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes->size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : Length(user);
    sf_count_t to = base + offset;
    if (to < 0 || to > Length(user)) return -1;
    return m->at = to;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t left = Length(user) - m->at;
    if (count > left) count = left;
    if (count <= 0) return 0;
    std::memcpy(ptr, m->bytes->data() + m->at, size_t(count));
    m->at += count;
    return count;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

// The WAV image of a compressed format: the format chunk keeps its codec bytes.
std::vector<uint8_t> CompressedImage(const WaveFormat& f, const uint8_t* data, size_t bytes) {
    std::vector<uint8_t> v;
    v.reserve(12 + 8 + 18 + f.extra.size() + 1 + 8 + bytes);
    detail::PutWaveHeaders(v, f, true, bytes);
    v.insert(v.end(), data, data + bytes);
    return v;
}

}  // namespace

ConvertError ConvertToPcm(const WaveFormat& source, const uint8_t* data, size_t bytes,
                          WaveFormat& format, std::vector<uint8_t>& pcm,
                          std::optional<uint32_t> frames) {
    pcm.clear();
    const uint16_t tag = SampleTag(source);
    if (!KnownTag(tag)) return ConvertError::kNoSuggestion;
    if (source.channels == 0 || source.channels > 8 || source.samplesPerSecond == 0 ||
        source.samplesPerSecond > 384000 || source.blockAlign == 0)
        return ConvertError::kBadSourceFormat;
    // Whole blocks only: a last block the file cuts short is dropped, not decoded.
    if (BlockCodec(tag)) bytes -= bytes % source.blockAlign;
    if (bytes == 0 || bytes > 0xFFFFFFF0u - 1024) return ConvertError::kCannotOpen;

    std::vector<uint8_t> image;
    try {
        image = CompressedImage(source, data, bytes);
    } catch (const std::bad_alloc&) { return ConvertError::kNoMemory; }
    MemoryFile file{&image};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) return ConvertError::kCannotOpen;
    if (info.channels != source.channels || info.samplerate <= 0) {
        sf_close(sf);
        return ConvertError::kCannotOpen;
    }

    format = PcmFormat(uint32_t(info.samplerate), 16, uint16_t(info.channels));
    const size_t frameBytes = format.blockAlign;
    // The fact chunk's count, where there is one, says where the sound ends.
    const size_t most =
        std::min<size_t>(kMaxConvertedBytes / frameBytes + 1, frames ? size_t(*frames) : SIZE_MAX);
    const bool doubles = ReadAsDouble(source);
    const size_t chunkFrames = 4096;
    size_t decoded = 0;
    try {
        std::vector<short> chunk(chunkFrames * info.channels);
        std::vector<double> wide(doubles ? chunk.size() : 0);
        while (decoded < most) {
            const sf_count_t want = sf_count_t(std::min(chunkFrames, most - decoded));
            const sf_count_t got = doubles ? sf_readf_double(sf, wide.data(), want)
                                           : sf_readf_short(sf, chunk.data(), want);
            if (got <= 0) break;
            const size_t samples = size_t(got) * info.channels;
            if (doubles)
                std::transform(wide.begin(), wide.begin() + samples, chunk.begin(), ToPcm16);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(chunk.data());
            pcm.insert(pcm.end(), p, p + samples * 2);  // the host is little-endian, as WAV is
            decoded += size_t(got);
        }
    } catch (const std::bad_alloc&) {
        sf_close(sf);
        pcm.clear();
        return ConvertError::kNoMemory;
    }
    sf_close(sf);
    ConvertError result = ConvertError::kNone;
    if (pcm.size() > kMaxConvertedBytes)
        result = ConvertError::kTooLarge;
    else if (pcm.empty())
        result = ConvertError::kDecodeFailed;
    if (result != ConvertError::kNone) pcm.clear();
    return result;
}

}  // namespace nk::audio
