// Picture decoding and loading a 1024 x 1024 picture into a mip-mapped texture,
// for PNG, JPEG and BMP, next to the bare libpng and libjpeg decode of the same
// bytes. "LoadImage" is the whole command: file read, decode, colour key, the
// mip chain and the copy into the device's texture. All on one core.
//
// After the rows, a table times them interleaved in one run (bench/interleave.h): our
// decode beside the bare one, and the load into a texture beside our decode.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <png.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/interleave.h"
#include "engine/core/host.h"
#include "engine/display/state.h"
#include "engine/image/image.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "engine/platform/render/testing.h"

namespace {

using namespace nk;
using picture::FileFormat;

// 1024 x 1024 pixels at 4 bytes is 4 MiB, the size of the bare decoders' output buffers.
constexpr int kSize = 1024;

// A picture that compresses like a photograph: smooth gradients and some texture.
const picture::Bitmap& Source() {
    // Made on first use and kept for the program; every encoding of every format starts from these
    // same pixels.
    static picture::Bitmap b = [] {
        picture::Bitmap p(kSize, kSize);
        uint32_t seed = 1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                seed = seed * 1664525 + 1013904223;
                // The top three bits of the seed, 0 to 7, added as noise to all three channels.
                uint32_t n = seed >> 29;
                // Red follows x / 4, green y / 4 and blue (x + y) / 8, each wrapping at 256, alpha
                // always 0xFF; at (40, 8) with n = 3 red is 13, green 5 and blue 9.
                p.at(x, y) = 0xFF000000u | ((x / 4 + n) & 255) << 16 | ((y / 4 + n) & 255) << 8 |
                             (((x + y) / 8 + n) & 255);
            }
        return p;
    }();
    return b;
}

const std::vector<uint8_t>& Encoded(FileFormat f) {
    // One cached file per format, indexed by the enum's value, so that value must be below 7; an
    // empty vector means not yet encoded, so the encode runs on first use.
    static std::vector<uint8_t> files[7];
    auto& out = files[int(f)];
    if (out.empty()) picture::Encode(f, Source(), out);
    return out;
}

const char* Name(FileFormat f) {
    // Any format other than PNG and JPEG is labelled bmp.
    return f == FileFormat::kPng ? "png" : f == FileFormat::kJpeg ? "jpg" : "bmp";
}

// The benchmark argument is the FileFormat's integer value, as registered with Arg(int(...)).
FileFormat FormatArg(const benchmark::State& state) { return FileFormat(state.range(0)); }

