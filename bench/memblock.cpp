// Memory blocks: a 1024 x 1024 32-bit image to a block and back beside SDL2's surface
// conversion and two memcpys; WriteMemblockDword and ReadMemblockDword one call at a time
// over 16 MiB beside a pointer loop; 10 s of 44.1 kHz 16-bit stereo sound to a block and
// back beside libsndfile reading the same WAV image from memory. Runs interleaved and
// repeated; read the medians.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstring>
#include <vector>

#include "bench/repeated_main.h"
#include "engine/core/host.h"
#include "engine/display/state.h"
#include "engine/image/image.h"
#include "engine/image/services.h"
#include "engine/memblock/memblock.h"
#include "engine/platform/audio/testing.h"
#include "engine/platform/audio/wave.h"
#include "engine/platform/render/render.h"
#include "engine/platform/render/testing.h"
#include "engine/sound/sound.h"

namespace {

using namespace nk;

// 1024 × 1024 pixels at 4 bytes each gives 4,194,304 bytes, the pixel payload every image
// benchmark moves once an iteration.
constexpr int kSide = 1024;
constexpr size_t kPictureBytes = size_t(kSide) * kSide * 4;
// This is a count of 32-bit values: 4,194,304 dwords × 4 bytes fill the block.
constexpr int kDwords = 4 << 20;  // 16 MiB
// 10 × 44,100 = 441,000 frames; at 4 bytes a frame (two 16-bit channels) that is 1,764,000 bytes
// of samples.
constexpr int kSoundSeconds = 10, kRate = 44100;

// One error cell is shared by the core and all three modules. It is never cleared, so a failure in
// one benchmark also marks every later one that checks it.
int gError = 0;

// The image, sound and memory-block modules on a software device and an offline mixer.
void Start() {
    // The static initialiser runs the set-up once per process, so every benchmark calling Start
    // shares one device, one mixer and one set of modules; later calls return at once.
    static bool started = [] {
        using namespace render;
        System* system = CreateSystem(kSdkVersion);
        PresentParameters p;
        p.backBufferWidth = 640, p.backBufferHeight = 480;
        p.backBufferFormat = kFormatX8R8G8B8;
        p.swapEffect = kSwapCopy;
        p.presentationInterval = kPresentIntervalImmediate;
        Device* device = nullptr;
        render::testing::CreateOffscreenDevice(system, &p, &device);
        Surface* back = nullptr;
        device->GetBackBuffer(0, 0, kBackBufferTypeMono, &back);
        display::State().system = system;
        display::State().device = device;
        audio::OpenOfflineDevice(kRate);
        // Modules are wired before the entries table is read in the loop below.
        WireModules();
        SetErrorCell(&gError);
        // The back buffer fetched above is handed to the core here, before the modules receive the
        // core data.
        GetCoreData()->backBuffer = back;
        // Each module is constructed, then given the shared error cell and the core data, in that
        // order.
        for (ModuleId id : {kModuleImage, kModuleSound, kModuleMemblock}) {
            ModuleEntries& m = Entries().module[id];
            m.Constructor();
            m.SetErrorHandler(&gError);
            m.PassCoreData(GetCoreData());
        }
        return true;
    }();
    (void)started;
}

// The noise is deterministic (seed 1), so our round trip, SDL2's and the memcpy floor all move
// identical bytes. The top byte of each step is kept, since the low bits of this generator repeat
// quickly.
std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> p(kPictureBytes);
    uint32_t seed = 1;
    for (auto& b : p) b = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
    return p;
}

// Image 1: a 1024 x 1024 A8R8G8B8 texture of noise, made from a block.
void MakePicture() {
    // The static initialiser makes image 1 only once, however many times the benchmark is
    // repeated.
    static const bool made = [] {
        const std::vector<uint8_t> pixels = Pixels();
        // A 12-byte header precedes the pixels: 12 + 4,194,304 = 4,194,316 bytes.
        MakeMemblock(1, int(12 + kPictureBytes));
        auto* block = static_cast<uint8_t*>(GetMemblockPtr(1));
        // The header holds width, height and bit depth as three 32-bit values: 1024, 1024, 32.
        const uint32_t header[3] = {kSide, kSide, 32};
        std::memcpy(block, header, 12);
        std::memcpy(block + 12, pixels.data(), kPictureBytes);
        MakeImageFromMemblock(1, 1);
        // Block 1 is only scaffolding; once image 1 exists, the block number is freed.
        DeleteMemblock(1);
        return true;
    }();
    (void)made;
}

