/*
 * Tests for the offline mixer's sound buffers: byte positions, volume and pan gains, volume ramps,
 * playback rate, one-shot and looping play, channel formats, duplicates, locking, loss and the
 * checks made at creation. Each test fills buffers through MakeBuffer on the device that
 * OfflineDevice opens. RenderFrames pulls interleaved stereo floats from that device, and the
 * tests compare them with 16-bit source values divided by 32768. Positions are in bytes, and a
 * 16-bit mono frame takes 2 bytes.
 */
#include <cstring>

#include "engine/platform/audio/testing.h"
#include "tests/platform/audio/offline.h"

namespace nk::audio::testing {
namespace {

using BufferTest = OfflineDevice;

// Sample i holds i*10, so a rendered value shows which frame was read; frame 100, for example,
// gives 1000.
std::vector<int16_t> Ramp(size_t n) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(i * 10);
    return v;
}

TEST_F(BufferTest, PlaysFromTheGivenBytePosition) {
    auto b = MakeBuffer(Ramp(1000), 1, kRate);
    // Byte 201 falls inside frame 100 (bytes 200 and 201), so playback starts at sample 1000.
    ASSERT_EQ(b->SetCurrentPosition(201), kOk);  // rounded down to frame 100
    ASSERT_EQ(b->Play(0), kOk);
    auto out = RenderFrames(3);
    // A mono source fills both output channels with the same value.
    EXPECT_FLOAT_EQ(out[0], 1000 / 32768.0f);
    EXPECT_FLOAT_EQ(out[1], 1000 / 32768.0f);
    // out[4] is the left channel of the third frame, frame 102, whose sample is 1020.
    EXPECT_FLOAT_EQ(out[4], 1020 / 32768.0f);
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    // Three frames from byte 200 move the cursor 6 bytes, to 206.
    EXPECT_EQ(play, 206u);
    EXPECT_EQ(b->SetCurrentPosition(2000), kInvalidParam);  // the size itself is past the end
}

TEST_F(BufferTest, VolumeAndPanGains) {
    // Volume and pan are in hundredths of a decibel: -4800 gives 10^(-48/20) ≈ 0.00398, pan 2000
    // cuts the left by 20 dB to 0.1, and volume -2000 with pan -600 gives 0.1 on the left and
    // 0.1×10^(-6/20) ≈ 0.0501 on the right.
    struct Case {
        int32_t volume, pan;
        float left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f},      {-4800, 0, 0.0039810717f, 0.0039810717f},
        {-10000, 0, 0.0f, 0.0f}, {0, -10000, 1.0f, 0.0f},
        {0, 2000, 0.1f, 1.0f},   {-2000, -600, 0.1f, 0.050118723f},
    };
    for (const Case& c : cases) {
        // 16384 is half of full scale, hence 0.5 times each gain.
        auto b = MakeBuffer(Constant(1000, 16384), 1, kRate);
        ASSERT_EQ(b->SetVolume(c.volume), kOk);
        ASSERT_EQ(b->SetPan(c.pan), kOk);
        b->Play(kStatusLooping);
        auto out = RenderFrames(8);
        EXPECT_NEAR(out[0], 0.5f * c.left, 1e-6) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], 0.5f * c.right, 1e-6) << c.volume << " " << c.pan;
    }
    auto b = MakeBuffer(Constant(10, 0), 1, kRate);
    // Volume is accepted only in [-10000, 0], and pan only up to 10000.
    EXPECT_EQ(b->SetVolume(1), kInvalidParam);
    EXPECT_EQ(b->SetVolume(-10001), kInvalidParam);
    EXPECT_EQ(b->SetPan(10001), kInvalidParam);
    // A buffer created without kCapsPan answers kNoControl to any pan change.
    auto noPan = MakeBuffer(Constant(10, 0), 1, kRate, kCapsVolume);
    EXPECT_EQ(noPan->SetPan(0), kNoControl);
}

TEST_F(BufferTest, VolumeChangesRampInsteadOfStepping) {
    auto b = MakeBuffer(Constant(10000, 16384), 1, kRate);
    b->Play(kStatusLooping);
    RenderFrames(16);
    b->SetVolume(-10000);
    auto out = RenderFrames(128);
    for (size_t k = 1; k < 128; ++k)
        EXPECT_LE(std::fabs(out[2 * k] - out[2 * k - 2]), 0.5f / 32) << k;
    EXPECT_EQ(out[2 * 100], 0.0f);
}

