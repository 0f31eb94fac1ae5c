// The cost of the frame loop itself: a Sync with every hook slot empty, and
// with the pump running over an idle queue (headless).
#include <benchmark/benchmark.h>

#include "engine/core/host.h"
#include "engine/platform/os/os.h"
#include "engine/runtime/maths.h"

namespace {

void BM_SyncWithEmptySlots(benchmark::State& state) {
    static int cell = 0;
    nk::WireModules();
    nk::SetErrorCell(&cell);
    nk::Entries().module[nk::kModuleDisplay].Constructor = [] { return true; };
    nk::StartEngine(1, 640, 480, 32, nullptr, "");
    nk::SyncOn();
    nk::SyncRate(0);
    for (auto _ : state) nk::Sync();
    nk::ShutdownEngine();
}
BENCHMARK(BM_SyncWithEmptySlots);

void BM_Rnd(benchmark::State& state) {
    nk::Randomize(1);
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nk::Rnd(n));
}
BENCHMARK(BM_Rnd)->Arg(10)->Arg(5000);

void BM_WrapValue(benchmark::State& state) {
    float a = -12345.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nk::WrapValue(a));
        a += 1.25f;
    }
}
BENCHMARK(BM_WrapValue);

}  // namespace
