// Arrays and array files of the runtime support, and the system module's machine report.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "engine/core/host.h"
#include "engine/nerik.h"

namespace {

void Wire() {
    // The static's initialiser runs WireModules once per process, and the comma expression gives
    // true.
    static bool wired = (nk::WireModules(), true);
    (void)wired;
}

void BM_DimArray(benchmark::State& state) {
    Wire();
    for (auto _ : state) {
        // The upper bound is the count minus one, so Arg(1000) asks for a bound of 999.
        nk::ArrayBlock a = nk::DimArray(nullptr, 41, int(state.range(0)) - 1);
        benchmark::DoNotOptimize(a);
        nk::UndimArray(a);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DimArray)->Arg(1000)->Arg(100000);

// Every push makes a new block, so building a stack costs n^2 / 2 element copies.
void BM_AddToStack(benchmark::State& state) {
    Wire();
    for (auto _ : state) {
        // By the same count-minus-one rule, a bound of -1 starts the stack empty.
        nk::ArrayBlock a = nk::DimArray(nullptr, 41, -1);
        // AddToStack hands back a new block, so the result must replace a.
        for (int i = 0; i < state.range(0); ++i) a = nk::AddToStack(a);
        nk::UndimArray(a);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddToStack)->Arg(100)->Arg(1000);

void BM_RemoveFromQueue(benchmark::State& state) {
    Wire();
    for (auto _ : state) {
        // Building the array is not timed; only removals and UndimArray are.
        state.PauseTiming();
        nk::ArrayBlock a = nk::DimArray(nullptr, 41, int(state.range(0)) - 1);
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) nk::RemoveFromQueue(a);
        nk::UndimArray(a);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveFromQueue)->Arg(1000);

void BM_SaveLoadArray(benchmark::State& state) {
    Wire();
    // The process id keeps runs that happen at the same time from sharing one file.
    std::string path = "/tmp/nerik_bench_array_" + std::to_string(getpid());
    nk::ArrayBlock a = nk::DimArray(nullptr, 41, int(state.range(0)) - 1);
    for (auto _ : state) {
        nk::SaveArray(path.c_str(), a);
        // Loading into the same block that was saved makes each round trip the same size.
        nk::LoadArray(path.c_str(), a);
    }
    nk::UndimArray(a);
    // The temporary file is removed once the loop ends.
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveLoadArray)->Arg(100000);

void BM_TotalVideoMemory(benchmark::State& state) {
    Wire();
    // DoNotOptimize keeps the compiler from discarding the call whose result goes unused.
    for (auto _ : state) benchmark::DoNotOptimize(nk::TotalVideoMemory());
}
BENCHMARK(BM_TotalVideoMemory);

}  // namespace
