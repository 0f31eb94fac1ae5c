// The maths layer's hot functions and the vector bank's per-command overhead.
#include "engine/platform/math/math.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/host.h"
#include "engine/vectors/vectors.h"

namespace {

using namespace nk::math;

void BM_MatrixMultiply(benchmark::State& state) {
    Matrix a = RotationYawPitchRoll(0.1f, 0.2f, 0.3f) * Translation(1, 2, 3);
    const Matrix b = PerspectiveFovLH(1, 1.33f, 1, 100);
    for (auto _ : state) {
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state) {
    Matrix a = RotationYawPitchRoll(0.1f, 0.2f, 0.3f) * Translation(1, 2, 3);
    for (auto _ : state) {
        Inverse(a, &a);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MatrixInverse);

// Points per second through a world x view x projection matrix, divided by w.
void BM_TransformCoord(benchmark::State& state) {
    std::vector<Vec3> points(4096);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {float(i), float(i % 17), float(i % 31) + 5};
    const Matrix m =
        LookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}) * PerspectiveFovLH(1, 1.33f, 1, 100);
    std::vector<Vec3> out(points.size());
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i) out[i] = TransformCoord(points[i], m);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(BM_TransformCoord);

// A bank command: kind checks, lookups by number, arithmetic. Grows with the bank's size,
// as the bank is searched in order.
void BM_BankAddVector3(benchmark::State& state) {
    nk::WireModules();
    nk::Entries().module[nk::kModuleVectors].Constructor();
    const int items = int(state.range(0));
    for (int i = 1; i <= items; ++i) nk::MakeVector3(i);
    for (auto _ : state) nk::AddVector3(items, items - 1, items - 2);
}
BENCHMARK(BM_BankAddVector3)->Arg(3)->Arg(100);

}  // namespace
