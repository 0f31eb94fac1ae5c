// 2D sprites: our device against SDL2's software renderer (and Irrlicht's, when it is
// installed and a display is there), in one program, on one
// workload: a 640 x 480 frame cleared to 0x204060, then N soft-edged 32 x 32 sprites
// at fixed pseudo-random positions, alpha blended, then presented. One iteration is
// one frame. Each row checks its first frame (before timing) and its last timed frame
// against a plain reference blend.
//
// Cores: "NerikDevice .../threads:2" and "EngineSpriteSync" draw with two worker threads
// (two cores), "threads:1" and "EngineSpriteSyncOneCore" with one; SDL2's software renderer
// and the plain -O3 loop use one core.
//
// Under a display every row presents into a window; with SDL's dummy driver presents show
// nothing and the figures are drawing only. Under a display Sync waits for the frame
// interval, so the Sync rows are no speed figure there and are skipped: the device rows
// (which present each frame) stand in for them.
//
// After the rows, a table times ours and the peers interleaved in one run (bench/interleave.h).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/interleave.h"
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/image/services.h"
#include "engine/nerik.h"
#include "engine/platform/os/window.h"
#include "engine/platform/render/render.h"
#include "engine/platform/render/testing.h"

#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_sprites.h"
#endif

namespace {

using namespace nk;

constexpr int kW = 640, kH = 480, kS = 32;
constexpr uint32_t kBackground = 0xFF204060u;

struct Pos {
    int x, y;
};

// Positions from a linear congruential generator (upper 16 bits), seed 12345.
std::vector<Pos> Positions(int n) {
    uint32_t s = 12345u;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return s >> 16;
    };
    std::vector<Pos> p(size_t(n), Pos{});
    for (Pos& q : p) {
        q.x = int(next() % (kW - kS + 1));
        q.y = int(next() % (kH - kS + 1));
    }
    return p;
}

// A disc: opaque to radius 13, fading out to 15.5, colour ramps across.
std::vector<uint32_t> SpriteTexels() {
    std::vector<uint32_t> t(kS * kS);
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x) {
            double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
            int a = r <= 13.0 ? 255 : r >= 15.5 ? 0 : int(std::lround(255.0 * (15.5 - r) / 2.5));
            uint32_t R = 40 + uint32_t(x) * 6, G = 40 + uint32_t(y) * 6, B = 200;
            t[size_t(y * kS + x)] = uint32_t(a) << 24 | R << 16 | G << 8 | B;
        }
    return t;
}

