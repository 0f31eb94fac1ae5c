// Objects: (a) 10,000 objects placed and turned a frame (each command recomposes the
// world matrix) beside 10,000 Irrlicht scene nodes (setPosition, setRotation,
// updateAbsolutePosition); (b) SetObjectNormals and SetObjectSmoothing on CGAL's fandisk
// (6,475 vertices, 12,946 triangles, made through the vertex-data commands) beside
// Irrlicht's recalculateNormals, flat and smooth; (c) ReduceMesh of the fandisk (as a bank
// mesh from MakeMeshFromObject) to 25 percent beside meshoptimizer's meshopt_simplify to
// the same index count over the same vertices, each row's counter "distance" the mean
// surface distance of its result from the fandisk (points sampled on each surface, nearest
// point on the other, both ways averaged). Peers interleaved at random and repeated: read
// the medians.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine.h"
#include "bench/repeated_main.h"
#include "engine/camera/camera.h"
#include "engine/core/host.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/support/off_mesh.h"
#include "tests/support/surface_distance.h"

#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_objects.h"
#endif
#if NERIK_MESHOPT
#include <meshoptimizer.h>
#endif

namespace {

// Objects 1 to kObjects are the moving set, and the fandisk object sits above them. Mesh numbers
// 100 and 101 keep the untouched source apart from the copy that ReduceMesh rewrites.
constexpr int kObjects = 10000, kFandisk = 20000, kFandiskMesh = 100, kReducedMesh = 101;
constexpr int kReducePercent = 25;

using bench::gErrorCell;

// Read on the first call and kept for the process. Callers treat empty positions as a missing
// file.
const nk::testing::OffMesh& Fandisk() {
    static const nk::testing::OffMesh mesh =
        nk::testing::ReadOff(nk::testing::CgalMesh("fandisk.off"));
    return mesh;
}

// Objects 1 to 10,000 from a one-triangle mesh.
bool MakeObjects() {
    // The benchmarks share one engine, so objects made by an earlier call are reused. The last
    // object's existence stands for the whole set.
    if (nk::ObjectExist(kObjects)) return true;
    // Three vertices of eight floats each, handed to mesh 1 as 96 raw bytes.
    const float tri[24] = {0, 0,  0, 0, 0, -1, 0, 0, 1, 0,  0, 0,
                           0, -1, 1, 0, 0, 1,  0, 0, 0, -1, 0, 1};
    if (!nk::objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(tri),
                                        sizeof tri))
        return false;
    nk::AutoCamOff();
    for (int i = 1; i <= kObjects; ++i) nk::MakeObject(i, 1, 0);
    return nk::ObjectExist(kObjects) == 1;
}

