// Recording: SDL's disk driver plays the microphone from a file, so what is recorded is
// known; with no input at all, silence as long as the os clock says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/audio/capture.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/testing.h"

namespace nk {
namespace {

// SDL's driver settings, put back after each test: the process goes on to open devices.
class Capture : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kSettings) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        os::SetTestClock(false);
    }

    // A microphone fed from a file of raw 22050 Hz 16-bit mono samples.
    static std::vector<uint8_t> FeedMicrophone() {
        std::vector<uint8_t> samples(30000);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7 + (i >> 9));
        const std::string file =
            ::testing::TempDir() + "microphone_" + std::to_string(getpid()) + ".raw";
        EXPECT_TRUE(os::WriteFile(file, samples));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        return samples;
    }

    // Waits (in real time: the disk driver reads as fast as it can) for the frames.
    static void WaitFor(const audio::Capture& c, uint32_t frames) {
        for (int i = 0; i < 500 && c.Frames() < frames; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    static constexpr const char* kSettings[] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN",
                                                "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(Capture, RecordsWhatTheDeviceHearsUpToTheDuration) {
    const std::vector<uint8_t> heard = FeedMicrophone();
    EXPECT_EQ(audio::CaptureFormat().samplesPerSecond, 22050u);
    EXPECT_EQ(audio::CaptureFormat().bitsPerSample, 16);
    EXPECT_EQ(audio::CaptureFormat().channels, 1);
    auto capture = audio::Capture::Start(500);  // 11025 frames
    WaitFor(*capture, 11025);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<uint8_t> samples = capture->Stop();
    ASSERT_EQ(samples.size(), 11025u * 2);
    EXPECT_EQ(samples, std::vector<uint8_t>(heard.begin(), heard.begin() + 11025 * 2));
    EXPECT_EQ(capture->Frames(), 11025u);
}

TEST_F(Capture, WithoutAnInputDeviceSilenceLastsWhatTheClockSays) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    os::SetTestClock(true, 1000, 0);
    auto capture = audio::Capture::Start(1000);
    os::AdvanceTestClock(400);
    EXPECT_EQ(capture->Frames(), 8820u);
    os::AdvanceTestClock(100);
    EXPECT_EQ(capture->Stop(), std::vector<uint8_t>(11025 * 2, 0));
    os::AdvanceTestClock(1000);
    EXPECT_EQ(capture->Frames(), 11025u);  // stopped: nothing more
    auto longer = audio::Capture::Start(1000);
    os::AdvanceTestClock(5000);
    EXPECT_EQ(longer->Stop().size(), 22050u * 2);  // never past the duration
}

}  // namespace
}  // namespace nk
