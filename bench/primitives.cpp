// Primitives: (a) 10,000 cubes made and deleted (set-up, automatic camera and texture stage
// included) beside Irrlicht's geometry creator (createCubeMesh, addMeshSceneNode, remove);
// (b) 1,000 spheres of 48 x 48 beside createSphereMesh (48, 48); (c) ConvertMeshToBoxes of
// CGAL's fandisk (scaled by 100, so that cells are above the least size of 1) at 20 and 50
// cells a side, alone: no peer carves this way; the box count is its counter. Peers
// interleaved at random and repeated: read the medians.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine.h"
#include "bench/repeated_main.h"
#include "engine/camera/camera.h"
#include "engine/core/host.h"
#include "engine/objects/objects.h"
#include "engine/objects/services.h"
#include "tests/support/off_mesh.h"

#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_primitives.h"
#endif

namespace {

constexpr int kCubes = 10000, kSpheres = 1000, kRings = 48;

void BM_NerikCubes(benchmark::State& state) {
    if (!bench::StartEngineOnce()) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        for (int i = 1; i <= kCubes; ++i) nk::MakeObjectCube(i, 10);
        nk::DeleteObjects(1, kCubes);
    }
    state.SetItemsProcessed(state.iterations() * kCubes);
}

void BM_NerikSpheres(benchmark::State& state) {
    if (!bench::StartEngineOnce()) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        for (int i = 1; i <= kSpheres; ++i) nk::MakeObjectSphere(i, 10, kRings, kRings);
        nk::DeleteObjects(1, kSpheres);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}

// The fandisk as a triangle list of packed 0x112 vertices, scaled by 100.
const std::vector<float>& Fandisk() {
    static const std::vector<float> soup = [] {
        std::vector<float> out;
        const nk::testing::OffMesh off = nk::testing::ReadOff(nk::testing::CgalMesh("fandisk.off"));
        for (uint32_t v : off.triangles)
            out.insert(out.end(), {off.positions[3 * v] * 100, off.positions[3 * v + 1] * 100,
                                   off.positions[3 * v + 2] * 100, 0, 0, 0, 0, 0});
        return out;
    }();
    return soup;
}

void BM_NerikConvertFandiskToBoxes(benchmark::State& state) {
    const std::vector<float>& soup = Fandisk();
    if (!bench::StartEngineOnce() || soup.empty()) {
        state.SkipWithError("no fandisk (scripts/install-deps unpacks it)");
        return;
    }
    const int cells = int(state.range(0));
    int vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nk::objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(soup.data()),
                                       soup.size() * sizeof(float));
        state.ResumeTiming();
        nk::ConvertMeshToBoxes(1, 0, 0, cells, cells, cells);
        state.PauseTiming();
        nk::LockVertexDataForMesh(1);
        vertices = nk::GetVertexDataVertexCount();
        nk::UnlockVertexData();
        state.ResumeTiming();
    }
    state.counters["quads"] = vertices / 4;
}

#if NERIK_IRRLICHT
namespace peer = nk::bench::irrlichtprimitives;

void BM_IrrlichtCubes(benchmark::State& state) {
    peer::Scene* scene = peer::OpenScene();
    if (!scene) {
        state.SkipWithError("Irrlicht did not start");
        return;
    }
    for (auto _ : state) peer::MakeAndRemoveCubes(scene, kCubes, 10);
    state.SetItemsProcessed(state.iterations() * kCubes);
    peer::CloseScene(scene);
}

void BM_IrrlichtSpheres(benchmark::State& state) {
    peer::Scene* scene = peer::OpenScene();
    if (!scene) {
        state.SkipWithError("Irrlicht did not start");
        return;
    }
    for (auto _ : state) peer::MakeAndRemoveSpheres(scene, kSpheres, 5, kRings, kRings);
    state.SetItemsProcessed(state.iterations() * kSpheres);
    peer::CloseScene(scene);
}
#else
void Missing(benchmark::State& state) {
    state.SkipWithError("built without Irrlicht (make bench installs it)");
}
void BM_IrrlichtCubes(benchmark::State& state) { Missing(state); }
void BM_IrrlichtSpheres(benchmark::State& state) { Missing(state); }
#endif

BENCHMARK(BM_NerikCubes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrrlichtCubes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NerikSpheres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrrlichtSpheres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NerikConvertFandiskToBoxes)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
