// The mixer's cost and the cost of decoding and mixing one MP3 track, as the
// share of one core that real-time playback at 44.1 kHz stereo takes
// ("core_pct": 100 would use a whole core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/audio/audio.h"
#include "engine/platform/audio/testing.h"
#include "engine/platform/media/media.h"

namespace {

using namespace nk;

constexpr int kRate = 44100;
constexpr size_t kBlock = 1024;  // frames per device pull

void ReportCoreShare(benchmark::State& state) {
    const double audioSeconds = double(kBlock) / kRate;
    state.counters["core_pct"] =
        benchmark::Counter(double(state.iterations()) * audioSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Voices of mixed formats and rates, all looping, so every one is resampled.
void Mixer(benchmark::State& state) {
    audio::OpenOfflineDevice(kRate);
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<audio::Buffer>> voices;
    for (int i = 0; i < state.range(0); ++i) {
        audio::BufferDesc d;
        d.format =
            audio::PcmFormat(i % 2 ? 22050 : 44100, i % 4 == 3 ? 8 : 16, uint16_t(1 + i % 2));
        d.bytes = 44100 * d.format.blockAlign;
        std::unique_ptr<audio::Buffer> b;
        audio::Buffer::Create(d, b);
        audio::LockedSpan span;
        b->Lock(0, 0, span, true);
        for (uint32_t k = 0; k < span.firstBytes; ++k) span.first[k] = uint8_t(rng());
        b->Unlock(span);
        b->SetVolume(-600);
        b->SetPan(int32_t(i * 97 % 2000) - 1000);
        b->SetFrequency(11025 + 1000 * uint32_t(i % 30));
        b->Play(audio::kStatusLooping);
        voices.push_back(std::move(b));
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        audio::Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportCoreShare(state);
    voices.clear();
    audio::CloseDevice();
}
BENCHMARK(Mixer)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// The game's tune, looping: decoding happens inside the pulls on an offline device.
void Mp3Track(benchmark::State& state) {
    audio::OpenOfflineDevice(kRate);
    std::unique_ptr<media::Graph> g;
    if (media::Graph::Render(NERIK_SOURCE_DIR "/game/media/MoveIt.mp3", g) != media::kOk) {
        state.SkipWithError("cannot render the tune");
        audio::CloseDevice();
        return;
    }
    g->SetRepeat(true);
    g->Run();
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        audio::Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportCoreShare(state);
    // Proof that it played: the loudest sample of the last pull.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    state.counters["last_peak"] = peak;
    g.reset();
    audio::CloseDevice();
}
BENCHMARK(Mp3Track)->Unit(benchmark::kMicrosecond);

}  // namespace
