/*
 * Checks the sound module's playback against the offline mixer, mostly with a mono 16-bit ramp
 * whose sample i has the value i. A rendered float of n/32768 therefore names the sample heard,
 * and a byte cursor of 2n gives its position. Tests move time forward by rendering stereo frames
 * and by calling the module's update. The update is where loop windows take effect and where
 * finished or paused sounds lose their playing flag. Positions given to play and loop commands are
 * bytes of sound data, not samples.
 */
#include "engine/platform/audio/testing.h"
#include "tests/sound/sound_fixture.h"

namespace nk::testing {
namespace {

using Playback = SoundModule;

TEST_F(Playback, PlayedSoundIsHeardFromTheBytePosition) {
    LoadSound(WriteWav("ramp.wav", Ramp(2000)).c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    // Byte 400 is sample 200 of the ramp. Output is interleaved stereo, so out[6] is the left
    // channel of frame 3, which is sample 203.
    PlaySound(1, 400);
    auto out = Render(4);
    EXPECT_FLOAT_EQ(out[0], 200 / 32768.0f);
    EXPECT_FLOAT_EQ(out[6], 203 / 32768.0f);
    EXPECT_EQ(SoundPlaying(1), 1);
    // Played again while playing: restarts from the new position.
    PlaySound(1, 1000);
    out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 500 / 32768.0f);
    // A position past the end plays from the start.
    PlaySound(1, 100000);
    // The ramp holds 4000 bytes, so 100000 is past the end. Playing starts from byte 0, and one
    // rendered frame leaves the cursor at 2.
    out = Render(1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(Cursor(1), 2u);
}

TEST_F(Playback, NonLoopingSoundStopsPlayingAtTheUpdateAfterItsEnd) {
    LoadSound(WriteWav("short.wav", Ramp(100)).c_str(), 1);
    PlaySound(1);
    // 100 samples are 200 bytes; 50 frames use 100 of them, so the sound is still going at this
    // update.
    Render(50);
    Update();
    EXPECT_EQ(SoundPlaying(1), 1);
    Render(100);
    EXPECT_EQ(SoundPlaying(1), 1);  // the flag waits for the update
    Update();
    EXPECT_EQ(SoundPlaying(1), 0);
}

TEST_F(Playback, LoopWindowKeepsTheCursorInside) {
    LoadSound(WriteWav("ramp.wav", Ramp(4000)).c_str(), 1);
    LoopSound(1, 1000, 3000);
    EXPECT_EQ(Cursor(1), 0u);
    Update();  // before the start: sent to the start
    EXPECT_EQ(Cursor(1), 1000u);
    for (int i = 0; i < 6; ++i) {
        Render(600);  // 1200 bytes a step: the cursor leaves the window every other step
        Update();
        EXPECT_GE(Cursor(1), 1000u) << i;
        EXPECT_LE(Cursor(1), 3000u) << i;
    }
    EXPECT_EQ(SoundLooping(1), 1);
    EXPECT_EQ(SoundPlaying(1), 1);

    // Full form: starts at the initial position; start form: no end.
    LoopSound(1, 1000, 3000, 2000);
    EXPECT_EQ(Cursor(1), 2000u);
    // From 2000, 1000 frames reach 4000, below the new start, so the update sends the cursor to
    // 6000. Another 1000 frames reach 8000, the end of the ramp's data.
    LoopSound(1, 6000);
    Render(1000);
    Update();
    EXPECT_EQ(Cursor(1), 6000u);
    Render(1000);
    Update();
    EXPECT_EQ(Cursor(1), 8000u);  // no end to pass
}

TEST_F(Playback, PauseAndResumeKeepThePosition) {
    LoadSound(WriteWav("ramp.wav", Ramp(20000)).c_str(), 1);
    PlaySound(1);
    Render(1000);
    PauseSound(1);
    const uint32_t at = Cursor(1);
    // 1000 frames of 2 bytes each.
    EXPECT_EQ(at, 2000u);
    EXPECT_EQ(SoundPaused(1), 1);
    Update();
    EXPECT_EQ(SoundPlaying(1), 0);  // not looping: the update clears it
    Render(500);
    EXPECT_EQ(Cursor(1), at);
    ResumeSound(1);
    EXPECT_EQ(SoundPaused(1), 0);
    EXPECT_EQ(SoundPlaying(1), 1);
    auto out = Render(1);
    // Resuming plays on from byte 2000, which is sample 1000.
    EXPECT_FLOAT_EQ(out[0], 1000 / 32768.0f);

    LoopSound(1);
    Render(100);
    PauseSound(1);
    Update();
    EXPECT_EQ(SoundPlaying(1), 1);  // looping sounds keep the flag
    ResumeSound(1);
    EXPECT_EQ(SoundLooping(1), 1);
    uint32_t status = 0;
    BufferOf(1).GetStatus(&status);
    EXPECT_EQ(status, audio::kStatusPlaying | audio::kStatusLooping);

    // Stopping clears playing, looping and paused together and rewinds the cursor to byte 0.
    StopSound(1);
    EXPECT_EQ(SoundPlaying(1) + SoundLooping(1) + SoundPaused(1), 0);
    EXPECT_EQ(Cursor(1), 0u);
}

TEST_F(Playback, CloneSharesTheDataAndStopsTheSource) {
    LoadSound(WriteWav("ramp.wav", Ramp(2000)).c_str(), 1);
    SetSoundVolume(1, 50);
    LoopSound(1);
    // Sound 2 is made from sound 1. The source's buffer status drops to 0, while volume and
    // looping carry over and both records point at one data copy.
    CloneSound(2, 1);
    ASSERT_EQ(TakeError(), 0);
    uint32_t status = 1;
    BufferOf(1).GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(SoundExist(2), 1);
    EXPECT_EQ(SoundVolume(2), 50);
    EXPECT_EQ(SoundLooping(2), 1);
    EXPECT_EQ(sound::State().bank.Find(2)->buffer->dataCopy,
              sound::State().bank.Find(1)->buffer->dataCopy);
    SetSoundVolume(2, 100);
    // Byte 20 is sample 10. Volume 100 is 0 hundredths of a decibel, so the value comes out
    // unscaled.
    PlaySound(2, 20);
    auto out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 10 / 32768.0f);
    DeleteSound(1);  // the clone keeps playing on its own
    out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 11 / 32768.0f);
}

TEST_F(Playback, LostBufferIsRestoredAndRefilledWhenPlayed) {
    LoadSound(WriteWav("ramp.wav", Ramp(2000)).c_str(), 1);
    // With every buffer lost, playing has to restore the buffer and refill it from the sound's
    // data before sample 50 (byte 100) can be heard.
    audio::LoseAllBuffers();
    PlaySound(1, 100);
    auto out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 50 / 32768.0f);
}