TEST_F(BufferTest, FrequencyMovesTheCursorAtItsRate) {
    struct Case {
        uint32_t hz;
        uint32_t bytesAfter1000Frames;
    } cases[] = {{0, 2000}, {kRate / 2, 1000}, {kRate * 2, 4000}, {100, 4}};
    for (const Case& c : cases) {
        auto b = MakeBuffer(Constant(20000, 1), 1, kRate);
        ASSERT_EQ(b->SetFrequency(c.hz), kOk);
        b->Play(0);
        RenderFrames(1000);
        uint32_t play = 0;
        b->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(play, c.bytesAfter1000Frames) << c.hz;
        uint32_t hz = 0;
        b->GetFrequency(&hz);
        EXPECT_EQ(hz, c.hz ? c.hz : uint32_t(kRate));
    }
    auto b = MakeBuffer(Constant(10, 0), 1, kRate);
    // Only rates from 100 to 100000 Hz are accepted.
    EXPECT_EQ(b->SetFrequency(99), kInvalidParam);
    EXPECT_EQ(b->SetFrequency(100001), kInvalidParam);
}

TEST_F(BufferTest, OneShotStopsAtTheEndAndRewinds) {
    auto b = MakeBuffer(Constant(100, 16384), 1, kRate);
    b->Play(0);
    auto out = RenderFrames(150);
    EXPECT_GT(Peak(out, 0, 0, 99), 0.49f);
    EXPECT_EQ(Peak(out, 0, 100), 0.0f);
    uint32_t status = 0, play = 1;
    b->GetStatus(&status);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(status, 0u);
    // When a one-shot play ends, the status is cleared to 0 and the cursor returns to the start.
    EXPECT_EQ(play, 0u);
}

TEST_F(BufferTest, LoopSeamHasNoClickWhenResampled) {
    // A cosine of exactly one period: a loop that wraps to silence would jump by 0.5.
    std::vector<int16_t> wave(100);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = int16_t(16384 * std::cos(2 * M_PI * i / 100.0));
    auto b = MakeBuffer(wave, 1, kRate);
    // At 32000 Hz against the 44100 Hz device, output samples fall between source samples,
    // including across the loop seam.
    b->SetFrequency(32000);
    b->Play(kStatusLooping);
    auto out = RenderFrames(2000);
    float maxStep = 0;
    for (size_t k = 1; k < 2000; ++k)
        maxStep = std::fmax(maxStep, std::fabs(out[2 * k] - out[2 * k - 2]));
    // The steepest step of a 0.5 cosine of period 100, advanced 32000/44100 of a sample per frame,
    // is about 0.5×2π/100×0.726 ≈ 0.023, so a smooth seam stays below 0.03.
    EXPECT_LT(maxStep, 0.03f);
    uint32_t status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, kStatusPlaying | kStatusLooping);
}

