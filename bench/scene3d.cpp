// A lit, textured, fogged 3D scene (bench/scene3d.h: 20 spheres, 20,000 triangles,
// 640 x 480) through our device with 1 and 2 worker threads, and the same scene through
// Mesa's llvmpipe with OpenGL's fixed function (headless EGL context, framebuffer
// object) with LP_NUM_THREADS 0, 1 and 2 (0: everything on the calling thread, as ours
// with 1; n: n rasterizer threads beside the calling thread, which does the vertex work).
// One iteration is one frame: clear, 20 draws, finish. Each row reports the share of
// pixels the spheres cover and cpu_ms_all_threads, the processor time of all threads per
// frame; the llvmpipe rows also the mean channel difference from our frame and the share
// of pixels where both agree on coverage. Built without EGL and OpenGL, the llvmpipe rows
// are skipped.
//
// Cores: "threads:1" and LP_NUM_THREADS 0 use one core, the others two (LP 1 is one
// rasterizer thread beside the calling thread). Each row checks its last timed frame against
// its first; ours also against the one-thread frame. After the rows, tables time ours and
// llvmpipe interleaved in one run (bench/interleave.h): one core against LP 0, two against
// LP 2 with our one-thread row beside it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/interleave.h"
#include "bench/llvmpipe.h"
#include "bench/scene3d.h"
#include "engine/platform/os/os.h"
#include "engine/platform/render/testing.h"

namespace {

using namespace scene3d;

// CPU time of the whole process (every thread), in milliseconds: on a shared machine
// the work per frame, where wall time also counts waiting for the processor.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

bool Covered(uint32_t argb) { return (argb & 0xFFFFFF) != (kFogColor & 0xFFFFFF); }

// With NERIK_SCENE3D_DUMP=<folder> set, each renderer's frame is written there as a PPM.
void Dump(const char* name, const std::vector<uint32_t>& image) {
    const char* dir = std::getenv("NERIK_SCENE3D_DUMP");
    if (!dir) return;
    std::string path = std::string(dir) + "/" + name + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", kW, kH);
    for (uint32_t p : image) {
        unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

double Coverage(const std::vector<uint32_t>& image) {
    size_t n = 0;
    for (uint32_t p : image) n += Covered(p);
    return double(n) / double(image.size());
}

// Our frame, drawn once with one thread: what the llvmpipe rows are compared with.
std::vector<uint32_t>& OurFrame() {
    static std::vector<uint32_t> frame;
    return frame;
}

// ---- Our device ----------------------------------------------------------------------------

void NerikDevice(benchmark::State& state) {
    nk::os::StartVideo();
    nk::os::WindowDesc desc;
    desc.title = "nerik scene3d";
    nk::os::Window* window = nk::os::CreateWindow(desc);
    nk::render::System* system = nk::render::CreateSystem(nk::render::kSdkVersion);
    nk::render::Device* device = window ? OpenDevice(system, window) : nullptr;
    if (!device) {
        state.SkipWithError("no device");
        system->Release();
        nk::os::DestroyWindow(window);
        return;
    }
    nk::render::testing::SetWorkerThreads(device, int(state.range(0)));
    {
        DeviceScene scene(device);
        scene.Draw();
        std::vector<uint32_t> frame = ReadBack(device);
        if (OurFrame().empty()) {
            OurFrame() = frame;
            Dump("nerik", frame);
        }
        double cpu = ProcessCpuMs();
        for (auto _ : state) {
            scene.Draw();
            device->Flush();
        }
        state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpu) / double(state.iterations());
        state.counters["last_same_as_first"] = ReadBack(device) == frame;
        state.counters["coverage"] = Coverage(frame);
        state.counters["triangles"] = scene.triangles * kColumns * kRows;
        state.counters["same_as_1_thread"] = frame == OurFrame();
    }
    device->Release();
    system->Release();
    nk::os::DestroyWindow(window);
}

// ---- Mesa's llvmpipe -------------------------------------------------------------------------

#if NERIK_LLVMPIPE

void MesaLlvmpipe(benchmark::State& state) {
    Llvmpipe gl(int(state.range(0)));
    if (!gl.error.empty()) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    gl.Draw();
    std::vector<uint32_t> frame = gl.Read();
    Dump("llvmpipe", frame);
    double cpu = ProcessCpuMs();
    for (auto _ : state) gl.Draw();
    state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpu) / double(state.iterations());
    state.counters["last_same_as_first"] = gl.Read() == frame;
    state.counters["coverage"] = Coverage(frame);
    const std::vector<uint32_t>& ours = OurFrame();
    if (ours.size() == frame.size()) {
        double sum = 0;
        size_t agree = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            for (int sh = 0; sh < 24; sh += 8)
                sum += std::abs(int(frame[i] >> sh & 255) - int(ours[i] >> sh & 255));
            agree += Covered(frame[i]) == Covered(ours[i]);
        }
        state.counters["mean_diff"] = sum / double(3 * frame.size());
        state.counters["coverage_agree"] = double(agree) / double(frame.size());
    }
}

