/*
 * Tests for reading, writing and converting WAV data. ReadWaveFile and ParseWave fill a WaveData
 * with the format, the data bytes and a frame count; WriteWaveFile writes the reverse.
 * NeedsConversion and ConvertToPcm turn other encodings into 16-bit PCM. The tests check fixtures
 * from the test data's sound folder, hand-built images and the header a write produces, and they
 * finish by feeding truncated and corrupted fixtures through the parse and convert path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/platform/audio/wave.h"

namespace nk::audio {
namespace {

std::string Fixture(const char* name) { return std::string(NERIK_TEST_DATA) + "/sound/" + name; }

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty vector.
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(Wave, ReadsPcmByChunks) {
    WaveData w;
    ASSERT_EQ(ReadWaveFile(Fixture("tone16.wav"), w), WaveError::kNone);
    EXPECT_EQ(w.format.tag, kFormatPcm);
    EXPECT_EQ(w.format.channels, 1);
    EXPECT_EQ(w.format.samplesPerSecond, 8000u);
    EXPECT_EQ(w.format.bitsPerSample, 16);
    // 1600 bytes are 800 16-bit mono frames, a tenth of a second at 8000 Hz.
    EXPECT_EQ(w.data.size(), 1600u);
    EXPECT_EQ(ReadWaveFile(Fixture("no-such.wav"), w), WaveError::kCannotOpen);
}

TEST(Wave, SkipsUnknownChunksAndCutsOversizedOnes) {
    // "LIST" before "fmt ", odd-sized so the pad byte matters; "data" claims 4 GB.
    std::vector<uint8_t> img = {'R',  'I',  'F', 'F', 0,    0,    0,    0,    'W', 'A', 'V', 'E',
                                'L',  'I',  'S', 'T', 3,    0,    0,    0,    1,   2,   3,   0,
                                'f',  'm',  't', ' ', 16,   0,    0,    0,    1,   0,   1,   0,
                                0x40, 0x1F, 0,   0,   0x80, 0x3E, 0,    0,    2,   0,   16,  0,
                                'd',  'a',  't', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 9,   8,   7};
    // The RIFF size field counts everything after its own 8-byte header.
    uint32_t riff = uint32_t(img.size() - 8);
    std::memcpy(&img[4], &riff, 4);
    WaveData w;
    ASSERT_EQ(ParseWave(img.data(), img.size(), w), WaveError::kNone);
    EXPECT_EQ(w.format.samplesPerSecond, 8000u);
    // The data chunk claims 0xFFFFFFFF bytes, but only the 3 that are present are kept.
    EXPECT_EQ(w.data, (std::vector<uint8_t>{9, 8, 7}));
}

TEST(Wave, ReportsWhatIsMissing) {
    auto good = WaveImage(PcmFormat(8000, 8, 1), reinterpret_cast<const uint8_t*>("ab"), 2);
    WaveData w;
    // 12 bytes hold only the RIFF/WAVE header, and 30 bytes end inside the fmt chunk. 44 bytes end
    // just after the data chunk header, and the last image has an empty data chunk.
    struct Case {
        std::vector<uint8_t> img;
        WaveError want;
    } cases[] = {
        {{}, WaveError::kNotWave},
        {std::vector<uint8_t>(good.begin(), good.begin() + 12), WaveError::kNoFormat},
        {std::vector<uint8_t>(good.begin(), good.begin() + 30), WaveError::kNoFormat},
        {std::vector<uint8_t>(good.begin(), good.begin() + 44), WaveError::kNoData},
        {WaveImage(PcmFormat(8000, 8, 1), nullptr, 0), WaveError::kNoData},
    };
    for (auto& c : cases)
        EXPECT_EQ(ParseWave(c.img.data(), c.img.size(), w), c.want) << c.img.size();
    auto notWave = good;
    // Byte 8 starts the "WAVE" form type.
    notWave[8] = 'X';
    EXPECT_EQ(ParseWave(notWave.data(), notWave.size(), w), WaveError::kNotWave);
}

TEST(Wave, WritesTheFortyFourByteHeader) {
    const uint8_t data[3] = {1, 2, 3};
    std::string path = std::string(NERIK_BINARY_DIR) + "/written.wav";
    ASSERT_TRUE(WriteWaveFile(path, PcmFormat(22050, 16, 2), data, 3));
    auto img = Bytes(path);
    std::remove(path.c_str());
    // 44 header bytes plus 3 data bytes.
    ASSERT_EQ(img.size(), 47u);  // no pad byte after the odd count
    EXPECT_EQ(std::string(img.begin(), img.begin() + 4), "RIFF");
    // The RIFF size is 47 - 8 = 39.
    EXPECT_EQ(img[4], 39);
    EXPECT_EQ(std::string(img.begin() + 8, img.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(img[16], 16);
    // 16-bit stereo takes 2 × 2 = 4 bytes a frame.
    EXPECT_EQ(img[32], 4);  // block align
    EXPECT_EQ(std::string(img.begin() + 36, img.begin() + 40), "data");
    WaveData w;
    ASSERT_EQ(ParseWave(img.data(), img.size(), w), WaveError::kNone);
    // 22050 frames × 4 bytes = 88200 bytes a second.
    EXPECT_EQ(w.format.averageBytesPerSecond, 88200u);
    EXPECT_EQ(w.data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(WriteWaveFile("/no/such/folder/x.wav", PcmFormat(8000, 8, 1), data, 3));
}

TEST(Convert, CompressedFixturesBecomeSixteenBitPcm) {
    // Format tags: 0x11 IMA ADPCM, 7 mu-law, 6 A-law, 2 MS ADPCM, 0x31 GSM 6.10, 0x55 MPEG layer
    // 3.
    struct Case {
        const char* file;
        uint16_t tag;
        uint32_t rate;
        size_t minFrames;
    } cases[] = {
        {"ima.wav", 0x11, 8000, 700},  {"ulaw.wav", 7, 8000, 800},   {"alaw.wav", 6, 8000, 800},
        {"msadpcm.wav", 2, 8000, 700}, {"gsm.wav", 0x31, 8000, 640}, {"mp3.wav", 0x55, 22050, 3000},
    };
    for (const Case& c : cases) {
        WaveData w;
        ASSERT_EQ(ReadWaveFile(Fixture(c.file), w), WaveError::kNone) << c.file;
        EXPECT_EQ(w.format.tag, c.tag) << c.file;
        WaveFormat pcm;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(ConvertToPcm(w.format, w.data.data(), w.data.size(), pcm, bytes),
                  ConvertError::kNone)
            << c.file;
        EXPECT_EQ(pcm.tag, kFormatPcm);
        EXPECT_EQ(pcm.bitsPerSample, 16);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.samplesPerSecond, c.rate);
        EXPECT_EQ(pcm.blockAlign, 2);
        EXPECT_GE(bytes.size() / 2, c.minFrames) << c.file;
        int peak = 0;
        // Each pair of bytes is rebuilt as a little-endian 16-bit sample.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(bytes[i] | bytes[i + 1] << 8))));
        EXPECT_GT(peak, 12000) << c.file;  // the tone is at half scale
    }
}

// A fixture decoded to 16-bit samples as the sound module does it.
std::vector<int16_t> Decoded(const char* name) {
    WaveData w;
    EXPECT_EQ(ReadWaveFile(Fixture(name), w), WaveError::kNone) << name;
    // 16-bit PCM is copied as it is. Any other format is converted with the frame count from the
    // file, so block codecs stop at that count.
    if (!NeedsConversion(w.format)) {
        std::vector<int16_t> samples(w.data.size() / 2);
        std::memcpy(samples.data(), w.data.data(), samples.size() * 2);
        return samples;
    }
    WaveFormat pcm;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ConvertToPcm(w.format, w.data.data(), w.data.size(), pcm, bytes, w.frames),
              ConvertError::kNone)
        << name;
    EXPECT_EQ(pcm.bitsPerSample, 16) << name;
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(Convert, WideSamplesBecomeTheSame16BitSamples) {
    // The 16-bit tone written as float, 64-bit float, extensible float, 24 and 32-bit PCM.
    const std::vector<int16_t> tone = Decoded("tone16.wav");
    ASSERT_EQ(tone.size(), 800u);
    for (const char* name :
         {"float32.wav", "float64.wav", "float32_extensible.wav", "pcm24.wav", "pcm32.wav"})
        EXPECT_EQ(Decoded(name), tone) << name;
    // Past full scale clamps; between steps rounds to the nearest (halves upwards).
    EXPECT_EQ(Decoded("float_edges.wav"), (std::vector<int16_t>{0, 16384, -16384, 32767, -32768,
                                                                32767, -32768, 0, 1, 0, 32767}));
}

TEST(Convert, BlockCodecsDecodeWholeBlocksUpToTheFactCount) {
    struct Case {
        const char* name;
        size_t frames;
    } cases[] = {
        {"gsm.wav", 800},          // 3 blocks of 320 and a stray byte; the fact chunk says 800
        {"ima.wav", 800},          // 2 blocks of 505; fact 800
        {"msadpcm.wav", 800},      // 2 blocks of 500; fact 800
        {"gsm_partial.wav", 640},  // 2 blocks and 1 byte of the third, no fact chunk
        {"ima_partial.wav", 505},  // 1 block and 100 bytes of the second, no fact chunk
    };
    // With no fact chunk only complete blocks count, so a partial trailing block adds nothing.
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.name).size(), c.frames) << c.name;
    // The whole blocks are the same samples the complete file gives.
    const std::vector<int16_t> gsm = Decoded("gsm.wav"), partial = Decoded("gsm_partial.wav");
    // The decoded part of the partial file must match the start of the complete one.
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), gsm.begin()));
    int peak = 0;
    // The last 160 samples are the ones most likely to come from decoding past the fact count.
    for (int16_t v : std::vector<int16_t>(gsm.end() - 160, gsm.end()))
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_LT(peak, 20000);  // the tone is at half scale: the last samples are no noise
}

TEST(Convert, RefusesWhatItCannotDecode) {
    WaveFormat f = PcmFormat(8000, 4, 1);
    std::vector<uint8_t> data(100, 0x55), pcm;
    WaveFormat out;
    // An unknown tag has no decoder.
    f.tag = 0x1234;
    EXPECT_EQ(ConvertToPcm(f, data.data(), data.size(), out, pcm), ConvertError::kNoSuggestion);
    f.tag = 0x11;
    // Zero channels make the source format invalid before any decoding.
    f.channels = 0;
    EXPECT_EQ(ConvertToPcm(f, data.data(), data.size(), out, pcm), ConvertError::kBadSourceFormat);
    f.channels = 1;
    EXPECT_NE(ConvertToPcm(f, data.data(), data.size(), out, pcm),
              ConvertError::kNone);  // no codec bytes
    // On failure the output bytes stay empty.
    EXPECT_TRUE(pcm.empty());
}

// Broken files: every truncation and many corruptions of each fixture must
// give an error or a result, never a crash (the suite runs under ASan too).
TEST(WaveRobustness, TruncatedAndCorruptFilesFailCleanly) {
    const char* files[] = {"tone16.wav",  "stereo.wav",      "ima.wav",         "ulaw.wav",
                           "alaw.wav",    "msadpcm.wav",     "gsm.wav",         "mp3.wav",
                           "float32.wav", "float_edges.wav", "gsm_partial.wav", "pcm24.wav"};
    // A fixed seed gives the same corruptions on every run.
    std::mt19937 rng(1234);
    // Plain PCM and images that fail to parse stop after parsing. A successful conversion must
    // give PCM whose size is a whole number of frames.
    auto attempt = [](const std::vector<uint8_t>& img) {
        WaveData w;
        if (ParseWave(img.data(), img.size(), w) != WaveError::kNone || !NeedsConversion(w.format))
            return;
        WaveFormat pcm;
        std::vector<uint8_t> bytes;
        if (ConvertToPcm(w.format, w.data.data(), w.data.size(), pcm, bytes, w.frames) ==
            ConvertError::kNone) {
            EXPECT_EQ(pcm.tag, kFormatPcm);
            EXPECT_EQ(bytes.size() % pcm.blockAlign, 0u);
        }
    };
    for (const char* name : files) {
        const auto good = Bytes(Fixture(name));
        ASSERT_FALSE(good.empty()) << name;
        // Every length up to 128 bytes is tried, then every 37th.
        for (size_t n = 0; n < good.size(); n += (n < 128 ? 1 : 37))
            attempt(std::vector<uint8_t>(good.begin(), good.begin() + n));
        for (int round = 0; round < 150; ++round) {
            auto bad = good;
            int flips = 1 + int(rng() % 8);
            // Two draws in three pick a byte among the first 80 (or the whole file if it is
            // shorter); the rest pick anywhere.
            for (int i = 0; i < flips; ++i) {
                // Mostly the header, where the sizes and codec figures live.
                size_t at =
                    rng() % 3 ? rng() % std::min<size_t>(bad.size(), 80) : rng() % bad.size();
                bad[at] = uint8_t(rng());
            }
            attempt(bad);
        }
    }
}

}  // namespace
}  // namespace nk::audio
