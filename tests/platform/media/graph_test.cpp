#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/audio/audio.h"
#include "engine/platform/media/media.h"

namespace nk::media {
namespace {

std::string Fixture(const char* name) { return std::string(NERIK_TEST_DATA) + "/sound/" + name; }

TEST(Graph, DecodesTheFormatsWeShip) {
    ASSERT_TRUE(audio::OpenOfflineDevice(44100));
    const char* files[] = {"loop.mp3", "tone16.wav", "stereo.wav", "ima.wav"};
    for (const char* f : files) {
        std::unique_ptr<Graph> g;
        EXPECT_EQ(Graph::Render(Fixture(f), g), kOk) << f;
        if (g) EXPECT_GT(g->Duration(), 0.04) << f;
    }
    std::unique_ptr<Graph> g;
    EXPECT_EQ(Graph::Render(Fixture("make-fixtures.sh"), g), kCannotRender);
    EXPECT_EQ(Graph::Render(Fixture("none.ogg"), g), kCannotRender);
    audio::CloseDevice();
    EXPECT_EQ(Graph::Render(Fixture("loop.mp3"), g), kNoDevice);
}

// Both tunes last exactly 0.5 s: the delay and padding lame states in its Info frame are
// left out at 8 kHz (MPEG 2.5) as at 22.05 kHz (MPEG 2).
TEST(Graph, Mp3LengthLeavesOutTheEncoderDelayAtEveryRate) {
    ASSERT_TRUE(audio::OpenOfflineDevice(44100));
    for (const char* f : {"tune8k.mp3", "loop.mp3"}) {
        std::unique_ptr<Graph> g;
        ASSERT_EQ(Graph::Render(Fixture(f), g), kOk) << f;
        EXPECT_DOUBLE_EQ(g->Duration(), 0.5) << f;
    }
    audio::CloseDevice();
}

TEST(Graph, SeeksAndReportsTheEnd) {
    ASSERT_TRUE(audio::OpenOfflineDevice(22050));
    std::unique_ptr<Graph> g;
    ASSERT_EQ(Graph::Render(Fixture("loop.mp3"), g), kOk);
    EXPECT_EQ(g->SetPosition(0.25), kOk);
    EXPECT_NEAR(g->Position(), 0.25, 1e-4);
    EXPECT_EQ(g->SetPosition(60), kCannotSeek);
    g->Run();
    std::vector<float> out(2 * 22050);
    audio::Render(out.data(), 22050);
    long code = 0;
    ASSERT_TRUE(g->GetEvent(code, 0));
    EXPECT_EQ(code, kEventComplete);
    EXPECT_FALSE(g->GetEvent(code, 0));
    EXPECT_NEAR(g->Position(), g->Duration(), 0.03);
    EXPECT_EQ(g->SetRate(0), kInvalidParam);
    EXPECT_EQ(g->SetVolume(1), kInvalidParam);
    g.reset();
    audio::CloseDevice();
}

// On a live device (the silent driver in CI) a decode thread feeds the mixer.
TEST(Graph, StreamsFromItsOwnThreadOnALiveDevice) {
    ASSERT_TRUE(audio::OpenDevice());
    std::unique_ptr<Graph> g;
    ASSERT_EQ(Graph::Render(Fixture("loop.mp3"), g), kOk);
    g->SetRate(4);  // a quarter of the wait
    g->Run();
    long code = 0;
    bool ended = false;
    for (int i = 0; i < 40 && !ended; ++i) ended = g->GetEvent(code, 50);
    EXPECT_TRUE(ended);
    EXPECT_EQ(code, kEventComplete);
    g.reset();
    audio::CloseDevice();
}

}  // namespace
}  // namespace nk::media
