// Text drawing speed: 10,000 characters a frame (200 lines of 50) through the
// font texture, on the headless software device.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/testing.h"
#include "engine/platform/render/render.h"
#include "engine/text/text.h"

namespace {

// Its address goes to SetErrorCell; nothing in this file reads it.
int gErrorCell = 0;

// The lambda runs only on the first call, so the clock, modules and engine are set up once for all
// three benchmarks. Later calls return the cached result, so a failed start skips every benchmark.
bool StartOnce() {
    static bool started = [] {
        nk::os::SetTestClock(true, 0, 1);
        nk::WireModules();
        nk::SetErrorCell(&gErrorCell);
        return nk::StartEngine(1, 640, 480, 32, nullptr, "") == 0;
    }();
    return started;
}

// White ink leaves the glyph texels as they are; any other ink tints every pixel.
void DrawLines(benchmark::State& state, const char* font, int size, uint32_t ink = 0xFFFFFFFF) {
    if (!StartOnce()) {
        state.SkipWithError("engine did not start");
        return;
    }
    nk::SetTextFont(font);
    nk::SetTextSize(size);
    // Passes bits 24-31, 16-23, 8-15 and 0-7 in that order: 0xFFFFC040 gives 255, 255, 192, 64.
    nk::SetTextColor(ink >> 24, ink >> 16 & 255, ink >> 8 & 255, ink & 255);
    const std::string line = "The quick brown fox jumps over the lazy dog. 01234";
    for (auto _ : state) {
        nk::ClearScreen();
        // x cycles through 0, 10, 20, 30 and y wraps at 470. Row 40 lands at 480 % 470 = 10, so
        // lines overlap.
        for (int row = 0; row < 200; ++row)
            nk::Text((row % 4) * 10, (row * 12) % 470, line.c_str());
        // Flushing inside the loop puts the device's drawing work in each timed iteration.
        nk::display::GetDevice()->Flush();
    }
    // Each iteration draws 200 lines of 50 characters, 10,000 items.
    state.SetItemsProcessed(state.iterations() * 200 * static_cast<int64_t>(line.size()));
}

void BM_TenThousandCharactersFixedsys(benchmark::State& state) { DrawLines(state, "Fixedsys", 12); }
void BM_TenThousandCharactersArial24(benchmark::State& state) { DrawLines(state, "Arial", 24); }
void BM_TenThousandCharactersArial24Tinted(benchmark::State& state) {
    DrawLines(state, "Arial", 24, 0xFFFFC040);
}

}  // namespace

BENCHMARK(BM_TenThousandCharactersFixedsys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandCharactersArial24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandCharactersArial24Tinted)->Unit(benchmark::kMillisecond);