// Writes straight into pixels with rows kSize * 4 bytes apart, so the picture must be kSize wide
// and pixels must hold kSize x kSize x 4 bytes.
void DecodeWithLibjpeg(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // JCS_EXT_BGRA, a libjpeg-turbo colour space, makes libjpeg write four bytes a pixel in the
    // same order as the libpng path.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &pixels[size_t(cinfo.output_scanline) * kSize * 4];
        // One scanline per call, each written at its own row of pixels.
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void DecodeWithLibpng(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels) {
    // The simplified libpng reader needs a zeroed png_image with its version set before beginning
    // the read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 lets libpng take rows as packed, width * 4 bytes apart.
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
}

void BareLibpng(benchmark::State& state) {
    // The file is encoded before the loop, so only the decode is timed.
    const auto& file = Encoded(FileFormat::kPng);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        DecodeWithLibpng(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BareLibpng)->Unit(benchmark::kMillisecond);

void BareLibjpeg(benchmark::State& state) {
    const auto& file = Encoded(FileFormat::kJpeg);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        DecodeWithLibjpeg(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BareLibjpeg)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state) {
    const auto& file = Encoded(FormatArg(state));
    // One Bitmap reused for every iteration of the decode.
    picture::Bitmap out;
    for (auto _ : state) {
        picture::Decode(file, out);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.SetLabel(Name(FormatArg(state)));
}
BENCHMARK(Decode)
    ->Arg(int(FileFormat::kPng))
    ->Arg(int(FileFormat::kJpeg))
    ->Arg(int(FileFormat::kBmp))
    ->Unit(benchmark::kMillisecond);

// The image module on a software device, as the core starts it.
struct Engine {
    render::System* system = nullptr;
    render::Device* device = nullptr;
    render::Surface* back = nullptr;
    int error = 0;
    // Builds an offscreen 640 x 480 device and records it in the display state and the back buffer
    // in core data before the image module is constructed and handed the core data; the module and
    // the core report to the same error cell.
    Engine() {
        using namespace render;
        system = CreateSystem(kSdkVersion);
        PresentParameters p;
        p.backBufferWidth = 640, p.backBufferHeight = 480;
        p.backBufferFormat = kFormatX8R8G8B8;
        p.swapEffect = kSwapCopy;
        p.presentationInterval = kPresentIntervalImmediate;
        render::testing::CreateOffscreenDevice(system, &p, &device);
        device->GetBackBuffer(0, 0, kBackBufferTypeMono, &back);
        display::State().system = system;
        display::State().device = device;
        WireModules();
        SetErrorCell(&error);
        GetCoreData()->backBuffer = back;
        ModuleEntries& m = Entries().module[kModuleImage];
        m.Constructor();
        m.SetErrorHandler(&error);
        m.PassCoreData(GetCoreData());
    }
};

// One Engine for the whole program, built on first use; it has no destructor, so the device is
// kept until exit.
Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// One fixed path per format, rewritten with the cached encoding on each call.
std::string WritePicture(FileFormat f) {
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/nerik_bench_image." + Name(f);
    os::WriteFile(path, Encoded(f));
    return path;
}

void LoadIntoTexture(benchmark::State& state) {
    Engine& engine = TheEngine();
    FileFormat f = FormatArg(state);
    std::string path = WritePicture(f);
    // Every iteration loads into image 1 again; the error cell is read only after the loop, so one
    // failure skips the whole row.
    for (auto _ : state) LoadImage(path.c_str(), 1);
    if (engine.error) state.SkipWithError("LoadImage failed");
    std::remove(path.c_str());
    state.SetLabel(Name(f));
}
BENCHMARK(LoadIntoTexture)
    ->Arg(int(FileFormat::kPng))
    ->Arg(int(FileFormat::kJpeg))
    ->Arg(int(FileFormat::kBmp))
    ->Unit(benchmark::kMillisecond);

// ---- The interleaved table -------------------------------------------------------------------

void Tables() {
    // Buffers shared by the decode contenders: bare sized for the libjpeg and libpng output, ours
    // reused by our decoder.
    std::vector<uint8_t> bare(size_t(kSize) * kSize * 4);
    picture::Bitmap ours;
    std::vector<interleave::Contender> cs;
    cs.push_back(
        {"our JPEG decode", 1, [&] { picture::Decode(Encoded(FileFormat::kJpeg), ours); }});
    cs.push_back({"bare libjpeg", 1, [&] { DecodeWithLibjpeg(Encoded(FileFormat::kJpeg), bare); }});
    cs.push_back({"our PNG decode", 1, [&] { picture::Decode(Encoded(FileFormat::kPng), ours); }});
    cs.push_back({"bare libpng", 1, [&] { DecodeWithLibpng(Encoded(FileFormat::kPng), bare); }});
    // Built before the LoadImage contenders, so the image module is started before their first
    // frame.
    TheEngine();
    std::string jpg = WritePicture(FileFormat::kJpeg), png = WritePicture(FileFormat::kPng);
    cs.push_back({"LoadImage JPEG", 1, [&] { LoadImage(jpg.c_str(), 1); }});
    cs.push_back({"LoadImage PNG", 1, [&] { LoadImage(png.c_str(), 1); }});
    // Ratios by index: our JPEG decode over libjpeg (0/1), our PNG decode over libpng (2/3),
    // LoadImage JPEG over our JPEG decode (4/0) and LoadImage PNG over our PNG decode (5/2).
    interleave::Interleave("Pictures, 1024 x 1024", cs, {{0, 1}, {2, 3}, {4, 0}, {5, 2}});
    std::remove(jpg.c_str());
    std::remove(png.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Read before Initialize, which takes the flags it knows, --benchmark_format among them, out
    // of argv.
    bool tables = interleave::WantTables(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The table runs after all the benchmark rows, and only when WantTables allowed it.
    if (tables) Tables();
    return 0;
}
