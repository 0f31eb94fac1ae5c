// Pictures and sounds that others made (from Debian packages unpacked by
// scripts/install-deps), decoded by the engine and by an independent decoder
// (ImageMagick, sox) and compared: exactly for lossless formats, within 2 for JPEG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/audio/wave.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"

namespace nk {
namespace {

namespace fs = std::filesystem;

std::string Content(const std::string& path) { return std::string(NERIK_CONTENT_DIR) + "/" + path; }

// What a command prints; empty when it fails.
std::vector<uint8_t> Output(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    uint8_t chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;)
        out.insert(out.end(), chunk, chunk + n);
    if (pclose(p) != 0) out.clear();
    return out;
}

class RealFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Content("usr/share/games/icebreaker/penguin.bmp")))
            << "the pictures and sounds of the cross-check are missing: run scripts/install-deps";
    }
};

TEST_F(RealFiles, PicturesDecodeAsImageMagickDecodesThem) {
    struct Case {
        const char* path;
        int tolerance;
    } cases[] = {
        {"usr/share/games/icebreaker/penguin.bmp", 0},           // 8-bit palette BMP
        {"usr/share/games/icebreaker/penguinicon_32.bmp", 0},    // 24-bit BMP
        {"usr/share/games/icebreaker/icebreaker_128.png", 0},    // palette PNG with alpha
        {"usr/share/games/icebreaker/screenshot-title.png", 0},  // palette PNG
        {"usr/share/games/crack-attack/logo.tga", 0},            // 32-bit TGA with alpha
        {"usr/share/games/crack-attack/clock_0.tga", 0},         // 32 x 32, mostly clear
        {"usr/share/games/chromium-bsu/png/check.png", 0},       // 1-bit grey PNG
        {"usr/share/games/chromium-bsu/png/powerUpTex.png", 0},  // grey PNG
        {"usr/share/games/chromium-bsu/png/darken.png", 0},      // grey and alpha PNG
        {"usr/share/games/chromium-bsu/png/cursor.png", 0},      // 1-bit palette, alpha
        {"usr/share/games/chromium-bsu/png/enemy00.png", 0},     // RGBA PNG
        {"usr/share/games/chromium-bsu/png/chrome.jpg", 2},      // JPEG
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file;
        ASSERT_TRUE(os::ReadFile(Content(c.path), file)) << c.path;
        picture::Bitmap ours;
        ASSERT_TRUE(picture::Decode(file, ours)) << c.path;
        const std::vector<uint8_t> theirs =
            Output("/usr/bin/convert '" + Content(c.path) + "' -depth 8 rgba:-");
        ASSERT_EQ(theirs.size(), ours.pixels.size() * 4) << c.path;
        int worst = 0;
        for (size_t i = 0; i < ours.pixels.size(); ++i) {
            const uint32_t p = ours.pixels[i];
            const int channels[4] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255),
                                     int(p >> 24)};
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(channels[k] - int(theirs[i * 4 + k])));
        }
        EXPECT_LE(worst, c.tolerance) << c.path;
    }
}

// The engine's samples: 8 and 16-bit PCM as stored, anything else converted to 16 bits.
bool EngineSamples(const std::string& path, audio::WaveFormat& format, std::vector<uint8_t>& out) {
    audio::WaveData w;
    if (audio::ReadWaveFile(path, w) != audio::WaveError::kNone) return false;
    format = w.format;
    out = w.data;
    if (!audio::NeedsConversion(w.format)) {
        out.resize(out.size() - out.size() % w.format.blockAlign);
        return true;
    }
    return audio::ConvertToPcm(w.format, w.data.data(), w.data.size(), format, out, w.frames) ==
           audio::ConvertError::kNone;
}

TEST_F(RealFiles, SoundsDecodeAsSoxDecodesThem) {
    const std::string folder =
        ::testing::TempDir() + "nerik_crosscheck_" + std::to_string(getpid());
    fs::create_directories(folder);
    const std::string source = Content("usr/share/games/chromium-bsu/wav/exploBig.wav");
    std::vector<std::string> files = {
        Content("usr/share/games/icebreaker/moo.wav"),  // 8-bit unsigned
        source,                                         // 16-bit
        Content("usr/share/games/chromium-bsu/wav/power.wav"),
    };
    // The same real sound in every format the engine converts, written by sox.
    const struct {
        const char* name;
        const char* options;
    } encodings[] = {
        {"ima.wav", "-e ima-adpcm"},
        {"msadpcm.wav", "-e ms-adpcm"},
        {"ulaw.wav", "-e u-law"},
        {"alaw.wav", "-e a-law"},
        {"gsm.wav", "-r 8000 -c 1 -e gsm-full-rate"},
        {"float.wav", "-e floating-point -b 32"},
        {"pcm24.wav", "-b 24"},
    };
    for (const auto& e : encodings) {
        files.push_back(folder + "/" + e.name);
        ASSERT_EQ(std::system(
                      ("sox -D '" + source + "' " + e.options + " '" + files.back() + "'").c_str()),
                  0)
            << e.name;
    }
    for (const std::string& path : files) {
        audio::WaveFormat format;
        std::vector<uint8_t> ours;
        ASSERT_TRUE(EngineSamples(path, format, ours)) << path;
        const std::string as = format.bitsPerSample == 8 ? "-e unsigned -b 8" : "-e signed -b 16";
        std::vector<uint8_t> theirs = Output("sox -D '" + path + "' -t raw " + as + " -");
        ASSERT_FALSE(theirs.empty()) << path;
        // sox decodes the whole last block of a block codec, past the fact chunk's count.
        ASSERT_LE(ours.size(), theirs.size()) << path;
        EXPECT_GE(ours.size() + 2048 * format.blockAlign, theirs.size()) << path;
        theirs.resize(ours.size());
        EXPECT_TRUE(ours == theirs) << path;
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace nk
