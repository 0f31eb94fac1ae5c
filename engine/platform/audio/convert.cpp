// Compressed WAV data is handed to libsndfile as a WAV image in memory (our
// format chunk plus the data), which decodes it to 16-bit samples.
#include <sndfile.h>

#include <cstring>
#include <new>

#include "engine/platform/audio/riff.h"
#include "engine/platform/audio/wave.h"

namespace nk::audio {
namespace {

// The compressed formats we hand to the decoder.
bool KnownCompressedTag(uint16_t tag) {
    switch (tag) {
        case 0x0002:  // Microsoft ADPCM
        case 0x0003:  // IEEE float
        case 0x0006:  // A-law
        case 0x0007:  // µ-law
        case 0x0011:  // IMA ADPCM
        case 0x0031:  // GSM 6.10
        case 0x0055:  // MPEG layer 3
        case 0xFFFE:  // extensible
            return true;
        default: return false;
    }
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
                          WaveFormat& format, std::vector<uint8_t>& pcm) {
    pcm.clear();
    if (!KnownCompressedTag(source.tag)) return ConvertError::kNoSuggestion;
    if (source.channels == 0 || source.channels > 8 || source.samplesPerSecond == 0 ||
        source.samplesPerSecond > 384000 || source.blockAlign == 0)
        return ConvertError::kBadSourceFormat;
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
    const size_t chunkFrames = 4096;
    ConvertError result = ConvertError::kNone;
    try {
        std::vector<short> chunk(chunkFrames * info.channels);
        for (;;) {
            sf_count_t got = sf_readf_short(sf, chunk.data(), sf_count_t(chunkFrames));
            if (got <= 0) break;
            size_t add = size_t(got) * frameBytes;
            if (pcm.size() + add > kMaxConvertedBytes) {
                result = ConvertError::kTooLarge;
                break;
            }
            const uint8_t* p = reinterpret_cast<const uint8_t*>(chunk.data());
            pcm.insert(pcm.end(), p, p + add);  // the host is little-endian, as WAV is
        }
    } catch (const std::bad_alloc&) { result = ConvertError::kNoMemory; }
    sf_close(sf);
    if (result == ConvertError::kNone && pcm.empty()) result = ConvertError::kDecodeFailed;
    if (result != ConvertError::kNone) pcm.clear();
    return result;
}

}  // namespace nk::audio
