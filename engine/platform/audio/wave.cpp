/*
 * Reads WAV images by walking their RIFF chunks and writes plain PCM WAV images. ParseWave checks
 * the RIFF/WAVE header and limits the chunk list to the declared RIFF size. It then calls
 * FindChunk for the "fmt ", "fact" and "data" chunks in turn; each search starts again at the
 * front of the list, so chunk order does not matter. ReadWaveFile loads the bytes through the os
 * layer before parsing, and WaveImage and WriteWaveFile emit a 44-byte header through
 * detail::PutWaveHeaders followed by the samples.
 */
#include "engine/platform/audio/wave.h"

#include <cstring>

#include "engine/platform/audio/riff.h"
#include "engine/platform/os/files.h"

namespace nk::audio {
namespace {

// Little-endian reads; every caller has already checked that 2 or 4 bytes lie at p.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Appends low byte first, the byte order RIFF sizes and fields use.
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)});
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
// Copies exactly four characters and no terminator, so "fmt " keeps its trailing space.
void PutTag(std::vector<uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(tag[i]));
}

// A view into the caller's buffer that owns nothing; it is only valid while that buffer lives.
struct Span {
    const uint8_t* p;
    size_t size;
};

// Walks the chunks of a RIFF list body and returns the body of the first chunk
// with this id, cut to the bytes present. Chunks are word aligned.
bool FindChunk(Span list, const char* id, Span& out) {
    size_t at = 0;
    // A full 8-byte header (id, then size) must remain, or the walk ends. The subtraction cannot
    // wrap, because the checks below never let at pass list.size.
    while (list.size - at >= 8) {
        const uint8_t* head = list.p + at;
        size_t declared = Le32(head + 4);
        size_t body = at + 8;
        size_t present = list.size - body;
        if (std::memcmp(head, id, 4) == 0) {
            // Example: a chunk declaring 100 bytes with only 60 left gives a 60-byte span, so a
            // truncated file still yields what it has.
            out = {head + 8, declared < present ? declared : present};
            return true;
        }
        // A chunk reaching the end leaves nothing after it. Stopping on equality too means an odd
        // final chunk's pad byte can never step at past the end.
        if (declared >= present) return false;
        // Odd bodies carry one pad byte. For example, declared 5 at offset 0 moves at to 8 + 5 + 1
        // = 14.
        at = body + declared + (declared & 1);
    }
    return false;
}

}  // namespace

WaveFormat PcmFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
    WaveFormat f;
    f.tag = kFormatPcm;
    f.channels = channels;
    f.samplesPerSecond = rate;
    f.bitsPerSample = bits;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.averageBytesPerSecond = rate * f.blockAlign;
    return f;
}

WaveError ParseWave(const uint8_t* bytes, size_t size, WaveData& out) {
    // Reset first, so every error return leaves out empty rather than holding part of an earlier
    // parse.
    out = WaveData{};
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return WaveError::kNotWave;
    size_t riffSize = Le32(bytes + 4);
    Span list{bytes + 12, size - 12};
    // The RIFF size counts the "WAVE" tag, hence the minus 4. It can only shorten the list, and a
    // value under 4 is ignored. Example: riffSize 36 with 100 bytes given limits the list to 32
    // bytes.
    if (riffSize >= 4 && riffSize - 4 < list.size) list.size = riffSize - 4;

    Span fmt;
    if (!FindChunk(list, "fmt ", fmt) || fmt.size < 16) return WaveError::kNoFormat;
    WaveFormat& f = out.format;
    f.tag = Le16(fmt.p);
    f.channels = Le16(fmt.p + 2);
    f.samplesPerSecond = Le32(fmt.p + 4);
    f.averageBytesPerSecond = Le32(fmt.p + 8);
    f.blockAlign = Le16(fmt.p + 12);
    f.bitsPerSample = Le16(fmt.p + 14);
    // Non-PCM formats may give a count at offset 16 followed by that many codec bytes. The count
    // is clamped to the chunk, so a 20-byte fmt declaring 6 keeps 2.
    if (f.tag != kFormatPcm && fmt.size >= 18) {
        size_t extra = Le16(fmt.p + 16);
        if (extra > fmt.size - 18) extra = fmt.size - 18;
        f.extra.assign(fmt.p + 18, fmt.p + 18 + extra);
    }

    Span fact;
    // A count of 0 is what writers that stream leave before they know it: no count.
    if (FindChunk(list, "fact", fact) && fact.size >= 4 && Le32(fact.p) > 0)
        out.frames = Le32(fact.p);

    Span data;
    // An empty data chunk counts as missing. The bytes are copied, so out does not point into the
    // input.
    if (!FindChunk(list, "data", data) || data.size == 0) return WaveError::kNoData;
    out.data.assign(data.p, data.p + data.size);
    return WaveError::kNone;
}