void BM_ImageRoundTrip_Ours(benchmark::State& state) {
    Start();
    MakePicture();
    for (auto _ : state) {
        // Every iteration reuses block 2 and image 2, so repeats work on the same numbers.
        MakeMemblockFromImage(2, 1);
        MakeImageFromMemblock(2, 2);
    }
    // The error cell is checked once after the loop, so a failure in any iteration, or in an
    // earlier benchmark, skips this result.
    if (gError) state.SkipWithError("conversion failed");
    // The picture is counted once an iteration, though it crosses twice; the SDL2 and memcpy
    // figures count it the same way.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}
BENCHMARK(BM_ImageRoundTrip_Ours)->Unit(benchmark::kMillisecond);

void BM_ImageRoundTrip_SDL2(benchmark::State& state) {
    std::vector<uint8_t> texture = Pixels();
    // The surface wraps the texture vector's memory in place, with a pitch of 1024 × 4 bytes.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(texture.data(), kSide, kSide, 32,
                                                            kSide * 4, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        // Converting to the surface's own format yields a fresh copy. Two such conversions stand
        // in for image-to-block and back.
        SDL_Surface* memory = SDL_ConvertSurface(image, image->format, 0);
        SDL_Surface* back = SDL_ConvertSurface(memory, image->format, 0);
        benchmark::DoNotOptimize(back->pixels);
        SDL_FreeSurface(back);
        SDL_FreeSurface(memory);
    }
    SDL_FreeSurface(image);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}
BENCHMARK(BM_ImageRoundTrip_SDL2)->Unit(benchmark::kMillisecond);

// The floor: the rows copied out and in again, the memory already at hand.
void BM_ImageRoundTrip_Memcpy(benchmark::State& state) {
    // The block keeps 12 spare bytes in front, so the pixels land where a memblock header would
    // leave them.
    std::vector<uint8_t> texture = Pixels(), block(kPictureBytes + 12);
    for (auto _ : state) {
        std::memcpy(block.data() + 12, texture.data(), kPictureBytes);
        benchmark::ClobberMemory();
        std::memcpy(texture.data(), block.data() + 12, kPictureBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}
BENCHMARK(BM_ImageRoundTrip_Memcpy)->Unit(benchmark::kMillisecond);

// One write and one read a dword: the figure per call is the time / (2 x 4 Mi).
void BM_DwordCalls_Ours(benchmark::State& state) {
    Start();
    // Block 3 survives between repeated runs, so it is made only if absent.
    if (!MemblockExist(3)) MakeMemblock(3, kDwords * 4);
    int sum = 0;
    for (auto _ : state) {
        // Offsets are in bytes. The last, 4,194,303 × 4 = 16,777,212, addresses the final dword of
        // the block.
        for (int i = 0; i < kDwords; ++i) WriteMemblockDword(3, i * 4, i);
        for (int i = 0; i < kDwords; ++i) sum += ReadMemblockDword(3, i * 4);
    }
    benchmark::DoNotOptimize(sum);
    // 2 × 4,194,304 = 8,388,608 calls an iteration, so items per second is calls per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kDwords);
}
BENCHMARK(BM_DwordCalls_Ours)->Unit(benchmark::kMillisecond);

void BM_DwordCalls_PointerLoop(benchmark::State& state) {
    std::vector<int32_t> block(kDwords);
    int32_t* volatile base = block.data();  // kept from being folded into one fill
    int sum = 0;
    for (auto _ : state) {
        // The pointer is loaded afresh from the volatile base before each pass.
        int32_t* p = base;
        for (int i = 0; i < kDwords; ++i) p[i] = i;
        benchmark::ClobberMemory();
        p = base;
        for (int i = 0; i < kDwords; ++i) sum += p[i];
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kDwords);
}
BENCHMARK(BM_DwordCalls_PointerLoop)->Unit(benchmark::kMillisecond);

// 10 s of 44.1 kHz 16-bit stereo noise as a WAV image.
const std::vector<uint8_t>& SoundImage() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> samples(size_t(kSoundSeconds) * kRate * 4);
        uint32_t seed = 3;
        for (auto& b : samples) b = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
        // The noise is wrapped as a WAV image with a 16-bit stereo format at 44.1 kHz. It is built
        // once and shared by both sound benchmarks.
        return audio::WaveImage(audio::PcmFormat(kRate, 16, 2), samples.data(), samples.size());
    }();
    return image;
}

