/*
 * Drives the music module through its fixture: tracks are loaded into numbered slots, Play mixes
 * one sync's worth of audio and then runs the module's update, and each test checks slot queries,
 * the media graph's state, position, rate and volume, and the peak levels of the rendered sound.
 * Error cases are read back with TakeError. The CD functions are checked as a machine with no
 * drive, along with the command-string parser and the update entry that module wiring fills in.
 */
#include "engine/platform/audio/testing.h"
#include "tests/music/music_fixture.h"
#include "tests/support/not_files.h"

namespace nk::testing {
namespace {

using Music = MusicModule;

TEST_F(Music, LoopingTrackRestartsAtItsEndWithoutGaps) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    const double length = GraphOf(1).Duration();
    ASSERT_GT(length, 0.4);
    LoopMusic(1);
    // 3.6 lengths of a track longer than 0.4 s cross the seam three times.
    auto out = Play(3.6 * length);
    EXPECT_EQ(MusicPlaying(1), 1);
    EXPECT_EQ(MusicLooping(1), 1);
    // The tune never falls silent: every 20 ms holds sound, seams included.
    const size_t window = kRate / 50;
    for (size_t at = 0; at + window < out.size() / 2; at += window)
        ASSERT_GT(Peak(out, at, at + window), 0.1f) << "silent at " << double(at) / kRate << " s";
    // The position stays inside the track, so it was rewound at each end.
    EXPECT_LT(GraphOf(1).Position(), length);
}

TEST_F(Music, TrackThatDoesNotLoopStopsPlayingAfterItsEnd) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    PlayMusic(1);
    const double length = GraphOf(1).Duration();
    auto out = Play(length * 0.5);
    EXPECT_EQ(MusicPlaying(1), 1);
    // Half the track was played before; the other half plus 0.2 s ends it before this render
    // stops.
    out = Play(length * 0.5 + 0.2);
    EXPECT_EQ(MusicPlaying(1), 0);
    // Starts kRate / 20 frames, that is 50 ms, before the end of the rendered sound.
    EXPECT_EQ(Peak(out, out.size() / 2 - kRate / 20), 0.0f);  // silent after the end
    // Playing again does not rewind: it ends at once.
    PlayMusic(1);
    Play(0.05);
    EXPECT_EQ(MusicPlaying(1), 0);
    // Stopping rewinds, so it plays from the start again.
    StopMusic(1);
    PlayMusic(1);
    out = Play(0.2);
    EXPECT_GT(Peak(out), 0.3f);
    EXPECT_EQ(MusicPlaying(1), 1);
}

TEST_F(Music, VolumeFollowsQuarterDecibelSteps) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    struct Case {
        int volume;
        int32_t hundredths;
    } cases[] = {{100, 0}, {10, -2250}, {0, -10000}, {-5, -10000}, {1, -2475}};
    for (const Case& c : cases) {
        SetMusicVolume(1, c.volume);
        EXPECT_EQ(MusicVolume(1), c.volume);
        EXPECT_EQ(GraphOf(1).Volume(), c.hundredths) << c.volume;
    }
    SetMusicVolume(1, 150);  // above full level: stored, the graph keeps its level
    EXPECT_EQ(MusicVolume(1), 150);
    // The graph still holds -2475 from the earlier setting of 1.
    EXPECT_EQ(GraphOf(1).Volume(), -2475);

    SetMusicVolume(1, 100);
    PlayMusic(1);
    // The first 100 ms are left out of the peak.
    const float full = Peak(Play(0.3), kRate / 10);
    StopMusic(1);
    SetMusicVolume(1, 10);
    PlayMusic(1);
    const float quiet = Peak(Play(0.3), kRate / 10);
    // An amplitude ratio is ten to the power of the decibels over 20, so -2250 hundredths gives
    // 10^-1.125, about 0.075.
    EXPECT_NEAR(quiet / full, std::pow(10.0, -2250 / 2000.0), 0.01);
}

