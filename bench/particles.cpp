// Particles at 640 x 480 through Sync beside Irrlicht 1.8's particle system scene node (box
// emitter, gravity and fade-out affectors, the same 32 x 32 soft dot added over black; its
// timer stopped and stepped 20 ms a frame so the count it holds stays put) on Burning's Video
// and on OpenGL over Mesa's llvmpipe (run under xvfb-run):
// - snow: 10,000 flakes in a 20 x 10 x 20 box against 10,000 Irrlicht particles, both
//   two-triangle squares;
// - sparks: five emitters held at their 2,048 limit, bursting on their floor, against Irrlicht
//   holding as many particles as the points (sparks and trails) we draw a frame;
// - advance only, per 10,000 particles: flakes, sparks, Irrlicht's system hidden;
// - making a 10,000-flake snow system (its box filled by one advance a flake).
// "sprites" is what a frame drew. Peers interleaved at random and repeated: read the medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/engine.h"
#include "bench/repeated_main.h"
#include "engine/camera/camera.h"
#include "engine/core/host.h"
#include "engine/image/image.h"
#include "engine/particles/particles.h"
#include "engine/particles/sparks.h"
#include "engine/particles/state.h"

#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_particles.h"
#endif

namespace {

namespace np = nk::particles;

constexpr int kDot = 1, kSnow = 1, kFirstEmitter = 10, kEmitters = 5, kFlakes = 10000;
const std::string kDotFile = std::string(NERIK_SOURCE_DIR) + "/examples/media/spark.png";

bool Start() {
    if (!bench::StartEngineOnce()) return false;
    static const bool loaded = [] {
        nk::SyncOn();
        nk::SyncRate(0);
        nk::AutoCamOff();
        nk::BackdropOn(0);
        nk::ColorBackdrop(0, 0xFF000000);
        nk::LoadImage(kDotFile.c_str(), kDot);
        return nk::ImageExist(kDot) != 0;
    }();
    return loaded;
}

void Clear() {
    nk::DeleteParticlesQuiet(kSnow);
    for (int i = 0; i < kEmitters; ++i) nk::DeleteParticlesQuiet(kFirstEmitter + i);
}

void LookAt(float x, float y, float z) {
    nk::PositionCamera(0, x, y, z);
    nk::PointCamera(0, 0, 0, 0);
}

void MakeSnow() {
    Clear();
    nk::MakeSnowParticles(kSnow, kDot, kFlakes, 0, 0, 0, 20, 10, 20);
    LookAt(0, 2, -18);
}

// Five emitters in a row, each topped up to its limit every frame, on a floor at y = -2.
void MakeSparks() {
    Clear();
    for (int i = 0; i < kEmitters; ++i) {
        const int n = kFirstEmitter + i;
        nk::MakeParticles(n, kDot, 256, 2.0f);
        nk::PositionParticles(n, -8 + 4.0f * float(i), -2, 0);
        nk::PositionParticleEmissions(n, 0, 1, 0);
        nk::SetParticleEmissions(n, 2048);
        nk::SetParticleColor(n, 255, 160, 60);
    }
    LookAt(0, 4, -20);
    // Past the first lives of sparks and fragments, undrawn: a steady state.
    for (int f = 0; f < 600; ++f)
        for (int i = 0; i < kEmitters; ++i)
            np::AdvanceSparks(*np::S().systems.Find(kFirstEmitter + i), nk::core::SharedCRandom());
    nk::Sync();
}

// Points a frame of the emitters draws: every spark's trail.
int SparkPoints() {
    int points = 0;
    for (int i = 0; i < kEmitters; ++i)
        for (const np::SparkParticle* p = np::S().systems.Find(kFirstEmitter + i)->live; p;
             p = p->next) {
            const nk::math::Vec3 v = p->velocity;
            points += np::TrailPoints(v.x * v.x + v.y * v.y + v.z * v.z);
        }
    return points;
}

void BM_NerikSnow(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("the engine did not start");
    MakeSnow();
    int sprites = 0;
    for (auto _ : state) {
        sprites = np::S().systems.Find(kSnow)->snowstorm->Count();
        nk::Sync();
    }
    state.counters["sprites"] = sprites;
    Clear();
}

void BM_NerikSparks(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("the engine did not start");
    MakeSparks();
    int sprites = 0;
    for (auto _ : state) {
        nk::Sync();
        sprites = SparkPoints();
    }
    state.counters["sprites"] = sprites;
    Clear();
}

// Advance only, per 10,000 particles.
void BM_NerikAdvanceSnow(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("the engine did not start");
    MakeSnow();
    np::CSnowstorm& snow = *np::S().systems.Find(kSnow)->snowstorm;
    int held = 0;
    for (auto _ : state) {
        held = snow.Count();
        snow.Advance(0.005f, 4000);
    }
    state.counters["particles"] = held;
    // Seconds per 10,000 particles advanced.
    state.counters["s_per_10k"] =
        benchmark::Counter(double(held) / 1e4, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    Clear();
}

void BM_NerikAdvanceSparks(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("the engine did not start");
    MakeSparks();
    int held = 0;
    for (auto _ : state) {
        held = 0;
        for (int i = 0; i < kEmitters; ++i) {
            np::ParticleEmitterRecord& e = *np::S().systems.Find(kFirstEmitter + i);
            np::AdvanceSparks(e, nk::core::SharedCRandom());
            held += e.liveCount;
        }
    }
    state.counters["particles"] = held;
    // Seconds per 10,000 particles advanced.
    state.counters["s_per_10k"] =
        benchmark::Counter(double(held) / 1e4, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    Clear();
}

void BM_NerikMakeSnow(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("the engine did not start");
    Clear();
    for (auto _ : state) {
        nk::MakeSnowParticles(kSnow, kDot, kFlakes, 0, 0, 0, 20, 10, 20);
        nk::DeleteParticles(kSnow);
    }
}

#if NERIK_IRRLICHT
namespace ip = nk::bench::irrlichtparticles;

// Snow: 3,000 a second living 3,333 ms, falling 3 units a second from the box's top.
ip::Setup SnowSetup() {
    return {{-10, 5, -10},
            {10, 5, 10},
            {0, -0.003f, 0},
            3000,
            3333,
            0.08f,
            {0, -0.003f, 0},
            3333,
            0xFFFFFFFF,
            kDotFile.c_str(),
            {0, 2, -18},
            {0, 0, 0},
            1};
}

// Sparks: as many as our points, thrown up and falling within a second, fading over it.
ip::Setup SparksSetup(int count) {
    return {{-8, -1, -0.5f}, {8, -1, 0.5f},  {0, 0.004f, 0}, count,      1000,
            0.15f,           {0, -0.01f, 0}, 1000,           0xFFFFA03C, kDotFile.c_str(),
            {0, 4, -20},     {0, 0, 0},      kEmitters};
}

// The points our sparks draw a frame, measured once.
int SparkCount() {
    static const int count = [] {
        if (!Start()) return 0;
        MakeSparks();
        int points = SparkPoints();
        Clear();
        return points;
    }();
    return count;
}

ip::Scene* Peer(ip::Driver driver, bool snow) {
    const ip::Setup setup = snow ? SnowSetup() : SparksSetup(SparkCount());
    ip::Scene* scene = ip::Open(driver, 640, 480, setup);
    // Up to the steady count: a whole life of frames.
    if (scene)
        for (int f = 0; f < setup.lifeMs / 20 + 10; ++f) ip::Frame(scene, 20);
    return scene;
}

void IrrlichtRow(benchmark::State& state, ip::Driver driver, bool snow) {
    ip::Scene* scene = Peer(driver, snow);
    if (!scene) return state.SkipWithError("Irrlicht did not start (run under xvfb-run)");
    int sprites = 0;
    for (auto _ : state) sprites = ip::Frame(scene, 20);
    state.counters["sprites"] = sprites;
    ip::Close(scene);
}

void BM_IrrlichtBurningsSnow(benchmark::State& s) { IrrlichtRow(s, ip::kBurnings, true); }
void BM_IrrlichtLlvmpipeSnow(benchmark::State& s) { IrrlichtRow(s, ip::kOpenGL, true); }
void BM_IrrlichtBurningsSparks(benchmark::State& s) { IrrlichtRow(s, ip::kBurnings, false); }
void BM_IrrlichtLlvmpipeSparks(benchmark::State& s) { IrrlichtRow(s, ip::kOpenGL, false); }

void BM_IrrlichtAdvance(benchmark::State& state) {
    ip::Scene* scene = Peer(ip::kBurnings, true);
    if (!scene) return state.SkipWithError("Irrlicht did not start (run under xvfb-run)");
    const int held = ip::Frame(scene, 20);
    for (auto _ : state) ip::Advance(scene, 20);
    state.counters["particles"] = held;
    // Seconds per 10,000 particles advanced.
    state.counters["s_per_10k"] =
        benchmark::Counter(double(held) / 1e4, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    ip::Close(scene);
}

BENCHMARK(BM_IrrlichtBurningsSnow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IrrlichtLlvmpipeSnow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IrrlichtBurningsSparks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IrrlichtLlvmpipeSparks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IrrlichtAdvance)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

BENCHMARK(BM_NerikSnow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NerikSparks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NerikAdvanceSnow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NerikAdvanceSparks)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NerikMakeSnow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