void BM_SoundRoundTrip_Ours(benchmark::State& state) {
    Start();
    static const bool loaded = [] {
        const std::vector<uint8_t>& image = SoundImage();
        // The image's first 44 bytes are treated as its header and dropped; only the samples
        // follow a 28-byte header of the block's own.
        MakeMemblock(4, int(28 + image.size() - 44));
        auto* block = static_cast<uint8_t*>(GetMemblockPtr(4));
        // Seven 32-bit values describe the samples. The fourth is bytes a second: 44,100 × 4 =
        // 176,400.
        const uint32_t header[7] = {1, 2, kRate, kRate * 4, 4, 16, 0};
        std::memcpy(block, header, 28);
        std::memcpy(block + 28, image.data() + 44, image.size() - 44);
        // Sound 1 is made once; the timed loop only converts it to block 5 and back into sound 2.
        MakeSoundFromMemblock(1, 4);
        return true;
    }();
    (void)loaded;
    for (auto _ : state) {
        MakeMemblockFromSound(5, 1);
        MakeSoundFromMemblock(2, 5);
    }
    if (gError) state.SkipWithError("conversion failed");
    // Bytes are counted as the whole WAV image, as the libsndfile benchmark counts them, so the
    // two rates compare.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SoundImage().size()));
}
BENCHMARK(BM_SoundRoundTrip_Ours)->Unit(benchmark::kMillisecond);

// libsndfile reading the WAV image from memory into 16-bit frames.
struct Memory {
    // Points at the static sound image, which outlives every reader. The read position `at` starts
    // at 0.
    const std::vector<uint8_t>* bytes;
    sf_count_t at = 0;
};
sf_count_t Length(void* m) { return sf_count_t(static_cast<Memory*>(m)->bytes->size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    // SEEK_SET is absolute, SEEK_CUR is relative to the position, and any other value is relative
    // to the end of the image.
    m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : Length(m) + offset;
    return m->at;
}
sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    // The count is clamped to the bytes left, so a read at the end returns 0.
    count = std::min(count, Length(m) - m->at);
    std::memcpy(out, m->bytes->data() + m->at, size_t(count));
    m->at += count;
    return count;
}
// The image is opened read-only, so nothing is ever written.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* m) { return static_cast<Memory*>(m)->at; }

void BM_SoundRoundTrip_Libsndfile(benchmark::State& state) {
    const std::vector<uint8_t>& image = SoundImage();
    // The callbacks are listed in SF_VIRTUAL_IO's member order: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    for (auto _ : state) {
        // A fresh reader each iteration makes every open start at offset 0.
        Memory m{&image};
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &m);
        // Buffer size is frames × channels 16-bit values: 441,000 × 2 for this image.
        std::vector<int16_t> frames(size_t(info.frames) * info.channels);
        const sf_count_t read = sf_readf_short(file, frames.data(), info.frames);
        sf_close(file);
        // A full read returns 441,000 frames; anything fewer means the decode came up short.
        if (read != sf_count_t(kSoundSeconds) * kRate) state.SkipWithError("libsndfile read short");
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_SoundRoundTrip_Libsndfile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