TEST_F(BufferTest, StereoAndEightBitSourcesKeepTheirChannels) {
    // Interleaved stereo keeps +16384 on the left and -16384 on the right, giving 0.5 and -0.5.
    auto s = MakeBuffer({16384, -16384, 16384, -16384}, 2, kRate);
    s->Play(kStatusLooping);
    auto out = RenderFrames(2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    s->Stop();

    BufferDesc d;
    d.format = PcmFormat(kRate, 8, 1);
    d.bytes = 4;
    std::unique_ptr<Buffer> b;
    ASSERT_EQ(Buffer::Create(d, b), kOk);
    LockedSpan span;
    ASSERT_EQ(b->Lock(0, 4, span), kOk);
    EXPECT_EQ(span.first[0], 0x80);  // made silent
    // 8-bit samples are unsigned around 0x80, so 192 is +64 of 128, which is 0.5.
    std::memset(span.first, 192, 4);
    b->Unlock(span);
    b->Play(kStatusLooping);
    out = RenderFrames(2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST_F(BufferTest, DuplicatesShareBytesButNotCursors) {
    auto a = MakeBuffer(Constant(100, 0), 1, kRate);
    a->SetVolume(-600);
    std::unique_ptr<Buffer> b;
    ASSERT_EQ(a->Duplicate(b), kOk);
    int32_t v = 0;
    b->GetVolume(&v);
    EXPECT_EQ(v, -600);
    LockedSpan span;
    // A zero size with the last argument true locks the whole buffer; MakeBuffer fills buffers the
    // same way.
    ASSERT_EQ(a->Lock(0, 0, span, true), kOk);
    std::memset(span.first, 0x40, span.firstBytes);
    a->Unlock(span);
    b->SetVolume(0);
    // Byte 100 is frame 50, and two rendered frames move b to 104 while a stays at 0.
    b->SetCurrentPosition(100);
    b->Play(0);
    auto out = RenderFrames(2);
    EXPECT_FLOAT_EQ(out[0], 0x4040 / 32768.0f);
    uint32_t pa = 1, pb = 0;
    a->GetCurrentPosition(&pa, nullptr);
    b->GetCurrentPosition(&pb, nullptr);
    EXPECT_EQ(pa, 0u);
    EXPECT_EQ(pb, 104u);
    a.reset();  // the duplicate keeps the bytes alive
    out = RenderFrames(2);
    EXPECT_FLOAT_EQ(out[0], 0x4040 / 32768.0f);
}

TEST_F(BufferTest, LockWrapsAndRefusesBadSpans) {
    auto b = MakeBuffer(Ramp(10), 1, kRate);
    LockedSpan s;
    // Ramp(10) is 20 bytes, so 8 bytes at offset 16 split into 4 at the end and 4 from the start.
    ASSERT_EQ(b->Lock(16, 8, s), kOk);
    EXPECT_EQ(s.firstBytes, 4u);
    EXPECT_EQ(s.secondBytes, 4u);
    EXPECT_EQ(b->Lock(0, 2, s), kInvalidCall);  // already locked
    std::memset(s.second, 0, s.secondBytes);
    b->Unlock(s);
    b->Play(0);
    auto out = RenderFrames(3);
    // The second part covered frames 0 and 1, so frame 1's left sample is now zero.
    EXPECT_EQ(out[2], 0.0f);
    // Offset 20 is the end of the 20-byte buffer, and 22 bytes exceed it.
    EXPECT_EQ(b->Lock(20, 2, s), kInvalidParam);
    EXPECT_EQ(b->Lock(0, 22, s), kInvalidParam);
}

TEST_F(BufferTest, LostBuffersRefuseUntilRestored) {
    auto b = MakeBuffer(Constant(100, 100), 1, kRate);
    b->Play(kStatusLooping);
    LoseAllBuffers();
    uint32_t status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, kStatusLost);
    LockedSpan s;
    EXPECT_EQ(b->Play(0), kBufferLost);
    EXPECT_EQ(b->Lock(0, 0, s, true), kBufferLost);
    EXPECT_EQ(b->Restore(), kOk);
    EXPECT_EQ(b->Play(0), kOk);
}

TEST_F(BufferTest, CreateRefusesWhatTheMixerCannotPlay) {
    struct Case {
        uint16_t bits, channels;
        uint32_t rate, bytes, caps;
        Result want;
    } cases[] = {
        {24, 1, 8000, 300, 0, kBadFormat},       {16, 3, 8000, 600, 0, kBadFormat},
        {16, 2, 8000, 400, kCaps3D, kBadFormat}, {16, 1, 99, 400, 0, kBadFormat},
        {16, 1, 8000, 0, 0, kInvalidParam},      {16, 1, 8000, 3, 0, kInvalidParam},
        {8, 1, 8000, 3, kCaps3D, kOk},
    };
    for (const Case& c : cases) {
        BufferDesc d;
        d.caps = c.caps;
        d.format = PcmFormat(c.rate, c.bits, c.channels);
        d.bytes = c.bytes;
        std::unique_ptr<Buffer> b;
        EXPECT_EQ(Buffer::Create(d, b), c.want)
            << c.bits << " " << c.channels << " " << c.rate << " " << c.bytes;
    }
}

// No device is open here, so Create fails; Render also fails but still writes zeros to the output.
TEST(BufferWithoutDevice, CreateFailsAndRenderIsSilent) {
    BufferDesc d;
    d.format = PcmFormat(8000, 16, 1);
    d.bytes = 2;
    std::unique_ptr<Buffer> b;
    EXPECT_EQ(Buffer::Create(d, b), kNoDevice);
    float out[4] = {1, 1, 1, 1};
    EXPECT_EQ(Render(out, 2), kNoDevice);
    EXPECT_EQ(out[3], 0.0f);
}

}  // namespace
}  // namespace nk::audio::testing