// For example, 24-bit PCM or any non-PCM tag answers true.
bool NeedsConversion(const WaveFormat& f) {
    return f.tag != kFormatPcm || (f.bitsPerSample != 8 && f.bitsPerSample != 16);
}

bool FindWaveResource(const std::string&, std::vector<uint8_t>&) { return false; }

WaveError ReadWaveFile(const std::string& path, WaveData& out) {
    std::vector<uint8_t> bytes;
    os::ReadError error = os::ReadError::kNone;
    // The resource lookup is tried only when the read reports the file missing; any other read
    // failure goes straight to kCannotOpen.
    if (!os::ReadFile(path, bytes, kMaxWaveFileBytes, &error) &&
        (error != os::ReadError::kMissing || !FindWaveResource(path, bytes)))
        return WaveError::kCannotOpen;
    return ParseWave(bytes.data(), bytes.size(), out);
}

void detail::PutWaveHeaders(std::vector<uint8_t>& v, const WaveFormat& format, bool codecBytes,
                            size_t dataBytes) {
    // With codecBytes, the fmt body gains the 2-byte count and the extra bytes, padded to even: 3
    // extra bytes give 18 + 3 + 1 = 22.
    const size_t extra = codecBytes ? format.extra.size() : 0;
    const size_t fmtSize = codecBytes ? 18 + extra + (extra & 1) : 16;  // word aligned
    PutTag(v, "RIFF");
    // Counts everything after this field: "WAVE" (4), the fmt header (8) and body, the data header
    // (8) and the data. With a 16-byte fmt this is dataBytes + 36.
    Put32(v, uint32_t(4 + 8 + fmtSize + 8 + dataBytes));
    PutTag(v, "WAVE");
    PutTag(v, "fmt ");
    Put32(v, uint32_t(fmtSize));
    Put16(v, format.tag);
    Put16(v, format.channels);
    Put32(v, format.samplesPerSecond);
    Put32(v, format.averageBytesPerSecond);
    Put16(v, format.blockAlign);
    Put16(v, format.bitsPerSample);
    if (codecBytes) {
        Put16(v, uint16_t(extra));
        v.insert(v.end(), format.extra.begin(), format.extra.end());
        if (extra & 1) v.push_back(0);
    }
    PutTag(v, "data");
    Put32(v, uint32_t(dataBytes));
}

std::vector<uint8_t> WaveImage(const WaveFormat& format, const uint8_t* data, size_t bytes) {
    std::vector<uint8_t> v;
    // 44 is the header length with a 16-byte fmt body, which is the only form passed here.
    v.reserve(44 + bytes);
    detail::PutWaveHeaders(v, format, false, bytes);
    // The guard lets data be null when bytes is 0.
    if (bytes) v.insert(v.end(), data, data + bytes);
    return v;
}

bool WriteWaveFile(const std::string& path, const WaveFormat& format, const uint8_t* data,
                   size_t bytes) {
    // The RIFF size field holds bytes + 36 in 32 bits, so larger payloads are refused before
    // anything is written.
    if (bytes > 0xFFFFFFFFu - 36) return false;
    return os::WriteFile(path, WaveImage(format, data, bytes));
}

}  // namespace nk::audio
