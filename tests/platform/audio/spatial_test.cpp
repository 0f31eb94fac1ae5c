/*
 * Tests for 3D placement of buffers and for streams on the offline device. OfflineDevice puts the
 * listener at the origin facing +z with +y up and rolloff 1. Make3D gives a looping half-scale
 * buffer with 3D control. ExpectGains renders and checks both ears against 0.5 times the expected
 * gains. Stream tests feed a ConstantSource and check its level, how many frames it was asked for,
 * and the behaviour on starving and pausing.
 */
#include "tests/platform/audio/offline.h"

namespace nk::audio::testing {
namespace {

using SpatialTest = OfflineDevice;

std::unique_ptr<Buffer> Make3D() {
    // The caps omit kCapsPan, and placement comes from the 3D side.
    auto b = MakeBuffer(Constant(1000, 16384), 1, kRate, kCaps3D | kCapsVolume | kCapsFrequency);
    b->Play(kStatusLooping);
    return b;
}

void ExpectGains(float left, float right, const char* what) {
    // Frame 100 of a 200-frame render is read rather than frame 0, so that a gain change has
    // settled.
    auto out = RenderFrames(200);
    EXPECT_NEAR(out[2 * 100], 0.5f * left, 1e-5) << what;
    EXPECT_NEAR(out[2 * 100 + 1], 0.5f * right, 1e-5) << what;
}

TEST_F(SpatialTest, DistanceAttenuatesAndDirectionPans) {
    auto b = Make3D();
    Buffer3D* s = b->Get3D();
    ASSERT_NE(s, nullptr);
    s->SetPosition(0, 0, 0.5f, kImmediate);
    ExpectGains(1, 1, "inside the minimum distance");
    s->SetPosition(0, 0, 4, kImmediate);
    // Gain falls as 1/distance: 4 units give a quarter, and anything within 1 stays at full gain.
    ExpectGains(0.25f, 0.25f, "ahead at 4");
    s->SetPosition(4, 0, 0, kImmediate);
    // For a source on the right, the left ear gets 0.3 of the distance gain.
    ExpectGains(0.25f * 0.3f, 0.25f, "right at 4");
    s->SetPosition(-4, 0, 0, kImmediate);
    ExpectGains(0.25f, 0.25f * 0.3f, "left at 4");
    s->SetMaxDistance(2, kImmediate);
    s->SetPosition(0, 0, 4, kImmediate);
    // A maximum distance of 2 holds the attenuation at 1/2 for any farther source.
    ExpectGains(0.5f, 0.5f, "held at the maximum distance");
    ListenerSetRolloffFactor(0, kImmediate);
    // With rolloff 0 the distance has no effect at all.
    ExpectGains(1, 1, "no rolloff");
}

TEST_F(SpatialTest, ListenerOrientationTurnsTheSides) {
    auto b = Make3D();
    b->Get3D()->SetPosition(4, 0, 0, kImmediate);
    ListenerSetOrientation({1, 0, 0}, {0, 1, 0}, kImmediate);  // facing the source
    ExpectGains(0.25f, 0.25f, "facing");
    ListenerSetOrientation({0, 0, -1}, {0, 1, 0},
                           kImmediate);  // turned round: the source is on the left
    ExpectGains(0.25f, 0.25f * 0.3f, "turned");
    // An up vector parallel to the front vector is refused.
    EXPECT_EQ(ListenerSetOrientation({0, 1, 0}, {0, 2, 0}, kImmediate), kInvalidParam);
}

TEST_F(SpatialTest, DeferredSettingsWaitForTheCommit) {
    auto b = Make3D();
    Buffer3D* s = b->Get3D();
    s->SetPosition(0, 0, 2, kImmediate);
    s->SetPosition(0, 0, 8, kDeferred);
    ListenerSetPosition(0, 0, 4, kDeferred);
    // Deferred changes are not applied yet, so the distance is still 2 and the gain 1/2.
    ExpectGains(0.5f, 0.5f, "before the commit");
    Params3D p;
    s->GetAllParameters(p);
    EXPECT_EQ(p.position.z, 2.0f);
    CommitDeferredSettings();
    // After the commit the source is at 8 and the listener at 4: a distance of 4 and a gain of
    // 0.25.
    ExpectGains(0.25f, 0.25f, "after the commit");
    EXPECT_EQ(ListenerGetAll().position.z, 4.0f);
}

TEST_F(SpatialTest, DuplicatesHaveTheirOwn3DSide) {
    auto a = Make3D();
    a->Get3D()->SetPosition(0, 0, 4, kImmediate);
    std::unique_ptr<Buffer> b;
    ASSERT_EQ(a->Duplicate(b), kOk);
    ASSERT_NE(b->Get3D(), nullptr);
    Params3D p;
    b->Get3D()->GetAllParameters(p);
    // The duplicate starts with a copy of the 3D settings, but a change to it leaves the original
    // at 4.
    EXPECT_EQ(p.position.z, 4.0f);
    b->Get3D()->SetPosition(0, 0, 1, kImmediate);
    a->Get3D()->GetAllParameters(p);
    EXPECT_EQ(p.position.z, 4.0f);
}

// A source of a constant level that counts what it gave.
struct ConstantSource : StreamSource {
    float level = 0.25f;
    size_t given = 0, limit = size_t(-1);
    size_t Read(float* stereo, size_t frames) override {
        // Gives at most `limit` frames in total, then returns 0 to starve the stream.
        size_t n = std::min(frames, limit - given);
        for (size_t i = 0; i < 2 * n; ++i) stereo[i] = level;
        given += n;
        return n;
    }
};

using StreamTest = OfflineDevice;

TEST_F(StreamTest, PlaysItsSourceAtVolumeAndRate) {
    ConstantSource src;
    std::unique_ptr<Stream> s;
    ASSERT_EQ(Stream::Create(22050, &src, s), kOk);
    auto out = RenderFrames(100);
    EXPECT_EQ(Peak(out, 0), 0.0f);  // not started
    s->Start();
    out = RenderFrames(4410);
    EXPECT_NEAR(out[2 * 4000], 0.25f, 1e-6);
    // 4410 device frames at a source rate of 22050 need about 2205 source frames.
    EXPECT_NEAR(double(src.given), 2205, 300);  // half the device rate, plus read-ahead
    size_t before = src.given;
    s->SetRate(0.5);
    RenderFrames(44100);
    // Rate 0.5 halves the consumption again: 44100 device frames take about 11025 source frames.
    EXPECT_NEAR(double(src.given - before), 11025, 300);
    s->SetVolume(-2000);
    out = RenderFrames(200);
    // -2000 is a gain of 0.1, so 0.25 becomes 0.025.
    EXPECT_NEAR(out[2 * 100 + 1], 0.025f, 1e-6);
    EXPECT_EQ(s->SetRate(0), kInvalidParam);
    EXPECT_EQ(s->SetVolume(10), kInvalidParam);
}

TEST_F(StreamTest, StarvedSourceGivesSilenceAndPauseHolds) {
    ConstantSource src;
    src.limit = 1000;
    std::unique_ptr<Stream> s;
    ASSERT_EQ(Stream::Create(kRate, &src, s), kOk);
    s->Start();
    auto out = RenderFrames(2000);
    EXPECT_GT(Peak(out, 0, 0, 990), 0.24f);
    // After the source's 1000 frames run out the output is silent; the gap up to frame 1010 allows
    // for where the change lands.
    EXPECT_EQ(Peak(out, 0, 1010), 0.0f);
    s->Pause();
    src.limit = size_t(-1);
    out = RenderFrames(100);
    EXPECT_EQ(Peak(out, 0), 0.0f);
    // Even with the source refilled, a paused stream stays silent and not running.
    EXPECT_FALSE(s->Running());
}

}  // namespace
}  // namespace nk::audio::testing