#else

void MesaLlvmpipe(benchmark::State& state) {
    state.SkipWithError("built without EGL and OpenGL (make bench installs them)");
}

#endif

BENCHMARK(NerikDevice)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(MesaLlvmpipe)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// ---- The interleaved tables ------------------------------------------------------------------

int MaxDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return 255;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int sh = 0; sh < 24; sh += 8)
            worst = std::max(worst, std::abs(int(a[i] >> sh & 255) - int(b[i] >> sh & 255)));
    return worst;
}

// Our device with its scene; the frame it draws first is what later frames must match.
struct Ours {
    nk::os::Window* window = nullptr;
    nk::render::System* system = nullptr;
    nk::render::Device* device = nullptr;
    DeviceScene* scene = nullptr;
    explicit Ours(int threads) {
        nk::os::StartVideo();
        nk::os::WindowDesc desc;
        desc.title = "nerik scene3d";
        window = nk::os::CreateWindow(desc);
        system = nk::render::CreateSystem(nk::render::kSdkVersion);
        device = window ? OpenDevice(system, window) : nullptr;
        if (!device) return;
        nk::render::testing::SetWorkerThreads(device, threads);
        scene = new DeviceScene(device);
    }
    ~Ours() {
        delete scene;
        if (device) device->Release();
        system->Release();
        nk::os::DestroyWindow(window);
    }
    void Frame() {
        scene->Draw();
        device->Flush();
    }
};

interleave::Contender OursContender(Ours& o, int threads, const std::vector<uint32_t>& want) {
    return {threads == 1 ? "ours 1 thread" : "ours 2 threads", threads, [&o] { o.Frame(); },
            [&o, &want] { return MaxDifference(ReadBack(o.device), want); }};
}

void Tables() {
    Ours one(1), two(2);
    if (!one.scene || !two.scene) {
        std::printf("\n3D scene tables: no device\n");
        return;
    }
    one.Frame();
    std::vector<uint32_t> want = ReadBack(one.device);
#if NERIK_LLVMPIPE
    for (int lp : {0, 2}) {
        Llvmpipe gl(lp);
        if (!gl.error.empty()) {
            std::printf("\n3D scene tables: %s\n", gl.error.c_str());
            return;
        }
        gl.Draw();
        std::vector<uint32_t> glFirst = gl.Read();
        std::vector<interleave::Contender> cs;
        cs.push_back(OursContender(one, 1, want));
        if (lp == 2) cs.push_back(OursContender(two, 2, want));
        cs.push_back({"llvmpipe LP_NUM_THREADS=" + std::to_string(lp), lp == 0 ? 1 : 2,
                      [&gl] { gl.Draw(); },
                      [&gl, &glFirst] { return MaxDifference(gl.Read(), glFirst); }});
        std::vector<interleave::Ratio> ratios;
        if (lp == 0)
            ratios = {{0, 1}};
        else
            ratios = {{1, 2}, {0, 2}};
        std::string title = lp == 0 ? "3D scene, one core: ours 1 thread, llvmpipe LP 0"
                                    : "3D scene, two cores: ours 2 threads (1 thread beside), "
                                      "llvmpipe LP 2";
        interleave::Interleave(title.c_str(), cs, ratios);
        std::printf("(llvmpipe's check is against its own first frame)\n");
    }
#else
    std::vector<interleave::Contender> cs = {OursContender(one, 1, want),
                                             OursContender(two, 2, want)};
    interleave::Interleave("3D scene, ours only (built without EGL and OpenGL)", cs, {{1, 0}});
#endif
}

}  // namespace

int main(int argc, char** argv) {
    bool tables = interleave::WantTables(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tables) Tables();
    return 0;
}
