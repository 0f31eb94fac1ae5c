/*
 * Exercises the sound module's commands against the test audio backend. It covers argument
 * validation codes, WAV files in several encodings loaded as 16-bit PCM, 3D sounds that need mono
 * data, and positions and listener settings, which reach the device only after two Update calls.
 * Commands is the SoundModule fixture, with WriteWav, Ramp, Fixture and Render for building and
 * playing sounds. The plain test wires the modules without starting the device and checks that
 * commands then do nothing.
 */
#include "engine/platform/audio/testing.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/not_files.h"

namespace nk::testing {
namespace {

using Commands = SoundModule;

TEST_F(Commands, ValidationCodes) {
    // Sound 1 exists so that value checks can be reached; each case runs on its own and the code
    // TakeError returns is compared.
    LoadSound(WriteWav("one.wav", Ramp(100)).c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    struct Case {
        const char* what;
        void (*run)();
        int code;
    } cases[] = {
        {"number 0", [] { PlaySound(0); }, 3001},
        {"number too large", [] { StopSound(22000001); }, 3001},
        {"missing", [] { PlaySound(2); }, 3004},
        {"position", [] { PlaySound(1, 22000001); }, 3000},
        {"pan high", [] { SetSoundPan(1, 10001); }, 3007},
        {"pan low", [] { SetSoundPan(1, -10001); }, 3007},
        {"speed low", [] { SetSoundSpeed(1, 99); }, 3006},
        {"speed high", [] { SetSoundSpeed(1, 100001); }, 3006},
        {"volume high", [] { SetSoundVolume(1, 101); }, 3005},
        {"volume low", [] { SetSoundVolume(1, -1); }, 3005},
        {"pan of missing", [] { SetSoundPan(2, 10001); }, 3004},
        {"clone of missing", [] { CloneSound(3, 2); }, 3004},
        {"clone onto taken", [] { CloneSound(1, 1); }, 3003},
        {"clone range", [] { CloneSound(0, 1); }, 3001},
        {"delete missing", [] { DeleteSound(5); }, 3004},
        {"query of missing", [] { SoundPlaying(5); }, 3004},
        {"exist out of range", [] { SoundExist(-3); }, 3001},
        {"empty name", [] { LoadSound("", 4); }, 3002},
        {"ogg", [] { LoadSound("music.OGG", 4); }, 3002},
        {"no file", [] { LoadSound("no-such-file.wav", 4); }, 3002},
        {"not a wave", [] { LoadSound(NERIK_TEST_DATA "/sound/loop.mp3", 4); }, 3002},
        {"retired", [] { RetiredSoundCommand(); }, 116},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(TakeError(), c.code) << c.what;
    }
    EXPECT_EQ(SoundExist(4), 0);  // failed loads leave the number free
    EXPECT_EQ(SoundPan(1), 0);    // nothing changed by the refused pans
    // The speed still equals the rate the file was written with.
    EXPECT_EQ(SoundSpeed(1), kRate);
}

TEST_F(Commands, WhatIsNotAFileIsRefusedWithTheLoadCode) {
    for (const std::string& name : ::NotFiles()) {
        LoadSound(name.c_str(), 4);
        EXPECT_EQ(TakeError(), 3002) << name;
        EXPECT_EQ(SoundExist(4), 0);
    }
}

TEST_F(Commands, LoadOnATakenNumberKeepsTheOldSound) {
    LoadSound(WriteWav("one.wav", Ramp(100)).c_str(), 1);
    LoadSound(WriteWav("two.wav", Ramp(300)).c_str(), 1);
    EXPECT_EQ(TakeError(), 3003);
    // The failed second load keeps the first file's 200-byte buffer. The test also expects
    // progressCode 15001, while a 3D load gives 15031.
    EXPECT_EQ(sound::State().bank.Find(1)->buffer->bufferSize, 200u);
    EXPECT_EQ(GetCoreData()->progressCode, 15001);
}

TEST_F(Commands, ThreeDimensionalLoadNeedsMono) {
    // WriteWav's extra argument makes the file stereo. The 3D load refuses it with 3002 and leaves
    // the number free, while a plain load on number 2 takes it.
    Load3DSound(WriteWav("stereo.wav", Ramp(200), 2).c_str(), 1);
    EXPECT_EQ(TakeError(), 3002);
    EXPECT_EQ(SoundExist(1), 0);
    Load3DSound(WriteWav("mono.wav", Ramp(200)).c_str(), 1);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(SoundType(1), 1);
    EXPECT_EQ(GetCoreData()->progressCode, 15031);
    EXPECT_NE(sound::State().bank.Find(1)->interface3D, nullptr);
    LoadSound(WriteWav("stereo.wav", Ramp(200), 2).c_str(), 2);
    EXPECT_EQ(SoundType(2), 0);
}

TEST_F(Commands, CompressedFilesLoadAsPcm) {
    const char* files[] = {"ima.wav", "ulaw.wav",    "alaw.wav",    "msadpcm.wav", "gsm.wav",
                           "mp3.wav", "float32.wav", "float64.wav", "pcm24.wav",   "pcm32.wav"};
    int n = 1;
    for (const char* f : files) {
        LoadSound(Fixture(f).c_str(), n);
        ASSERT_EQ(TakeError(), 0) << f;
        // Each fixture loads into its own number, and every one must come out as 16-bit PCM whose
        // kept copy matches the buffer size.
        const sound::SoundBuffers& s = *sound::State().bank.Find(n)->buffer;
        EXPECT_EQ(s.format.tag, audio::kFormatPcm) << f;
        EXPECT_EQ(s.format.bitsPerSample, 16) << f;
        EXPECT_GT(s.bufferSize, 1000u) << f;
        EXPECT_EQ(s.dataCopy->size(), s.bufferSize) << f;
        int peak = 0;  // the tone is at half scale, never silence
        // Samples are rebuilt from byte pairs, low byte first.
        for (size_t i = 0; i + 1 < s.dataCopy->size(); i += 2)
            peak = std::max(peak, std::abs(int16_t((*s.dataCopy)[i] | (*s.dataCopy)[i + 1] << 8)));
        EXPECT_GT(peak, 12000) << f;
        ++n;
    }
    // Sound 1, the first file, reports a speed of 8000.
    EXPECT_EQ(SoundSpeed(1), 8000);
}

TEST_F(Commands, FailedConversionSaysSoOnStandardOutput) {
    // IMA ADPCM without its codec bytes cannot be decoded.
    std::vector<uint8_t> bytes(400, 0x33);
    // A WAV with format tag 0x11, a 256-byte block and 400 filler bytes.
    audio::WaveFormat f = audio::PcmFormat(8000, 4, 1);
    f.tag = 0x11;
    f.blockAlign = 256;
    auto img = audio::WaveImage(f, bytes.data(), bytes.size());
    std::string path = std::string(NERIK_BINARY_DIR) + "/broken-ima.wav";
    files.push_back(path);
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(img.data(), 1, img.size(), out);
    std::fclose(out);
    ::testing::internal::CaptureStdout();
    LoadSound(path.c_str(), 1);
    std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(TakeError(), 3002);
    EXPECT_EQ(said, "acmStreamOpen(): The requested operation cannot be performed!\n");
    EXPECT_EQ(SoundExist(1), 0);
}

TEST_F(Commands, PositionIsSentOnlyPastTheThreshold) {
    Load3DSound(WriteWav("mono.wav", Ramp(200)).c_str(), 1);
    sound::SoundRecord& r = *sound::State().bank.Find(1);
    // PositionSound keeps the given 5 for SoundPositionZ, while GetSoundPositionZ reports it
    // divided by 100. appliedZ only moves once the change is large enough: 5 and 8 are not sent,
    // and 10 is sent as 0.1.
    PositionSound(1, 0, 0, 5);
    EXPECT_FLOAT_EQ(SoundPositionZ(1), 5);
    EXPECT_FLOAT_EQ(GetSoundPositionZ(1), 0.05f);
    EXPECT_EQ(r.appliedZ, 0.0f);
    PositionSound(1, 0, 0, 8);
    EXPECT_EQ(r.appliedZ, 0.0f);
    PositionSound(1, 0, 0, 10);
    EXPECT_FLOAT_EQ(r.appliedZ, 0.1f);
    // The first Update does not reach the 3D interface; the second does.
    Update();
    Update();  // committed on the second update
    audio::Params3D p;
    r.interface3D->GetAllParameters(p);
    EXPECT_FLOAT_EQ(p.position.z, 0.1f);

    LoadSound(WriteWav("plain.wav", Ramp(200)).c_str(), 2);
    PositionSound(2, 500, 0, 0);  // plain sounds ignore positions
    EXPECT_EQ(SoundPositionX(2), 0.0f);
    // A missing sound returns 0 and leaves no code.
    EXPECT_EQ(GetSoundPositionX(9), 0.0f);  // shown as a message, no code
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(Commands, ListenerSettingsWaitForEverySecondUpdate) {
    // The listener's z of 400 reaches the device as 4 on the second Update; after one it is still
    // 0.
    PositionListener(100, 200, 400);
    EXPECT_FLOAT_EQ(ListenerPositionZ(), 400);
    Update();
    EXPECT_EQ(audio::ListenerGetAll().position.z, 0.0f);
    Update();
    EXPECT_FLOAT_EQ(audio::ListenerGetAll().position.z, 4.0f);

    // A y rotation of 90 degrees turns the front vector from +z to +x and leaves the top at +y.
    RotateListener(0, 90, 0);
    EXPECT_EQ(ListenerAngleY(), 90.0f);
    Update();
    Update();
    audio::ListenerParams l = audio::ListenerGetAll();
    EXPECT_NEAR(l.front.x, 1, 1e-6);
    EXPECT_NEAR(l.front.z, 0, 1e-6);
    EXPECT_NEAR(l.top.y, 1, 1e-6);

    RotateListener(90, 0, 90);  // z first: top turns to -x, then x leaves it there
    Update();
    Update();
    l = audio::ListenerGetAll();
    EXPECT_NEAR(l.top.x, -1, 1e-6);
    EXPECT_NEAR(l.front.y, -1, 1e-6);

    Load3DSound(WriteWav("mono.wav", Ramp(200)).c_str(), 1);
    // The listener scale is checked on sound 1's 3D parameters after two updates: minDistance 2
    // and maxDistance 6000.
    ScaleListener(2);
    Update();
    Update();
    audio::Params3D p;
    sound::State().bank.Find(1)->interface3D->GetAllParameters(p);
    EXPECT_EQ(p.minDistance, 2.0f);
    EXPECT_EQ(p.maxDistance, 6000.0f);
}

// Modules are wired but the sound device is never started; with the module's error cell pointed at
// a local, a load and an invalid play set no code and create no sound. The update entry is set and
// can be called safely.
TEST(SoundWithoutDevice, CommandsAreIgnoredUntilStarted) {
    ASSERT_TRUE(WireModules());
    int cell = 0;
    Entries().module[kModuleSound].SetErrorHandler(&cell);
    LoadSound("x.wav", 1);
    PlaySound(0);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(SoundExist(1), 0);
    EXPECT_NE(Entries().update.Sound, nullptr);
    Entries().update.Sound();
}

}  // namespace
}  // namespace nk::testing

namespace nk::testing {
namespace {

TEST_F(Commands, TheGamesSoundsLoad) {
    const char* files[] = {"lasergun.wav", "ant-oomf.wav", "ant-ee.wav", "ant-hey.wav",
                           "ant-stop.wav"};
    int n = 1;
    for (const char* f : files) {
        // Each media file of the game loads into its own number, 1 to 5.
        LoadSound((std::string(NERIK_SOURCE_DIR) + "/game/media/" + f).c_str(), n);
        EXPECT_EQ(TakeError(), 0) << f;
        EXPECT_EQ(SoundExist(n++), 1) << f;
    }
    // Sound 1 is played from position 0, and Render's output must reach a peak above 0.05.
    PlaySound(1, 0);
    auto out = Render(4410);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
}

}  // namespace
}  // namespace nk::testing
