// Stencil shadows at 640 x 480 with 1 and 2 worker threads: a floor and 20 blocks, the
// blocks' shadow volumes counted in the stencil buffer in two passes (front faces
// increment, back faces decrement; no colour change, depth writes off, slope-scaled
// bias) and a translucent full-screen quad where the count is not zero. One iteration
// is one frame: clear, the scene, the volumes, the quad, finish.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/scene3d.h"
#include "engine/platform/os/os.h"
#include "engine/platform/render/testing.h"

namespace {

using namespace nk::render;

struct V {
    float x, y, z;
    uint32_t color;
};
struct S {
    float x, y, z, rhw;
    uint32_t color;
};

// Box [x0, x1] x [y0, y1] x [z0, z1], faces clockwise seen from outside.
void AddBox(std::vector<V>& out, float x0, float y0, float z0, float x1, float y1, float z1,
            uint32_t color) {
    auto v = [&](int i) { return V{i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, color}; };
    const int faces[6][4] = {{0, 2, 3, 1}, {5, 7, 6, 4}, {4, 6, 2, 0},
                             {1, 3, 7, 5}, {4, 0, 1, 5}, {2, 6, 7, 3}};
    for (const auto& f : faces)
        out.insert(out.end(), {v(f[0]), v(f[1]), v(f[2]), v(f[0]), v(f[2]), v(f[3])});
}

void Set(Device* d, const nk::math::Matrix& m, uint32_t type) { d->SetTransform(type, &m); }

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct ShadowScene {
    Device* d;
    std::vector<V> scene, volumes;
    S quad[4];

    explicit ShadowScene(Device* device) : d(device) {
        AddBox(scene, -20, -2, -5, 20, -1, 40, 0xFF709060);  // the floor's top at y = -1
        for (int i = 0; i < 20; ++i) {
            float x = float(i % 5) * 3.0f - 6.0f, z = float(i / 5) * 3.0f + 2.0f;
            AddBox(scene, x - 0.5f, -1, z - 0.5f, x + 0.5f, 0, z + 0.5f, 0xFFC08040);
            // Away from a light above and to the left, reaching through the floor.
            AddBox(volumes, x - 0.45f, -1.5f, z - 0.45f, x + 2.5f, -0.05f, z + 1.5f, 0xFFFFFFFF);
        }
        for (int i = 0; i < 4; ++i)
            quad[i] = S{i & 1 ? float(scene3d::kW) : 0.0f, i & 2 ? float(scene3d::kH) : 0.0f, 0, 1,
                        0x80000000};
        d->SetRenderState(kRsLighting, 0);
        for (uint32_t op : {kTssColorOp, kTssAlphaOp})
            d->SetTextureStageState(0, op, kTopSelectArg1);
        d->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
        d->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
        Set(d, nk::math::LookAtLH({0, 7, -9}, {0, -1, 6}, {0, 1, 0}), kTransformView);
        Set(d, nk::math::PerspectiveFovLH(0.9f, 4.0f / 3.0f, 1.0f, 100.0f), kTransformProjection);
    }
    void List(const std::vector<V>& v) {
        d->DrawPrimitiveUP(kTriangleList, uint32_t(v.size() / 3), v.data(), sizeof(V));
    }
    void Draw() {
        d->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF203040, 1.0f, 0);
        d->SetFVF(kFvfXyz | kFvfDiffuse);
        d->SetRenderState(kRsCullMode, kCullCounterClockwise);
        List(scene);
        // The volumes: counted only.
        d->SetRenderState(kRsSlopeScaleDepthBias, Bits(0.1f));
        d->SetRenderState(kRsZWriteEnable, 0);
        d->SetRenderState(kRsStencilEnable, 1);
        d->SetRenderState(kRsStencilFunc, kCmpAlways);
        d->SetRenderState(kRsStencilRef, 1);
        d->SetRenderState(kRsAlphaBlendEnable, 1);
        d->SetRenderState(kRsSrcBlend, kBlendZero);
        d->SetRenderState(kRsDestBlend, kBlendOne);
        d->SetRenderState(kRsStencilPass, kStencilIncr);
        List(volumes);
        d->SetRenderState(kRsCullMode, kCullClockwise);
        d->SetRenderState(kRsStencilPass, kStencilDecr);
        List(volumes);
        // The shadow.
        d->SetRenderState(kRsSlopeScaleDepthBias, 0);
        d->SetRenderState(kRsCullMode, kCullCounterClockwise);
        d->SetRenderState(kRsZEnable, kZbFalse);
        d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        d->SetRenderState(kRsStencilFunc, kCmpNotEqual);
        d->SetRenderState(kRsStencilRef, 0);
        d->SetRenderState(kRsStencilPass, kStencilKeep);
        d->SetFVF(kFvfXyzRhw | kFvfDiffuse);
        d->DrawPrimitiveUP(kTriangleStrip, 2, quad, sizeof(S));
        d->SetRenderState(kRsZEnable, kZbTrue);
        d->SetRenderState(kRsZWriteEnable, 1);
        d->SetRenderState(kRsStencilEnable, 0);
        d->SetRenderState(kRsAlphaBlendEnable, 0);
    }
};

void Shadows(benchmark::State& state) {
    nk::os::StartVideo();
    nk::os::WindowDesc desc;
    desc.title = "nerik shadows";
    nk::os::Window* window = nk::os::CreateWindow(desc);
    System* system = CreateSystem(kSdkVersion);
    Device* device = window ? scene3d::OpenDevice(system, window) : nullptr;
    if (!device) {
        state.SkipWithError("no device");
        system->Release();
        nk::os::DestroyWindow(window);
        return;
    }
    nk::render::testing::SetWorkerThreads(device, int(state.range(0)));
    {
        ShadowScene scene(device);
        scene.Draw();
        std::vector<uint32_t> frame = scene3d::ReadBack(device);
        size_t shadowed = 0;
        for (uint32_t p : frame) shadowed += (p & 0xFFFFFF) == 0x384830;
        for (auto _ : state) {
            scene.Draw();
            device->Flush();
        }
        state.counters["shadowed_floor"] = double(shadowed) / double(frame.size());
    }
    device->Release();
    system->Release();
    nk::os::DestroyWindow(window);
}

BENCHMARK(Shadows)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
