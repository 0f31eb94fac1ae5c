// The image module on a real render device (fake window, 640 x 480 lockable back
// buffer), wired and constructed as the core does it, with helpers to make
// picture files and read textures back.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/host.h"
#include "engine/display/state.h"
#include "engine/image/image.h"
#include "engine/image/services.h"
#include "engine/image/state.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/pixels.h"
#include "engine/platform/picture/surfaces.h"
#include "engine/platform/picture/testing.h"
#include "engine/platform/render/testing.h"
#include "tests/support/module_fixture.h"

namespace nk::test {

class ImageTest : public testing::ModuleTest {
  protected:
    ImageTest() : ModuleTest(kModuleImage) {}

    void SetUp() override {
        using namespace render;
        // The render system and an offscreen device are built here, before ModuleTest::SetUp runs,
        // so they already exist when the image module is set up.
        system_ = CreateSystem(kSdkVersion);
        ASSERT_NE(system_, nullptr);
        PresentParameters p;
        p.backBufferWidth = 640, p.backBufferHeight = 480;
        p.backBufferFormat = kFormatX8R8G8B8;
        p.swapEffect = kSwapCopy;
        // The back buffer is made lockable so grabs can read it directly;
        // GetImageFromABackBufferThatDoesNotLock resets the device to cover the other case.
        p.flags = kPresentFlagLockableBackBuffer;
        p.presentationInterval = kPresentIntervalImmediate;
        ASSERT_EQ(render::testing::CreateOffscreenDevice(system_, &p, &device_), kOk);
        ASSERT_EQ(device_->GetBackBuffer(0, 0, kBackBufferTypeMono, &back_), kOk);
        // The display state is filled before module setup and cleared in TearDown after module
        // teardown.
        display::State().system = system_;
        display::State().device = device_;
        ModuleTest::SetUp();
        // A fatal failure inside ModuleTest::SetUp returns only from that call, so this check
        // stops before Entries() is used.
        if (HasFatalFailure()) return;
        // Black is the colour key, so opaque black pixels read back as 0 in keyed loads and grabs.
        Entries().image.SetColorKey(0, 0, 0);
        // A folder of this process's own: test programs run side by side.
        std::string pattern = ::testing::TempDir() + "nerik-image-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, which is why the string's own writable buffer is
        // passed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    // Prepare points the core's back buffer at the device's, and tests may swap or null it
    // afterwards.
    void Prepare() override { core->backBuffer = back_; }

    void TearDown() override {
        ModuleTest::TearDown();
        // Power-of-two-only mode is turned off so one test's setting does not carry into the next.
        picture::testing::SetPow2Only(false);
        display::State() = {};
        if (back_) back_->Release();
        if (device_) device_->Release();
        if (system_) system_->Release();
        // Files are removed one by one before rmdir, which removes only an empty folder, so every
        // file written must be in files_.
        for (const std::string& f : files_) std::remove(f.c_str());
        rmdir(dir_.c_str());
    }

    std::string Fixture(const char* name) {
        return std::string(NERIK_TEST_DATA) + "/image/" + name;
    }

    // Writes the bitmap as a file in the temporary folder and returns its path.
    std::string Write(const char* name, const picture::Bitmap& b, picture::FileFormat f) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(picture::Encode(f, b, bytes));
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(os::WriteFile(path, bytes));
        files_.push_back(path);
        return path;
    }
    // The path is only registered, not created, so files SaveImage writes there are removed in
    // TearDown.
    std::string Temp(const char* name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }

    // The image's top level as ARGB.
    picture::Bitmap Top(int image) {
        picture::Bitmap out;
        auto* t = static_cast<render::Texture*>(image::ImageTexture(image));
        render::Surface* s = nullptr;
        // A missing texture or an unreadable level 0 gives an empty bitmap; the surface is
        // released after reading.
        if (!t || t->GetSurfaceLevel(0, &s) != render::kOk) return out;
        EXPECT_EQ(picture::ReadSurface(s, nullptr, out), render::kOk);
        s->Release();
        return out;
    }
    render::SurfaceDesc TopDesc(int image) {
        render::SurfaceDesc d{};
        auto* t = static_cast<render::Texture*>(image::ImageTexture(image));
        // Without a texture the description stays zeroed, so its width reads 0.
        if (t) t->GetLevelDesc(0, &d);
        return d;
    }
    render::System* system_ = nullptr;
    render::Device* device_ = nullptr;
    render::Surface* back_ = nullptr;
    std::string dir_;
    std::vector<std::string> files_;
};

}  // namespace nk::test
