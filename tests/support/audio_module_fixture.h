// A module that plays through the audio layer (sound, music), started on an offline device
// so tests render what a program would hear.
#pragma once
#include "engine/platform/audio/audio.h"
#include "engine/platform/audio/testing.h"
#include "tests/support/module_fixture.h"

namespace nk::testing {

class AudioModuleTest : public ModuleTest {
  protected:
    static constexpr int kRate = 44100;

    explicit AudioModuleTest(int module) : ModuleTest(module) {}
    void SetUp() override {
        ASSERT_TRUE(audio::OpenOfflineDevice(kRate));
        ModuleTest::SetUp();
    }
    void TearDown() override {
        ModuleTest::TearDown();
        audio::CloseDevice();
    }
};

}  // namespace nk::testing
