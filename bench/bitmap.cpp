// Bitmaps and 2D drawing on a 640 x 480 X8R8G8B8 screen: pixels one call at a
// time and under one lock, shapes, copies and the whole-bitmap effects.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/bitmap/bitmap.h"
#include "engine/core/host.h"
#include "engine/display/state.h"
#include "engine/drawing/drawing.h"
#include "engine/platform/render/render.h"
#include "engine/platform/render/testing.h"

namespace {

using namespace nk;

// Receives the engine's runtime error codes: its address goes to SetErrorCell and to the error
// handler of both modules set up below.
int gErrorCell = 0;

// A device of our own in the display's place, and the two modules on it.
void Start() {
    // Every benchmark calls Start, so this flag makes the device, the core data and the modules
    // get set up once per process, and later calls return at once.
    static bool started = false;
    if (started) return;
    started = true;
    WireModules();
    SetErrorCell(&gErrorCell);
    // The device gets a 640 x 480 windowed X8R8G8B8 back buffer that is created lockable, plus a
    // D24S8 depth buffer.
    render::System* system = render::CreateSystem(render::kSdkVersion);
    render::PresentParameters p{};
    p.backBufferWidth = 640;
    p.backBufferHeight = 480;
    p.backBufferFormat = render::kFormatX8R8G8B8;
    p.windowed = 1;
    p.swapEffect = render::kSwapCopy;
    p.flags = render::kPresentFlagLockableBackBuffer;
    p.enableAutoDepthStencil = 1;
    p.autoDepthStencilFormat = render::kFormatD24S8;
    render::Device* device = nullptr;
    render::testing::CreateOffscreenDevice(system, &p, &device);
    display::State().system = system;
    display::State().device = device;
    CoreData* core = GetCoreData();
    // The device's back buffer and depth surface go into the shared core data, and the back buffer
    // becomes the current render target.
    device->GetBackBuffer(0, 0, render::kBackBufferTypeMono, &core->backBuffer);
    device->GetDepthStencilSurface(&core->depthSurface);
    core->currentRenderTarget = core->backBuffer;
    core->displayWidth = 640;
    core->displayHeight = 480;
    // Only the drawing and bitmap modules are constructed, and each one is handed the error cell
    // and the core data that now point at this device.
    for (ModuleId id : {kModuleDrawing, kModuleBitmap}) {
        ModuleEntries& m = Entries().module[id];
        m.Constructor();
        m.SetErrorHandler(&gErrorCell);
        m.PassCoreData(core);
    }
}

// Each Dot call here stands alone with no lock taken around the loop, and 1,000 dots count as
// 1,000 items per iteration; i % 640 and i % 480 keep every dot on screen, e.g. i = 500 writes
// (500, 20).
void BM_DotEachLocked(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) Dot(i % 640, i % 480, 0xFF808080);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DotEachLocked);

void BM_DotUnderOneLock(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    // A single lock covers the whole timed loop, so comparing with BM_DotEachLocked isolates what
    // the per-call locking costs.
    LockPixels();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) Dot(i % 640, i % 480, 0xFF808080);
    UnlockPixels();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DotUnderOneLock);

void BM_Circle200(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    for (auto _ : state) Circle(320, 240, 200);
}
BENCHMARK(BM_Circle200);

void BM_Ellipse200x100(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    for (auto _ : state) Ellipse(320, 240, 200, 100);
}
BENCHMARK(BM_Ellipse200x100);

void BM_LineDiagonal(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    for (auto _ : state) Line(0, 0, 639, 479);
}
BENCHMARK(BM_LineDiagonal);

void BM_BoxGradientScreen(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    for (auto _ : state) {
        BoxGradient(0, 0, 640, 480, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF);
        benchmark::DoNotOptimize(Point(0, 0));  // waits for the drawing
    }
    // The gradient fills the whole screen, so each iteration counts 640 x 480 = 307,200 pixels.
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_BoxGradientScreen);

void BM_CopyAreaScroll(benchmark::State& state) {
    Start();
    SetCurrentBitmap(0);
    // The area starts at y 16 and goes to the top left: a 640 x 464 copy shaped like a 16-row
    // scroll.
    for (auto _ : state) CopyArea(0, 16, 640, 464, 0, 0);
    state.SetItemsProcessed(state.iterations() * 640 * 464);
}
BENCHMARK(BM_CopyAreaScroll);

void BM_CopyBitmapScaled(benchmark::State& state) {
    Start();
    // A 320 x 240 bitmap is stretched onto the full 640 x 480 screen, so the items count
    // destination pixels, four for each source pixel.
    CreateBitmap(1, 320, 240);
    for (auto _ : state) CopyBitmap(1, 0, 0, 320, 240, 0, 0, 0, 640, 480);
    DeleteBitmap(1);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_CopyBitmapScaled);

void BM_FadeScreenSizedBitmap(benchmark::State& state) {
    Start();
    CreateBitmap(1, 640, 480);
    for (auto _ : state) FadeBitmap(1, 90);
    DeleteBitmap(1);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FadeScreenSizedBitmap);

void BM_BlurScreenSizedBitmap(benchmark::State& state) {
    Start();
    CreateBitmap(1, 640, 480);
    const int size = static_cast<int>(state.range(0));
    // The blur size comes from the argument (3 or 9), but the items are pixels either way, so the
    // time per item shows how the cost grows with the size.
    for (auto _ : state) BlurBitmap(1, size);
    DeleteBitmap(1);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_BlurScreenSizedBitmap)->Arg(3)->Arg(9);

void BM_MirrorAndFlip(benchmark::State& state) {
    Start();
    CreateBitmap(1, 640, 480);
    for (auto _ : state) {
        MirrorBitmap(1);
        FlipBitmap(1);
    }
    DeleteBitmap(1);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_MirrorAndFlip);

}  // namespace
