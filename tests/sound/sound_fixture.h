// The sound module started on an offline device, with WAV files made to order.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/platform/audio/testing.h"
#include "engine/platform/audio/wave.h"
#include "engine/sound/state.h"
#include "tests/support/audio_module_fixture.h"

namespace nk::testing {

class SoundModule : public AudioModuleTest {
  protected:
    SoundModule() : AudioModuleTest(kModuleSound) {}
    void TearDown() override {
        AudioModuleTest::TearDown();
        for (auto& f : files) std::remove(f.c_str());
    }

    // A 16-bit WAV file in the build folder, named for this process: the suite runs tests
    // side by side, and two of them writing and removing one file fail each other.
    std::string WriteWav(const char* name, const std::vector<int16_t>& samples, int channels = 1,
                         uint32_t rate = kRate) {
        std::string path =
            std::string(NERIK_BINARY_DIR) + "/" + std::to_string(getpid()) + "_" + name;
        audio::WriteWaveFile(path, audio::PcmFormat(rate, 16, uint16_t(channels)),
                             reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2);
        files.push_back(path);
        return path;
    }
    static std::vector<int16_t> Ramp(size_t n) {
        std::vector<int16_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = int16_t(i);
        return v;
    }
    static std::string Fixture(const char* name) {
        return std::string(NERIK_TEST_DATA) + "/sound/" + name;
    }

    static std::vector<float> Render(size_t frames) {
        std::vector<float> out(frames * 2);
        audio::Render(out.data(), frames);
        return out;
    }
    static audio::Buffer& BufferOf(int sound) {
        return sound::State().bank.Find(sound)->buffer->First();
    }
    static uint32_t Cursor(int sound) {
        uint32_t play = 0;
        BufferOf(sound).GetCurrentPosition(&play, nullptr);
        return play;
    }
    static void Update() { Call(Entries().update.Sound); }

    std::vector<std::string> files;
};

}  // namespace nk::testing
