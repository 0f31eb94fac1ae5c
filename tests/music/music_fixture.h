// The music module started on an offline device.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/music/state.h"
#include "engine/nerik.h"
#include "engine/platform/audio/audio.h"
#include "engine/platform/audio/testing.h"
#include "tests/support/audio_module_fixture.h"

namespace nk::testing {

class MusicModule : public AudioModuleTest {
  protected:
    static constexpr size_t kFrameOfSync = kRate / 60;  // what the mixer takes between two syncs

    MusicModule() : AudioModuleTest(kModuleMusic) {}

    static std::string Fixture(const char* name) {
        return std::string(NERIK_TEST_DATA) + "/sound/" + name;
    }
    static media::Graph& GraphOf(int n) { return *music::State().bank.Find(n)->graph; }
    static void Update() { Call(Entries().update.Music); }

    // Renders `seconds` of sound the way a program at 60 frames a second
    // hears it: a sync's worth of mixing, then the update.
    static std::vector<float> Play(double seconds) {
        std::vector<float> all;
        std::vector<float> part(kFrameOfSync * 2);
        for (size_t done = 0; done < size_t(seconds * kRate); done += kFrameOfSync) {
            audio::Render(part.data(), kFrameOfSync);
            all.insert(all.end(), part.begin(), part.end());
            Update();
        }
        return all;
    }
    static float Peak(const std::vector<float>& v, size_t fromFrame = 0,
                      size_t toFrame = size_t(-1)) {
        float p = 0;
        for (size_t i = fromFrame; i < v.size() / 2 && i < toFrame; ++i)
            p = std::fmax(p, std::fabs(v[2 * i]));
        return p;
    }
};

}  // namespace nk::testing