// Each iteration is one frame in which all kObjects get a new position and rotation. Items are
// object updates, 10,000 per iteration.
void BM_NerikMoveObjects(benchmark::State& state) {
    if (!bench::StartEngineOnce() || !MakeObjects()) {
        state.SkipWithError("no engine");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        // t moves every frame, so no command repeats the previous frame's values.
        t += 0.01f;
        for (int i = 1; i <= kObjects; ++i) {
            float f = float(i);
            nk::PositionObject(i, f * 0.01f + t, f * 0.02f, t);
            nk::RotateObject(i, t, f * 0.1f + t, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The fandisk as object kFandisk, indexed, positions and normals.
bool MakeFandisk() {
    if (nk::ObjectExist(kFandisk)) return true;
    const nk::testing::OffMesh& off = Fandisk();
    // MakeObjects runs first because the fandisk object is made from mesh 1.
    if (off.positions.empty() || !MakeObjects()) return false;
    nk::MakeObject(kFandisk, 1, 0);
    // off.triangles holds three indices per triangle, so its size is the index count: 12,946
    // triangles give 38,838 indices.
    nk::MakeObjectFromFormat(kFandisk, 0x112, int(off.VertexCount()), int(off.triangles.size()));
    nk::LockVertexDataForLimb(kFandisk, 0);
    for (uint32_t v = 0; v < off.VertexCount(); ++v)
        nk::SetVertexDataPosition(int(v), off.positions[3 * v], off.positions[3 * v + 1],
                                  off.positions[3 * v + 2]);
    for (size_t i = 0; i < off.triangles.size(); ++i)
        nk::SetIndexData(int(i), int(off.triangles[i]));
    nk::UnlockVertexData();
    // Any failed command among the ones above leaves the engine's error cell nonzero.
    return gErrorCell == 0;
}

void BM_NerikSetObjectNormals(benchmark::State& state) {
    if (!bench::StartEngineOnce() || !MakeFandisk()) {
        state.SkipWithError("no fandisk (scripts/install-deps unpacks it)");
        return;
    }
    for (auto _ : state) nk::SetObjectNormals(kFandisk);
}

void BM_NerikSetObjectSmoothing(benchmark::State& state) {
    if (!bench::StartEngineOnce() || !MakeFandisk()) {
        state.SkipWithError("no fandisk (scripts/install-deps unpacks it)");
        return;
    }
    for (auto _ : state) nk::SetObjectSmoothing(kFandisk, 50);
}

// The fandisk as bank mesh kFandiskMesh, indexed, and the surface it is measured against.
const nk::objects::MeshRecord* FandiskMesh() {
    if (!bench::StartEngineOnce() || !MakeFandisk()) return nullptr;
    // Made once from the object; later calls find the existing mesh.
    if (!nk::MeshExist(kFandiskMesh)) nk::MakeMeshFromObject(kFandiskMesh, kFandisk);
    const nk::objects::MeshRecord* m = nk::objects::S().meshes.Find(kFandiskMesh);
    // Null when the mesh is absent or has no indices, which callers report as a missing fandisk.
    return m && !m->indices.empty() ? m : nullptr;
}

// Copies every vertex's three position floats through ReadFloat and pairs them with the given
// index list. This lets meshoptimizer's index-only result be measured over the fandisk's own
// vertices.
nk::testing::Surface SurfaceOf(const nk::objects::MeshRecord& m,
                               const std::vector<uint32_t>& indices) {
    nk::testing::Surface s;
    for (uint32_t v = 0; v < m.vertexCount; ++v)
        for (uint32_t k = 0; k < 3; ++k) s.positions.push_back(nk::objects::ReadFloat(m, v, k));
    s.triangles = indices;
    return s;
}

void ReportDistance(benchmark::State& state, const nk::objects::MeshRecord& result,
                    const std::vector<uint32_t>& indices) {
    const nk::objects::MeshRecord& source = *FandiskMesh();
    const nk::testing::Surface original =
        SurfaceOf(source, std::vector<uint32_t>(source.indices.begin(), source.indices.end()));
    // The mean of the two-way surface distance between the fandisk and the result.
    const double d = nk::testing::MeasureSurfaceDistance(original, SurfaceOf(result, indices)).mean;
    state.counters["distance"] = d;
    state.counters["triangles"] = double(indices.size() / 3);
}

void BM_NerikReduceMesh(benchmark::State& state) {
    const nk::objects::MeshRecord* source = FandiskMesh();
    if (!source) {
        state.SkipWithError("no fandisk (scripts/install-deps unpacks it)");
        return;
    }
    // A fresh copy each time, the copy not timed.
    nk::objects::MeshRecord fresh = *source;
    nk::MakeMeshFromObject(kReducedMesh, kFandisk);
    nk::objects::MeshRecord* target = nk::objects::S().meshes.Find(kReducedMesh);
    for (auto _ : state) {
        // Vertices, indices and both counts are restored with timing paused. Each ReduceMesh
        // therefore starts from the full fandisk instead of reducing an already reduced mesh.
        state.PauseTiming();
        target->vertices = fresh.vertices, target->indices = fresh.indices;
        target->vertexCount = fresh.vertexCount, target->indexCount = fresh.indexCount;
        state.ResumeTiming();
        nk::ReduceMesh(kReducedMesh, kReducePercent);
    }
    // Measured on the last iteration's result.
    ReportDistance(state, *target,
                   std::vector<uint32_t>(target->indices.begin(), target->indices.end()));
}

#if NERIK_MESHOPT
void BM_MeshoptimizerSimplify(benchmark::State& state) {
    const nk::objects::MeshRecord* source = FandiskMesh();
    if (!source) {
        state.SkipWithError("no fandisk (scripts/install-deps unpacks it)");
        return;
    }
    // Copied into the 32-bit index list that meshopt_simplify takes.
    const std::vector<uint32_t> indices(source->indices.begin(), source->indices.end());
    // Rounds 25 percent of the triangles to the nearest whole one, then converts back to indices:
    // 12,946 × 25 = 323,650, plus 50 and divided by 100 gives 3,237 triangles, so 9,711 indices.
    const size_t target = (indices.size() / 3 * kReducePercent + 50) / 100 * 3;
    // Sized to the full index count, the most meshopt_simplify can write.
    std::vector<uint32_t> out(indices.size());
    size_t kept = 0;
    for (auto _ : state) {
        // An error limit of the whole extent: it stops only at the index count.
        kept = meshopt_simplify(out.data(), indices.data(), indices.size(),
                                reinterpret_cast<const float*>(source->vertices.data()),
                                source->vertexCount, source->vertexSize, target, 1.0f, 0, nullptr);
        // Keeps the compiler from dropping the output writes.
        benchmark::DoNotOptimize(out.data());
    }
    out.resize(kept);
    // meshopt_simplify only rewrites indices, so the result is measured over the source's
    // vertices.
    ReportDistance(state, *source, out);
}
#else
void BM_MeshoptimizerSimplify(benchmark::State& state) {
    state.SkipWithError("built without meshoptimizer (make bench installs it)");
}
#endif

#if NERIK_IRRLICHT
namespace peer = nk::bench::irrlichtobjects;

void BM_IrrlichtMoveNodes(benchmark::State& state) {
    peer::Nodes* nodes = peer::OpenNodes(kObjects);
    if (!nodes) {
        state.SkipWithError("Irrlicht did not start");
        return;
    }
    float t = 0;
    for (auto _ : state) peer::MoveNodes(nodes, t += 0.01f);
    state.SetItemsProcessed(state.iterations() * kObjects);
    peer::CloseNodes(nodes);
}

void IrrlichtNormals(benchmark::State& state, bool smooth) {
    const nk::testing::OffMesh& off = Fandisk();
    if (off.positions.empty()) {
        state.SkipWithError("no fandisk (scripts/install-deps unpacks it)");
        return;
    }
    peer::Mesh* mesh = peer::OpenMesh(off.positions.data(), int(off.VertexCount()),
                                      off.triangles.data(), int(off.triangles.size() / 3));
    for (auto _ : state) peer::RecalculateNormals(mesh, smooth);
    peer::CloseMesh(mesh);
}
void BM_IrrlichtRecalculateNormalsFlat(benchmark::State& state) { IrrlichtNormals(state, false); }
void BM_IrrlichtRecalculateNormalsSmooth(benchmark::State& state) { IrrlichtNormals(state, true); }
#else
// Every build registers the same rows; without Irrlicht, these rows only report a skip.
void Missing(benchmark::State& state) {
    state.SkipWithError("built without Irrlicht (make bench installs it)");
}
void BM_IrrlichtMoveNodes(benchmark::State& state) { Missing(state); }
void BM_IrrlichtRecalculateNormalsFlat(benchmark::State& state) { Missing(state); }
void BM_IrrlichtRecalculateNormalsSmooth(benchmark::State& state) { Missing(state); }
#endif

BENCHMARK(BM_NerikMoveObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrrlichtMoveNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NerikSetObjectNormals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NerikSetObjectSmoothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IrrlichtRecalculateNormalsFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IrrlichtRecalculateNormalsSmooth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NerikReduceMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshoptimizerSimplify)->Unit(benchmark::kMicrosecond);

}  // namespace

// All registered rows run through RunRepeated, which, per the file's first comment, interleaves
// and repeats them.
int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