// The plain loop: clear, then every texel of every sprite blended, no early outs. It is
// the reference picture and, compiled -O3, the one-core yardstick of the table.
void BlendSprite(uint32_t* __restrict fb, const uint32_t* __restrict tex, Pos q) {
    for (int y = 0; y < kS; ++y) {
        uint32_t* d = fb + (q.y + y) * kW + q.x;
        const uint32_t* s = tex + y * kS;
        for (int x = 0; x < kS; ++x) {
            uint32_t sp = s[x], dp = d[x], a = sp >> 24, ia = 255 - a;
            uint32_t r = ((sp >> 16 & 255) * a + (dp >> 16 & 255) * ia + 127) / 255;
            uint32_t g = ((sp >> 8 & 255) * a + (dp >> 8 & 255) * ia + 127) / 255;
            uint32_t b = ((sp & 255) * a + (dp & 255) * ia + 127) / 255;
            d[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

void PlainBlend(std::vector<uint32_t>& fb, const std::vector<uint32_t>& tex,
                const std::vector<Pos>& pos) {
    std::fill(fb.begin(), fb.end(), kBackground);
    for (const Pos& q : pos) BlendSprite(fb.data(), tex.data(), q);
}

std::vector<uint32_t> Reference(int n) {
    std::vector<uint32_t> fb(kW * kH);
    PlainBlend(fb, SpriteTexels(), Positions(n));
    return fb;
}

// Largest channel difference from the reference (alpha ignored).
int MaxDifference(const std::vector<uint32_t>& got, int n) {
    std::vector<uint32_t> ref = Reference(n);
    int worst = 0;
    for (size_t i = 0; i < ref.size(); ++i)
        for (int sh = 0; sh < 24; sh += 8)
            worst = std::max(worst, std::abs(int(got[i] >> sh & 255) - int(ref[i] >> sh & 255)));
    return worst;
}

// ---- Our device ---------------------------------------------------------------------------

struct Ours {
    os::Window* window = nullptr;
    render::System* system = nullptr;
    render::Device* device = nullptr;
    render::Texture* texture = nullptr;

    explicit Ours(int threads) {
        os::StartVideo();
        os::WindowDesc desc;
        desc.title = "nerik sprites";
        window = os::CreateWindow(desc);
        os::ShowWindow(window, os::kShow);
        system = render::CreateSystem(render::kSdkVersion);
        render::PresentParameters p;
        p.backBufferWidth = kW;
        p.backBufferHeight = kH;
        p.backBufferFormat = render::kFormatX8R8G8B8;
        p.swapEffect = render::kSwapCopy;
        p.flags = render::kPresentFlagLockableBackBuffer;
        p.presentationInterval = render::kPresentIntervalImmediate;
        system->CreateDevice(0, render::kDeviceHardware, window,
                             render::kCreateHardwareVertexProcessing, &p, &device);
        render::testing::SetWorkerThreads(device, threads);
        device->CreateTexture(kS, kS, 1, 0, render::kFormatA8R8G8B8, render::kPoolManaged,
                              &texture);
        render::LockedRect lr{};
        texture->LockRect(0, &lr, nullptr, 0);
        std::vector<uint32_t> t = SpriteTexels();
        for (int y = 0; y < kS; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &t[size_t(y * kS)], kS * 4);
        texture->UnlockRect(0);
        // The sprite module's state.
        using namespace render;
        device->SetFVF(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
        device->SetRenderState(kRsLighting, 0);
        device->SetRenderState(kRsCullMode, kCullNone);
        device->SetRenderState(kRsZEnable, 0);
        device->SetRenderState(kRsAlphaBlendEnable, 1);
        device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        device->SetTextureStageState(0, kTssColorOp, kTopModulate);
        device->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
        device->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
        device->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
        device->SetSamplerState(0, kSampMagFilter, kFilterPoint);
        device->SetSamplerState(0, kSampMinFilter, kFilterPoint);
    }
    ~Ours() {
        texture->Release();
        device->Release();
        system->Release();
        os::DestroyWindow(window);
    }
    void Draw(const std::vector<Pos>& pos) {
        struct V {
            float x, y, z, rhw;
            uint32_t c;
            float u, v;
        };
        device->Clear(0, nullptr, render::kClearTarget, kBackground, 1.0f, 0);
        device->BeginScene();
        for (const Pos& q : pos) {
            float l = float(q.x) - 0.5f, t = float(q.y) - 0.5f;
            V v[4] = {{l, t, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                      {l + kS, t, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                      {l, t + kS, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                      {l + kS, t + kS, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
            device->SetTexture(0, texture);  // as the sprite pass does, per sprite
            device->DrawPrimitiveUP(render::kTriangleStrip, 2, v, sizeof(V));
        }
        device->EndScene();
    }
    std::vector<uint32_t> Read() {
        render::Surface* back = nullptr;
        device->GetBackBuffer(0, 0, 0, &back);
        render::LockedRect lr{};
        back->LockRect(&lr, nullptr, render::kLockReadOnly);
        std::vector<uint32_t> out(kW * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&out[size_t(y * kW)], static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                        kW * 4);
        back->UnlockRect();
        back->Release();
        return out;
    }
};

void NerikDevice(benchmark::State& state) {
    int n = int(state.range(0)), threads = int(state.range(1));
    Ours ours(threads);
    std::vector<Pos> pos = Positions(n);
    ours.Draw(pos);
    int diff = MaxDifference(ours.Read(), n);
    for (auto _ : state) {
        ours.Draw(pos);
        ours.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    int last = MaxDifference(ours.Read(), n);
    if (diff > 0 || last > 0) state.SkipWithError("frame differs from the reference blend");
    state.counters["max_diff"] = diff;
    state.counters["last_diff"] = last;
    state.SetLabel(threads == 1 ? "1 core" : std::to_string(threads) + " cores");
}

// ---- SDL2's software renderer ----------------------------------------------------------------

struct Sdl2 {
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Texture* tex = nullptr;
    std::vector<SDL_Rect> rects;
    int n;

    explicit Sdl2(int count) : n(count) {
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        win = SDL_CreateWindow("sdl sprites", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
        ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!ren) return;
        std::vector<uint32_t> texels = SpriteTexels();
        tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kS, kS);
        SDL_UpdateTexture(tex, nullptr, texels.data(), kS * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        for (const Pos& q : Positions(n)) rects.push_back(SDL_Rect{q.x, q.y, kS, kS});
    }
    ~Sdl2() {
        if (tex) SDL_DestroyTexture(tex);
        if (ren) SDL_DestroyRenderer(ren);
        if (win) SDL_DestroyWindow(win);
    }
    void Draw() {
        SDL_SetRenderDrawColor(ren, 0x20, 0x40, 0x60, 255);
        SDL_RenderClear(ren);
        for (const SDL_Rect& r : rects) SDL_RenderCopy(ren, tex, nullptr, &r);
    }
    void Frame() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {}
        Draw();
        SDL_RenderPresent(ren);
    }
    // The picture last drawn: SDL's software target keeps it across the present.
    int Check() {
        std::vector<uint32_t> got(kW * kH);
        if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, got.data(), kW * 4) != 0)
            return 255;
        return MaxDifference(got, n);
    }
};

void Sdl2Software(benchmark::State& state) {
    Sdl2 sdl(int(state.range(0)));
    if (!sdl.ren) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    sdl.Draw();
    int diff = sdl.Check();
    for (auto _ : state) sdl.Frame();
    // SDL's blend rounds its own way (a few steps off): reported, not refused.
    int last = sdl.Check();
    state.counters["max_diff"] = diff;
    state.counters["last_diff"] = last;
    state.SetLabel("1 core");
}

// ---- Irrlicht's software renderer (Burning's Video) ---------------------------------------

#if NERIK_IRRLICHT
// Irrlicht opens an X11 window of its own: it runs only under a display (Xvfb will do).
void IrrlichtBurnings(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("Irrlicht needs an X display (run the benchmark under Xvfb)");
        return;
    }
    const int n = int(state.range(0));
    std::vector<uint32_t> texels = SpriteTexels();
    bench::irrlicht::Peer* peer = bench::irrlicht::Open(kW, kH, texels.data(), kS);
    if (!peer) {
        state.SkipWithError("no Irrlicht device");
        return;
    }
    std::vector<int> xy;
    for (const Pos& q : Positions(n)) xy.insert(xy.end(), {q.x, q.y});
    bench::irrlicht::Draw(peer, xy.data(), n, kBackground);
    std::vector<uint32_t> got(kW * kH);
    int diff = bench::irrlicht::Read(peer, got.data()) ? MaxDifference(got, n) : 255;
    bench::irrlicht::Present(peer);
    for (auto _ : state) {
        bench::irrlicht::Draw(peer, xy.data(), n, kBackground);
        bench::irrlicht::Present(peer);
    }
    state.counters["max_diff"] = diff;
    bench::irrlicht::Close(peer);
}
BENCHMARK(IrrlichtBurnings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// ---- The engine: sprites through the sprite module, one Sync a frame -----------------------

bool UnderDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

// The engine started once for the program, image 1 the sprite, sprites 1..n placed.
render::Device* StartSprites(int n) {
    static int errorCell = 0;
    static bool started = false;
    if (!started) {
        WireModules();
        SetErrorCell(&errorCell);
        StartEngine(1, kW, kH, 32, nullptr, "");
        started = true;
    }
    std::vector<uint32_t> texels = SpriteTexels();
    image::MemoryToImage(1, kS, kS, 32, reinterpret_cast<const uint8_t*>(texels.data()));
    GetCoreData()->backdropColour = kBackground;
    std::vector<Pos> pos = Positions(n);
    for (int i = 0; i < n; ++i) Sprite(i + 1, pos[size_t(i)].x, pos[size_t(i)].y, 1);
    SyncOn();
    SyncRate(0);
    return display::GetDevice();
}

void StopSprites(int n) {
    for (int i = 0; i < n; ++i) DeleteSprite(i + 1);
}

// Sync presents the pass and clears for the next frame, so the picture is checked by running
// the same pass on the backdrop again and reading it back: before timing and after it.
int CheckSpritePass(render::Device* device, int n) {
    if (!device || !Entries().sprite.Pass) return 255;
    device->Clear(0, nullptr, render::kClearTarget, kBackground, 1.0f, 0);
    Entries().sprite.Pass();
    render::Surface* back = nullptr;
    device->GetBackBuffer(0, 0, 0, &back);
    render::LockedRect lr{};
    int diff = 255;
    if (back && back->LockRect(&lr, nullptr, render::kLockReadOnly) == render::kOk) {
        std::vector<uint32_t> got(kW * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&got[size_t(y * kW)], static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                        kW * 4);
        back->UnlockRect();
        diff = MaxDifference(got, n);
    }
    if (back) back->Release();
    return diff;
}

// The whole sprite pass as a program sees it: queue, device state, one draw a sprite,
// present, and the backdrop clear of the next frame, at SyncRate 0.
void SpriteSync(benchmark::State& state, int threads) {
    if (UnderDisplay()) {
        state.SkipWithError("under a display Sync waits for the frame interval: see NerikDevice");
        return;
    }
    const int n = int(state.range(0));
    render::Device* device = StartSprites(n);
    if (device) render::testing::SetWorkerThreads(device, threads);
    int diff = CheckSpritePass(device, n);
    for (auto _ : state) Sync();
    int last = CheckSpritePass(device, n);
    if (diff > 0 || last > 0) state.SkipWithError("frame differs from the reference blend");
    state.counters["max_diff"] = diff;
    state.counters["last_diff"] = last;
    state.SetLabel(threads == 1 ? "1 core" : "2 cores");
    StopSprites(n);
}

void EngineSpriteSync(benchmark::State& state) { SpriteSync(state, 2); }
void EngineSpriteSyncOneCore(benchmark::State& state) { SpriteSync(state, 1); }

// A program moving every sprite each frame: one Sprite command a sprite, no drawing.
void EngineSpriteMoveAll(benchmark::State& state) {
    static int errorCell = 0;
    SetErrorCell(&errorCell);
    const int n = int(state.range(0));
    std::vector<uint32_t> texels = SpriteTexels();
    image::MemoryToImage(1, kS, kS, 32, reinterpret_cast<const uint8_t*>(texels.data()));
    std::vector<Pos> pos = Positions(n);
    for (int i = 0; i < n; ++i) Sprite(i + 1, pos[size_t(i)].x, pos[size_t(i)].y, 1);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < n; ++i)
            Sprite(i + 1, pos[size_t(i)].x + (frame & 7), pos[size_t(i)].y, 1);
    }
    for (int i = 0; i < n; ++i) DeleteSprite(i + 1);
}

BENCHMARK(EngineSpriteSync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineSpriteSyncOneCore)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(EngineSpriteMoveAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sdl2Software)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NerikDevice)
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// ---- The interleaved table -------------------------------------------------------------------

void Table(int n) {
    Ours one(1), two(2);
    Sdl2 sdl(n);
    std::vector<Pos> pos = Positions(n);
    std::vector<uint32_t> texels = SpriteTexels(), plain(kW * kH);
    std::vector<interleave::Contender> cs;
    cs.push_back({"ours 1 thread", 1,
                  [&] {
                      one.Draw(pos);
                      one.device->Present(nullptr, nullptr, nullptr, nullptr);
                  },
                  [&] { return MaxDifference(one.Read(), n); }});
    cs.push_back({"ours 2 threads", 2,
                  [&] {
                      two.Draw(pos);
                      two.device->Present(nullptr, nullptr, nullptr, nullptr);
                  },
                  [&] { return MaxDifference(two.Read(), n); }});
    int sdlAt = -1, plainAt = -1;
    if (sdl.ren) {
        sdlAt = int(cs.size());
        cs.push_back({"SDL2 software", 1, [&] { sdl.Frame(); }, [&] { return sdl.Check(); }});
    }
    plainAt = int(cs.size());
    cs.push_back({"plain -O3 loop", 1, [&] { PlainBlend(plain, texels, pos); },
                  [&] { return MaxDifference(plain, n); }});
    std::vector<interleave::Ratio> ratios;
    if (sdlAt >= 0) ratios.insert(ratios.end(), {{0, sdlAt}, {1, sdlAt}});
    ratios.insert(ratios.end(), {{0, plainAt}, {1, plainAt}});
    if (!UnderDisplay()) {
        render::Device* engine = StartSprites(n);
        int at = int(cs.size());
        for (int threads : {1, 2}) {
            cs.push_back({threads == 1 ? "Sync pass 1 thread" : "Sync pass 2 threads", threads,
                          [engine, threads] {
                              static int current = 0;
                              if (current != threads && engine)
                                  render::testing::SetWorkerThreads(engine, threads);
                              current = threads;
                              Sync();
                          },
                          [engine, n] { return CheckSpritePass(engine, n); }});
        }
        if (sdlAt >= 0) ratios.insert(ratios.end(), {{at, sdlAt}, {at + 1, sdlAt}});
    }
    std::string title = "Sprites, " + std::to_string(n) + " a frame, 640 x 480";
    interleave::Interleave(title.c_str(), cs, ratios);
    if (!UnderDisplay()) StopSprites(n);
}

}  // namespace

int main(int argc, char** argv) {
    bool tables = interleave::WantTables(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tables) {
        if (UnderDisplay())
            std::printf(
                "\nUnder a display Sync waits for the frame interval: the Sync rows are "
                "left out, the device rows present each frame.\n");
        Table(1000);
        Table(10000);
    }
    return 0;
}