TEST_F(Music, SpeedHalvesTheRateAndStartsAStoppedTrack) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    EXPECT_EQ(GraphOf(1).State(), media::GraphState::kStopped);
    SetMusicSpeed(1, 50);
    EXPECT_EQ(MusicSpeed(1), 50);
    EXPECT_EQ(GraphOf(1).State(), media::GraphState::kRunning);
    EXPECT_DOUBLE_EQ(GraphOf(1).Rate(), 0.5);
    Play(0.2);
    // Half rate over 0.2 s of mixing advances the position by about 0.1 s.
    EXPECT_NEAR(GraphOf(1).Position(), 0.1, 0.02);
    SetMusicSpeed(1, -1);
    // A negative speed sets code 3506 and leaves the speed at 50.
    EXPECT_EQ(TakeError(), 3506);
    EXPECT_EQ(MusicSpeed(1), 50);
}

TEST_F(Music, UpdateSkipsPausedTracksAndHandlesTheOthers) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    LoadMusic(Fixture("loop.mp3").c_str(), 2);
    LoopMusic(1);
    PlayMusic(2);
    std::vector<float> part(kRate * 2);
    // One second is mixed with no update in between.
    audio::Render(part.data(), kRate);  // both reach their end with no update between
    PauseMusic(1);
    EXPECT_EQ(MusicPlaying(1), 0);
    EXPECT_EQ(MusicPaused(1), 1);
    Update();
    // Track 2 comes after the paused track and is still handled by this update, so it stops.
    EXPECT_EQ(MusicPlaying(2), 0);  // behind the paused track, still handled
    long code = 0;
    EXPECT_FALSE(
        GraphOf(1).GetEvent(code, 0));  // the looping graph went on from the start by itself
    EXPECT_GT(GraphOf(1).Position(), 0.0);

    ResumeMusic(1);
    EXPECT_EQ(MusicPlaying(1), 1);
    EXPECT_EQ(MusicPaused(1), 0);
    auto out = Play(0.1);
    EXPECT_GT(Peak(out), 0.3f);
}

TEST_F(Music, LoopSetAfterTheEndRewindsOnTheEvent) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    PlayMusic(1);
    std::vector<float> part(kRate * 2);
    audio::Render(part.data(), kRate);            // ended, event queued
    // Sets the flag directly, so the end event is already queued when looping is first seen.
    music::State().bank.Find(1)->looping = true;  // as if looping had been asked meanwhile
    Update();
    EXPECT_EQ(MusicPlaying(1), 1);
    // Update rewound the track to its start on the queued event.
    EXPECT_LT(GraphOf(1).Position(), 0.01);
    EXPECT_GT(Peak(Play(0.1)), 0.3f);
}

TEST_F(Music, ValidationCodes) {
    LoadMusic(Fixture("loop.mp3").c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    struct Case {
        const char* what;
        void (*run)();
        int code;
    } cases[] = {
        {"taken", [] { LoadMusic(NERIK_TEST_DATA "/sound/loop.mp3", 1); }, 3503},
        {"not audio", [] { LoadMusic(NERIK_SOURCE_DIR "/CMakeLists.txt", 2); }, 3502},
        {"no file", [] { LoadMusic("no-such.mp3", 2); }, 3502},
        {"empty name", [] { LoadMusic("", 2); }, 3502},
        {"range", [] { LoadMusic(NERIK_TEST_DATA "/sound/loop.mp3", 0); }, 3501},
        {"range high", [] { PlayMusic(22000001); }, 3501},
        {"missing", [] { PlayMusic(2); }, 3504},
        {"missing query", [] { MusicVolume(2); }, 3504},
        {"exist range", [] { MusicExist(-1); }, 3501},
        {"cd track", [] { LoadCDMusic(0, 3); }, 3508},
        {"cd taken", [] { LoadCDMusic(1, 1); }, 3503},
        {"delete missing", [] { DeleteMusic(9); }, 3504},
    };
    // Ranges 0 and 22000001 give 3501, an empty slot 3504, a taken slot 3503, a file that cannot
    // be loaded 3502, and CD track 0 gives 3508.
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(TakeError(), c.code) << c.what;
    }
    EXPECT_EQ(MusicExist(1), 1);
    EXPECT_EQ(MusicExist(2), 0);
    DeleteMusic(1);
    EXPECT_EQ(MusicExist(1), 0);
}

