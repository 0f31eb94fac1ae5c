// Helpers of the audio tests: an offline device and renders to measure.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/platform/audio/audio.h"
#include "engine/platform/audio/testing.h"

namespace nk::audio::testing {

constexpr int kRate = 44100;

// Opens an offline device for one test.
class OfflineDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenOfflineDevice(kRate));
        ListenerSetPosition(0, 0, 0, kImmediate);
        ListenerSetOrientation({0, 0, 1}, {0, 1, 0}, kImmediate);
        ListenerSetRolloffFactor(1, kImmediate);
    }
    void TearDown() override { CloseDevice(); }
};

inline std::vector<float> RenderFrames(size_t frames) {
    std::vector<float> out(frames * 2);
    EXPECT_EQ(Render(out.data(), frames), kOk);
    return out;
}

// Peak of one channel (0 left, 1 right) over frames [from, to).
inline float Peak(const std::vector<float>& v, int channel, size_t from = 0,
                  size_t to = size_t(-1)) {
    float p = 0;
    for (size_t i = from; i < v.size() / 2 && i < to; ++i)
        p = std::fmax(p, std::fabs(v[2 * i + channel]));
    return p;
}

// A 16-bit buffer holding `samples` (mono or interleaved stereo).
inline std::unique_ptr<Buffer> MakeBuffer(const std::vector<int16_t>& samples, int channels,
                                          uint32_t rate,
                                          uint32_t caps = kCapsVolume | kCapsPan | kCapsFrequency) {
    BufferDesc d;
    d.caps = caps;
    d.format = PcmFormat(rate, 16, uint16_t(channels));
    d.bytes = uint32_t(samples.size() * 2);
    std::unique_ptr<Buffer> b;
    EXPECT_EQ(Buffer::Create(d, b), kOk);
    if (!b) return b;
    LockedSpan s;
    EXPECT_EQ(b->Lock(0, 0, s, true), kOk);
    std::memcpy(s.first, samples.data(), s.firstBytes);
    EXPECT_EQ(b->Unlock(s), kOk);
    return b;
}

inline std::vector<int16_t> Constant(size_t n, int16_t value) {
    return std::vector<int16_t>(n, value);
}

}  // namespace nk::audio::testing
