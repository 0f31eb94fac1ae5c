// Recording into a sound through SDL's disk driver fed a known signal, saving it, and the
// temporary folder the recording goes through: where it is, and that nothing planted in it
// by another user is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/nerik.h"
#include "engine/platform/audio/wave.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/testing.h"
#include "engine/sound/services.h"
#include "engine/sound/state.h"
#include "tests/support/audio_module_fixture.h"

namespace nk {
namespace {

namespace fs = std::filesystem;

class Recording : public testing::AudioModuleTest {
  protected:
    Recording() : AudioModuleTest(kModuleSound) {}

    void SetUp() override {
        for (const char* name : kSettings) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        root = fs::path(::testing::TempDir()) / ("recording_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "temp");
        fs::create_directories(root / "data");
        setenv("TMPDIR", (root / "temp").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        signal = Signal();
        os::WriteFile((root / "microphone.raw").string(), signal);
        Feed((root / "microphone.raw").string());
        AudioModuleTest::SetUp();
    }
    void TearDown() override {
        AudioModuleTest::TearDown();
        os::SetTestClock(false);
        for (const auto& [name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        fs::remove_all(root);
    }

    // The disk driver reads what the microphone hears from this file.
    static void Feed(const std::string& file) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }

    // 22050 Hz 16-bit mono: ALSA's spoken "Front Center" made so by sox when both are
    // there, else a ramp.
    std::vector<uint8_t> Signal() {
        const std::string voice =
            std::string(NERIK_CONTENT_DIR) + "/usr/share/sounds/alsa/Front_Center.wav";
        const std::string raw = (root / "voice.raw").string();
        const std::string command =
            "sox -q '" + voice + "' -r 22050 -c 1 -b 16 -e signed -t raw '" + raw + "' 2>/dev/null";
        std::vector<uint8_t> bytes;
        if (os::CanReadFile(voice.c_str()) && std::system(command.c_str()) == 0 &&
            os::ReadFile(raw, bytes) && bytes.size() >= 44100)
            return bytes;
        bytes.resize(44100);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
        return bytes;
    }

    // Records sound for ms and waits (in real time, the disk driver being quick) until the
    // whole duration is in.
    void RecordWhole(int sound, int ms) {
        RecordSound(sound, ms);
        const uint32_t frames = uint32_t(ms) * 22050 / 1000;
        for (int i = 0;
             i < 500 && sound::State().capture && sound::State().capture->Frames() < frames; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        StopRecordingSound();
    }

    static std::vector<uint8_t> Read(const fs::path& path) {
        std::vector<uint8_t> bytes;
        os::ReadFile(path.string(), bytes);
        return bytes;
    }
    static std::vector<uint8_t> Samples(const fs::path& path) {
        audio::WaveData wave;
        audio::ParseWave(Read(path).data(), Read(path).size(), wave);
        return wave.data;
    }
    static std::vector<uint8_t> SoundBytes(int sound) {
        uint8_t* data = nullptr;
        uint32_t bytes = 0;
        sound::SoundToMemory(sound, nullptr, nullptr, nullptr, &data, &bytes, 1, nullptr);
        std::vector<uint8_t> out(data, data + (data ? bytes : 0));
        sound::SoundToMemory(sound, nullptr, nullptr, nullptr, &data, nullptr, 0, nullptr);
        return out;
    }

    // Settings put back after each test: the process goes on to other tests.
    static constexpr const char* kSettings[] = {
        "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY",
        "TMPDIR",          "XDG_DATA_HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    fs::path root;
    std::vector<uint8_t> signal;
};

TEST_F(Recording, TheFedSignalIsRecordedAndSavedAsTheTemporaryFile) {
    RecordWhole(7, 500);
    ASSERT_EQ(TakeError(), 0);
    ASSERT_EQ(SoundExist(7), 1);
    const std::vector<uint8_t> heard = SoundBytes(7);
    ASSERT_EQ(heard.size(), 11025u * 2);
    EXPECT_EQ(heard, std::vector<uint8_t>(signal.begin(), signal.begin() + 11025 * 2));

    const fs::path saved = root / "saved.wav";
    SaveSound(saved.c_str(), 7);
    EXPECT_EQ(TakeError(), 0);
    const fs::path temporary = root / "temp" / "nrkdata" / "tempfile7.wav";
    EXPECT_EQ(Read(saved), Read(temporary));
    EXPECT_EQ(Samples(saved), heard);
    audio::WaveData wave;
    ASSERT_EQ(audio::ReadWaveFile(saved.string(), wave), audio::WaveError::kNone);
    EXPECT_EQ(wave.format.samplesPerSecond, 22050u);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(fs::status(root / "temp" / "nrkdata").permissions() & fs::perms::all,
              fs::perms::owner_all);

    // Saved again over the copy, and onto the temporary file itself, which stays whole.
    SaveSound(saved.c_str(), 7);
    SaveSound(temporary.c_str(), 7);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Samples(temporary), heard);
    EXPECT_EQ(Read(saved), Read(temporary));
}

TEST_F(Recording, OnlyRecordingsWhoseFileIsThereAreSaved) {
    const fs::path wav = root / "loaded.wav";
    audio::WriteWaveFile(wav.string(), audio::PcmFormat(22050, 16, 1), signal.data(), 4000);
    LoadSound(wav.c_str(), 3);
    SaveSound((root / "copy.wav").c_str(), 3);
    EXPECT_EQ(TakeError(), 3008);
    SaveSound((root / "copy.wav").c_str(), 4);
    EXPECT_EQ(TakeError(), 3004);
    SaveSound((root / "copy.wav").c_str(), 0);
    EXPECT_EQ(TakeError(), 3001);

    RecordWhole(7, 100);
    fs::remove(root / "temp" / "nrkdata" / "tempfile7.wav");
    SaveSound((root / "copy.wav").c_str(), 7);
    EXPECT_EQ(TakeError(), 3008);
    EXPECT_FALSE(fs::exists(root / "copy.wav"));
    EXPECT_EQ(sound::State().bank.Find(7)->recorded, false);
}

TEST_F(Recording, ASecondRecordingReplacesTheFirst) {
    RecordSound(7, 10000);
    RecordWhole(8, 100);
    EXPECT_EQ(SoundExist(7), 0);
    EXPECT_EQ(SoundExist(8), 1);
    EXPECT_EQ(SoundBytes(8).size(), 2205u * 2);
    StopRecordingSound();  // nothing is recording now
    EXPECT_EQ(SoundExist(8), 1);
    EXPECT_EQ(TakeError(), 0);
}

// With the program running in the temporary path, the recording goes under the system
// folder, and the current folder is left where it was.
TEST_F(Recording, TheFallbackFolderWhenRunningInTheTemporaryPath) {
    const fs::path before = fs::current_path();
    fs::current_path(root / "temp");
    RecordWhole(7, 100);
    EXPECT_EQ(fs::current_path(), root / "temp");
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(root / "data" / "nerik" / "temp" / "nrkdata" / "tempfile7.wav"));
    EXPECT_FALSE(fs::exists(root / "temp" / "nrkdata"));
    EXPECT_EQ(SoundExist(7), 1);
}

// Without any input the recording is silence for as long as the clock says.
TEST_F(Recording, NoInputDeviceRecordsSilenceOnTheClock) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    os::SetTestClock(true, 5000, 0);
    RecordSound(7, 1000);
    os::AdvanceTestClock(400);
    StopRecordingSound();
    EXPECT_EQ(SoundBytes(7), std::vector<uint8_t>(8820 * 2, 0));
    RecordSound(7, 1000);
    os::AdvanceTestClock(5000);
    StopRecordingSound();
    EXPECT_EQ(SoundBytes(7).size(), 22050u * 2);
    // Stopped at once: nothing was heard, so there is no sound.
    RecordSound(7, 1000);
    StopRecordingSound();
    EXPECT_EQ(TakeError(), 3002);
    EXPECT_EQ(SoundExist(7), 0);
}

// Links planted in the shared temporary path are not followed.
TEST_F(Recording, PlantedLinksAreNotFollowed) {
    // The folder itself a link to somewhere else: nothing is written there.
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "temp" / "nrkdata");
    RecordWhole(7, 100);
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    EXPECT_EQ(SoundExist(7), 0);

    // The file a link to someone's file: the link is replaced, the file left alone.
    fs::remove(root / "temp" / "nrkdata");
    fs::create_directory(root / "temp" / "nrkdata", root / "temp");
    fs::permissions(root / "temp" / "nrkdata", fs::perms::owner_all);
    os::WriteFile((root / "victim").string(), std::vector<uint8_t>{1, 2, 3});
    fs::create_symlink(root / "victim", root / "temp" / "nrkdata" / "tempfile7.wav");
    RecordWhole(7, 100);
    EXPECT_EQ(SoundExist(7), 1);
    EXPECT_EQ(Read(root / "victim"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::is_symlink(root / "temp" / "nrkdata" / "tempfile7.wav"));

    // A folder of that name that another user owns is not used.
    if (geteuid() == 0) {
        ASSERT_EQ(chown((root / "temp" / "nrkdata").c_str(), 65534, 65534), 0);
        RecordWhole(7, 100);
        EXPECT_EQ(SoundExist(7), 0);
    }
}

}  // namespace
}  // namespace nk