TEST_F(Music, WhatIsNotAFileIsRefusedWithTheLoadCode) {
    for (const std::string& name : ::NotFiles()) {
        // Each name is refused with the load code and leaves slot 2 empty.
        LoadMusic(name.c_str(), 2);
        EXPECT_EQ(TakeError(), 3502) << name;
        EXPECT_EQ(MusicExist(2), 0);
    }
}

TEST_F(Music, CDTracksAnswerAsAMachineWithNoDrive) {
    LoadCDMusic(3, 1);
    ASSERT_EQ(TakeError(), 0);
    // A CD track reports volume and speed 0, and the drive lists no tracks.
    EXPECT_EQ(MusicVolume(1), 0);
    EXPECT_EQ(MusicSpeed(1), 0);
    EXPECT_EQ(CDTrackCount(), 0);
    LoopMusic(1);
    EXPECT_EQ(MusicPlaying(1), 1);
    Update();  // the drive reports "stopped": a looping track is played again
    EXPECT_EQ(MusicPlaying(1), 1);
    PlayMusic(1);
    // Once PlayMusic has run, the track no longer loops, so this update ends it.
    Update();
    EXPECT_EQ(MusicPlaying(1), 0);
    SetMusicVolume(1, 40);
    // The volume is stored even with no drive to apply it.
    EXPECT_EQ(MusicVolume(1), 40);
    SetMusicSpeed(1, 50);  // no rate on a CD: a message, no code
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(MusicSpeed(1), 0);
}

TEST(CDAudio, CommandStrings) {
    char reply[16];
    struct Case {
        const char* command;
        const char* reply;
    } cases[] = {
        {"status cdaudio number of tracks", "0"},
        {"  Status  CDAudio Mode ", "stopped"},
        {"play cdaudio from 3 to 4", ""},
        {"open cdaudio", ""},
    };
    for (const Case& c : cases) {
        // Commands match regardless of case and extra spaces, and commands with no answer leave an
        // empty reply.
        EXPECT_EQ(media::SendCommandString(c.command, reply, sizeof reply), 0);
        EXPECT_STREQ(reply, c.reply) << c.command;
    }
    char tiny[4];
    // The reply is cut to fit the buffer with its terminator, so four bytes hold "sto".
    media::SendCommandString("status cdaudio mode", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "sto");
    EXPECT_FALSE(media::SetSpeakersVolume(50));
}

TEST(MusicWiring, UpdateIsInItsSlot) {
    // WireModules fills the update entries, the music one among them.
    ASSERT_TRUE(WireModules());
    EXPECT_NE(Entries().update.Music, nullptr);
    EXPECT_NE(Entries().update.Sound, nullptr);
}

}  // namespace
}  // namespace nk::testing

namespace nk::testing {
namespace {

TEST_F(Music, TheGamesTuneLoopsAtLowVolume) {
    LoadMusic(NERIK_SOURCE_DIR "/game/media/MoveIt.mp3", 1);
    ASSERT_EQ(TakeError(), 0);
    SetMusicVolume(1, 10);
    LoopMusic(1);
    // Starts 0.1 s before the end, so 0.3 s of play wraps and ends about 0.2 s into the tune.
    GraphOf(1).SetPosition(GraphOf(1).Duration() - 0.1);
    auto out = Play(0.3);  // across the seam
    EXPECT_EQ(MusicPlaying(1), 1);
    EXPECT_LT(GraphOf(1).Position(), 0.25);
    EXPECT_GT(Peak(out), 0.0f);
    EXPECT_LT(Peak(out), 0.1f);  // −22.5 dB
}

}  // namespace
}  // namespace nk::testing