TEST_F(Playback, SettingsReachTheMixer) {
    LoadSound(WriteWav("level.wav", std::vector<int16_t>(20000, 16384)).c_str(), 1);
    struct Case {
        int volume;
        int32_t hundredths;
    } cases[] = {{100, 0}, {50, -4800}, {0, -9600}, {1, -9504}, {75, -2400}};
    for (const Case& c : cases) {
        SetSoundVolume(1, c.volume);
        EXPECT_EQ(SoundVolume(1), c.volume);
        int32_t v = 1;
        BufferOf(1).GetVolume(&v);
        EXPECT_EQ(v, c.hundredths) << c.volume;
    }
    SetSoundVolume(1, 50);
    SetSoundPan(1, -10000);
    LoopSound(1);
    // Sample 16384 is 0.5 of full scale, and −48 dB is a gain of 10^(−48/20) ≈ 0.00398. out[160]
    // is the left channel of frame 80.
    auto out = Render(100);
    EXPECT_NEAR(out[2 * 80], 0.5f * 0.0039810717f, 1e-7);  // −48 dB
    EXPECT_EQ(out[2 * 80 + 1], 0.0f);                      // panned hard left
    EXPECT_EQ(SoundPan(1), -10000);

    SetSoundSpeed(1, 22050);
    EXPECT_EQ(SoundSpeed(1), 22050);
    const uint32_t before = Cursor(1);
    Render(1000);
    EXPECT_EQ(Cursor(1) - before, 1000u);  // half rate: 500 frames of 2 bytes
}

}  // namespace
}  // namespace nk::testing
