// A device of our own, handed to the display state and the core record as the
// display would, with the 2D drawing and bitmap modules constructed on it. Each
// test starts from white ink, a black screen, the screen as the current bitmap,
// no bitmaps and an empty error cell.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/state.h"
#include "engine/core/core.h"
#include "engine/display/state.h"
#include "engine/drawing/drawing.h"
#include "engine/platform/render/pixels.h"
#include "engine/platform/render/render.h"

namespace nk::testing {

// The error cell outlives the modules that keep a pointer to it.
inline int gErrorCell = 0;

// Pixels of a surface as 0xAARRGGBB words, row by row.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
};

inline Screen ReadSurface(render::Surface* surface) {
    Screen s;
    if (!surface) return s;
    s.width = static_cast<int>(surface->GetWidth());
    s.height = static_cast<int>(surface->GetHeight());
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    render::LockedRect locked{};
    if (render::Failed(surface->LockRect(&locked, nullptr, render::kLockReadOnly))) return s;
    for (int y = 0; y < s.height; ++y)
        render::ReadRowArgb(surface->GetFormat(),
                            static_cast<const uint8_t*>(locked.bits) + y * locked.pitch,
                            s.pixels.data() + static_cast<size_t>(y) * s.width, s.width);
    surface->UnlockRect();
    return s;
}

// The smallest rectangle holding every pixel that is not black (right and bottom
// exclusive); Empty() when there is none.
struct Bounds {
    int left = 1 << 30, top = 1 << 30, right = 0, bottom = 0;
    bool Empty() const { return right <= left; }
};

inline Bounds Lit(const Screen& s, int left = 0, int top = 0, int right = -1, int bottom = -1) {
    if (right < 0) right = s.width;
    if (bottom < 0) bottom = s.height;
    Bounds b;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (s.Rgb(x, y)) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x + 1);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

class DrawingTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 480;

    static void SetUpTestSuite() {
        static bool started = false;
        if (started) return;
        started = true;
        WireModules();
        SetErrorCell(&gErrorCell);
        render::System* system = render::CreateSystem(render::kSdkVersion);
        ASSERT_NE(system, nullptr);
        render::PresentParameters p{};
        p.backBufferWidth = kWidth;
        p.backBufferHeight = kHeight;
        p.backBufferFormat = render::kFormatX8R8G8B8;
        p.windowed = 1;
        p.swapEffect = render::kSwapCopy;
        p.flags = render::kPresentFlagLockableBackBuffer;
        p.enableAutoDepthStencil = 1;
        p.autoDepthStencilFormat = render::kFormatD24S8;
        render::Device* device = nullptr;
        // Nothing is presented, so the window is never touched.
        ASSERT_EQ(system->CreateDevice(0, render::kDeviceHardware,
                                       reinterpret_cast<os::Window*>(uintptr_t(0x1000)),
                                       render::kCreateHardwareVertexProcessing, &p, &device),
                  render::kOk);
        display::State().system = system;
        display::State().device = device;
        CoreData* core = GetCoreData();
        ASSERT_EQ(device->GetBackBuffer(0, 0, render::kBackBufferTypeMono, &core->backBuffer),
                  render::kOk);
        ASSERT_EQ(device->GetDepthStencilSurface(&core->depthSurface), render::kOk);
        core->currentRenderTarget = core->backBuffer;
        core->displayWidth = kWidth;
        core->displayHeight = kHeight;
        core->displayDepth = 32;
        for (ModuleId id : {kModuleDrawing, kModuleBitmap}) {
            ModuleEntries& m = Entries().module[id];
            core->constructed[id] = 1;
            m.Constructor();
            m.SetErrorHandler(&gErrorCell);
            m.PassCoreData(core);
        }
    }

    void SetUp() override {
        std::vector<int> numbers;
        for (auto& [number, record] : bitmap::State().bank)
            if (number != 0) numbers.push_back(number);
        for (int n : numbers) DeleteBitmap(n);
        SetBitmapFormat(-1);
        SetCurrentBitmap(0);
        Ink(0xFFFFFFFF, 0);
        Cls(0);
        gErrorCell = 0;
    }

    static Screen ReadScreen() { return ReadSurface(GetCoreData()->backBuffer); }
    static Screen ReadBitmap(int number) {
        const bitmap::BitmapRecord* record = bitmap::State().bank.Find(number);
        return ReadSurface(record ? bitmap::SurfaceOf(*record) : nullptr);
    }
};

}  // namespace nk::testing
