// An offscreen device with a small lockable back buffer, for the render tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/render/render.h"
#include "engine/platform/render/testing.h"

namespace nk::render::test {

// A windowed copy-swap chain with a lockable back buffer lets Pixels lock it for reading. A D24S8
// depth buffer is created only when depth is set.
inline PresentParameters Params(uint32_t w, uint32_t h, Format f = kFormatX8R8G8B8,
                                bool depth = false) {
    PresentParameters p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    p.backBufferFormat = f;
    p.windowed = 1;
    p.swapEffect = kSwapCopy;
    p.flags = kPresentFlagLockableBackBuffer;
    p.enableAutoDepthStencil = depth;
    p.autoDepthStencilFormat = depth ? kFormatD24S8 : kFormatUnknown;
    p.presentationInterval = kPresentIntervalImmediate;
    return p;
}

class DeviceTest : public ::testing::Test {
  protected:
    // An ASSERT returns from Open alone and leaves the later pointers null. TearDown releases only
    // what was created.
    void Open(uint32_t w, uint32_t h, Format f = kFormatX8R8G8B8, bool depth = false) {
        system_ = CreateSystem(kSdkVersion);
        ASSERT_NE(system_, nullptr);
        PresentParameters p = Params(w, h, f, depth);
        ASSERT_EQ(testing::CreateOffscreenDevice(system_, &p, &device_), kOk);
        ASSERT_EQ(device_->GetBackBuffer(0, 0, kBackBufferTypeMono, &back_), kOk);
    }
    // Releases in the reverse order of creation and skips any pointer left null.
    void TearDown() override {
        if (back_) back_->Release();
        if (device_) device_->Release();
        if (system_) system_->Release();
    }
    // The back buffer's pixels as ARGB words, row by row.
    std::vector<uint32_t> Pixels() {
        LockedRect lr{};
        EXPECT_EQ(back_->LockRect(&lr, nullptr, kLockReadOnly), kOk);
        // Width times height is computed in size_t.
        std::vector<uint32_t> out(size_t(back_->GetWidth()) * back_->GetHeight());
        for (uint32_t y = 0; y < back_->GetHeight(); ++y)
            ReadRowArgb(back_->GetFormat(), static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                        out.data() + y * back_->GetWidth(), back_->GetWidth());
        back_->UnlockRect();
        return out;
    }
    // Locks and converts the whole buffer on every call, and indexes it as y times the width plus
    // x.
    uint32_t PixelAt(int x, int y) { return Pixels()[size_t(y) * back_->GetWidth() + x]; }
    // Runs `draw` with 1 and then 2 worker threads, checks that both leave the same back
    // buffer, and returns its pixels.
    template <typename Draw>
    std::vector<uint32_t> PixelsWithOneAndTwoThreads(Draw draw) {
        std::vector<uint32_t> images[2];
        for (int threads : {1, 2}) {
            // The second run draws onto the back buffer the first run left, then the two images
            // are compared.
            testing::SetWorkerThreads(device_, threads);
            draw();
            images[threads - 1] = Pixels();
        }
        // EXPECT rather than ASSERT, so the first image is still returned on a mismatch.
        EXPECT_EQ(images[0], images[1]);
        return images[0];
    }

    System* system_ = nullptr;
    Device* device_ = nullptr;
    Surface* back_ = nullptr;
};

}  // namespace nk::render::test
