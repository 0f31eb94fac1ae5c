// The engine started once per test program, headless and on the test clock, for
// tests that draw: each test starts from white ink, black paper, a black screen,
// the screen as the current bitmap and an empty error cell.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/host.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/testing.h"
#include "engine/platform/render/formats.h"
#include "engine/platform/render/render.h"

namespace nk::testing {

// The engine's error cell must outlive the modules, so it lives as long as the program.
inline int gErrorCell = 0;

// Pixels of a surface as 0xAARRGGBB words, row by row.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
    bool operator==(const Screen&) const = default;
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

// Starts the engine the first time it is called; true when it started.
inline bool StartEngineOnce() {
    static const bool started = [] {
        os::SetTestClock(true, 0, 1);
        WireModules();
        SetErrorCell(&gErrorCell);
        return StartEngine(1, 640, 480, 32, nullptr, "") == 0;
    }();
    return started;
}

class EngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { StartEngineOnce(); }

    void SetUp() override {
        // The engine cannot start without a display module to draw on.
        if (!Entries().module[kModuleDisplay].Constructor)
            GTEST_SKIP() << "no display module linked";
        ASSERT_TRUE(StartEngineOnce());
        CoreData* core = GetCoreData();
        core->inkColour = 0xFFFFFFFF;
        core->paperColour = 0;
        Call(Entries().text.ClearScreen);
        gErrorCell = 0;
    }

    static Screen ReadScreen() { return ReadSurface(GetCoreData()->backBuffer); }
    // Hands a text result back to the text service.
    static void Free(char* text) { GetCoreData()->CreateDeleteString(&text, 0); }
};

}  // namespace nk::testing
