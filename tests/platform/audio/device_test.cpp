#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/audio/audio.h"
#include "engine/platform/audio/testing.h"

namespace nk::audio {
namespace {

// With no sound card (CI runs the dummy driver) the device still runs in real
// time: a short sound plays to its end and stops by itself.
TEST(LiveDevice, PlaysSilentlyInRealTime) {
    ASSERT_TRUE(OpenDevice());
    EXPECT_TRUE(DeviceOpen());
    EXPECT_FALSE(DeviceOffline());
    EXPECT_GE(DeviceRate(), 8000);
    EXPECT_EQ(PrimaryFormat().samplesPerSecond, 22050u);

    BufferDesc d;
    d.format = PcmFormat(22050, 16, 1);
    d.bytes = 2 * 441;  // 20 ms
    std::unique_ptr<Buffer> b;
    ASSERT_EQ(Buffer::Create(d, b), kOk);
    ASSERT_EQ(b->Play(0), kOk);
    uint32_t status = kStatusPlaying;
    for (int i = 0; i < 200 && (status & kStatusPlaying); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b->GetStatus(&status);
    }
    EXPECT_EQ(status & kStatusPlaying, 0u);
    float out[4];
    EXPECT_EQ(Render(out, 2), kInvalidCall);  // the device's own thread pulls the mixer
    b.reset();
    CloseDevice();
    EXPECT_FALSE(DeviceOpen());
}

TEST(LiveDevice, OpensAreCounted) {
    ASSERT_TRUE(OpenOfflineDevice(48000));
    ASSERT_TRUE(OpenDevice());  // shares the open device
    EXPECT_TRUE(DeviceOffline());
    EXPECT_EQ(DeviceRate(), 48000);
    CloseDevice();
    EXPECT_TRUE(DeviceOpen());
    CloseDevice();
    EXPECT_FALSE(DeviceOpen());
    EXPECT_FALSE(OpenOfflineDevice(1000));
}

}  // namespace
}  // namespace nk::audio
