// What the game pays per input command: a key read (the whole 256-key state is rebuilt from
// the os layer each call), a mouse read, a controller read, and a registry value read and
// written through the store file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/platform/input/testing.h"

namespace {

struct Engine {
    Engine() {
        static int cell = 0;
        nk::WireModules();
        nk::SetErrorCell(&cell);
        nk::Entries().module[nk::kModuleDisplay].Constructor = [] { return true; };
        nk::StartEngine(1, 640, 480, 32, nullptr, "");
    }
    ~Engine() { nk::ShutdownEngine(); }
};

void BM_RightKey(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) benchmark::DoNotOptimize(nk::RightKey());
}
BENCHMARK(BM_RightKey);

void BM_MouseMoveX(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) benchmark::DoNotOptimize(nk::MouseMoveX());
}
BENCHMARK(BM_MouseMoveX);

void BM_JoystickX(benchmark::State& state) {
    Engine engine;
    int id = nk::input::AttachTestController("Pad", false);
    nk::SetControlDevice("Pad");
    for (auto _ : state) benchmark::DoNotOptimize(nk::JoystickX());
    nk::ShutdownEngine();
    nk::input::DetachTestController(id);
}
BENCHMARK(BM_JoystickX);

void BM_Registry(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path home = fs::temp_directory_path() / ("nerik_bench_" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    Engine engine;
    for (int i = 0; i < 50; ++i)
        nk::WriteToRegistry("Software\\Bench", ("Value" + std::to_string(i)).c_str(), i);
    bool write = state.range(0) == 1;
    for (auto _ : state) {
        if (write)
            nk::WriteToRegistry("Software\\Bench", "Value25", 7);
        else
            benchmark::DoNotOptimize(nk::GetRegistry("Software\\Bench", "Value25"));
    }
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}
BENCHMARK(BM_Registry)->Arg(0)->Arg(1)->ArgNames({"write"});

}  // namespace
