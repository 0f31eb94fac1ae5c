// Cameras drawing bench/scene3d.h's 20 spheres (20,000 triangles, 640 x 480) through Sync,
// the spheres drawn by a bench hook in the frame loop's object slot: one camera; four
// cameras side by side in quarters; one camera plus a 256 x 256 camera drawing into an
// image (kind 1, copied into the image each frame). Each with 1 and 8 point lights.
// The same frames through Irrlicht 1.8's Burning's Video (mesh nodes, setViewPort and
// drawAll a view, a render-target texture, light nodes) and through Mesa's llvmpipe (2
// threads; viewports with scissored clears, a framebuffer object with a texture).
// Also Sync with 16 cameras and nothing to draw against 16 viewport clears on the bare
// device. Peers interleaved at random and repeated: read the medians.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine.h"
#include "bench/llvmpipe.h"
#include "bench/repeated_main.h"
#include "bench/scene3d.h"
#include "engine/camera/camera.h"
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/image/image.h"
#include "engine/light/light.h"

#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_cameras.h"
#endif

namespace {

using namespace scene3d;

// The same values are the first benchmark argument in Rows and are also cast to peer::Layout for
// the Irrlicht rows, so their order must stay in step with that enum.
enum Layout { kOneView = 0, kFourViews = 1, kViewAndImage = 2 };
// In kViewAndImage, camera 1 draws into image kImage; the image is square, which is why that
// camera's aspect is 1.
constexpr int kImage = 1, kImageSize = 256;
constexpr float kFovDegrees = 57.29578f;  // 1 radian, as the scene's projection

// The eye of camera c: the scene's, the split views a little apart, the image's above.
nk::math::Vec3 Eye(int c, Layout layout) {
    // The image camera sits 6 units above the main eye, at (0, 13, -8) against (0, 7, -8).
    if (layout == kViewAndImage && c == 1) return {0.0f, 13.0f, -8.0f};
    // With four views, dx = (c - 2) * 0.5 gives -1, -0.5, 0 and 0.5 for cameras 0 to 3; every
    // other layout keeps x at 0.
    float dx = layout == kFourViews ? float(c - 2) * 0.5f : 0.0f;
    return {dx, 7.0f, -8.0f};
}

// ---- Our engine ----------------------------------------------------------------------------

using bench::gErrorCell;
// StartOnce sets this once, and DrawSpheresHook draws through it.
DeviceScene* gScene = nullptr;

// Fills the frame loop's object slot during BM_Nerik, so each Sync draws the spheres for every
// camera; the draw states are set again on each call because the hook runs inside the engine's own
// frame.
void DrawSpheresHook() {
    gScene->SetDrawStates();
    gScene->DrawSpheres();
}

bool StartOnce() {
    // The lambda runs only once, and its result is kept, so if the start fails every later
    // benchmark skips without trying again.
    static const bool started = [] {
        if (!bench::StartEngineOnce(kW, kH) || !nk::display::GetDevice()) return false;
        gScene = new DeviceScene(nk::display::GetDevice());
        nk::display::GetDevice()->LightEnable(1, false);  // the scene's lamp: ours come below
        nk::SyncOn();
        nk::SyncRate(0);
        return true;
    }();
    return started;
}

// Every camera looks at (0, 0, 3.5) with range 1 to 40, the same target, near and far as the
// llvmpipe rows, and each clears its view to the fog colour.
void PlaceCamera(int c, Layout layout) {
    nk::math::Vec3 eye = Eye(c, layout);
    nk::PositionCamera(c, eye.x, eye.y, eye.z);
    nk::PointCamera(c, 0.0f, 0.0f, 3.5f);
    nk::SetCameraRange(c, 1.0f, 40.0f);
    nk::SetCameraFOV(c, kFovDegrees);
    nk::BackdropOn(c);
    nk::ColorBackdrop(c, kFogColor);
}

// Cameras 1 to 15 gone, camera 0 on the whole screen, lights 1 to 7 gone.
void Reset() {
    // Cameras 1 to 15 are deleted whether or not they exist; the errors raised for missing ones
    // are cleared at the end.
    for (int c = 1; c < 16; ++c) nk::DeleteCamera(c);
    if (nk::ImageExist(kImage)) nk::DeleteImage(kImage);
    // The four-view layout shrinks camera 0 to a quarter, so it is put back on the whole screen
    // here.
    nk::SetCameraView(0, 0, 0, kW, kH);
    nk::SetCameraAspect(0, float(kW) / float(kH));
    // Light 0 is kept, because SetLights reconfigures it rather than making it again.
    for (int l = 1; l < 8; ++l)
        if (nk::LightExist(l)) nk::DeleteLight(l);
    gErrorCell = 0;  // the cameras that were not there
}

void SetLayout(Layout layout) {
    PlaceCamera(0, layout);
    if (layout == kFourViews) {
        // c & 1 picks the column and c >> 1 the row; e.g. c = 3 gets the view (320, 240)-(640,
        // 480). Each quarter keeps the screen's ratio, so the aspect stays kW / kH.
        for (int c = 0; c < 4; ++c) {
            // Camera 0 always exists, so only cameras 1 to 3 are made.
            if (c) nk::MakeCamera(c);
            PlaceCamera(c, layout);
            int x = (c & 1) * kW / 2, y = (c >> 1) * kH / 2;
            nk::SetCameraView(c, x, y, x + kW / 2, y + kH / 2);
            nk::SetCameraAspect(c, float(kW) / float(kH));
        }
    } else if (layout == kViewAndImage) {
        nk::MakeCamera(1);
        PlaceCamera(1, layout);
        // Camera 1 renders at 256 x 256 into image kImage.
        nk::SetCameraToImage(1, kImage, kImageSize, kImageSize, 1);
        nk::SetCameraAspect(1, 1.0f);
    }
}

void SetLights(int count) {
    // Light i copies the scene's PointLamp(i), and light 0 already exists, so it is only
    // reconfigured. The colour goes from 0..1 to 0..255 by truncation, e.g. 0.5 becomes 127, and
    // the third attenuation term is zero.
    for (int i = 0; i < count; ++i) {
        nk::render::Light l = PointLamp(i);
        if (i) nk::MakeLight(i);
        nk::SetPointLight(i, l.position.x, l.position.y, l.position.z);
        nk::ColorLightRGB(i, int(l.diffuse.r * 255), int(l.diffuse.g * 255),
                          int(l.diffuse.b * 255));
        nk::SetLightRange(i, l.range);
        nk::SetLightSpecular(i, 1, l.specular.r, l.specular.g, l.specular.b);
        nk::SetLightAttenuation0(i, l.attenuation0);
        nk::SetLightAttenuation1(i, l.attenuation1);
        nk::SetLightAttenuation2(i, 0);
        nk::UpdateLight(i);
    }
}

void BM_Nerik(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("no engine");
        return;
    }
    Reset();
    SetLayout(Layout(state.range(0)));
    SetLights(int(state.range(1)));
    // The original object slot is saved and restored around the run, so other benchmarks Sync
    // without the hook. One untimed Sync comes before the loop, so the timed frames start after
    // the first frame with this layout has been drawn.
    auto* objects = nk::Entries().scene.Objects;
    nk::Entries().scene.Objects = DrawSpheresHook;
    nk::Sync();
    for (auto _ : state) nk::Sync();
    nk::Entries().scene.Objects = objects;
    // Reset cleared the cell before the setup, so any code here came from the layout, the lights
    // or the frames, and that row is reported as skipped.
    if (gErrorCell) state.SkipWithError(("runtime error " + std::to_string(gErrorCell)).c_str());
    Reset();
}

void BM_NerikEmptyCameras(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("no engine");
        return;
    }
    Reset();
    // This is a 4 x 4 grid of 160 x 120 views, each cleared to its own grey: c * 0x0F0F0F, e.g. c
    // = 15 gives 0xFFE1E1E1. The object slot is left unchanged.
    for (int c = 0; c < 16; ++c) {
        if (c) nk::MakeCamera(c);
        int x = (c % 4) * kW / 4, y = (c / 4) * kH / 4;
        nk::SetCameraView(c, x, y, x + kW / 4, y + kH / 4);
        nk::BackdropOn(c);
        nk::ColorBackdrop(c, 0xFF000000u | uint32_t(c * 0x0F0F0F));
    }
    for (auto _ : state) nk::Sync();
    Reset();
}

// The same 16 clears on the engine's device, then a present: the floor under Sync.
void BM_DeviceClears(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("no engine");
        return;
    }
    nk::render::Device* d = nk::display::GetDevice();
    for (auto _ : state) {
        // One scene holds the same 16 viewports and colours as BM_NerikEmptyCameras, followed by
        // one present.
        d->BeginScene();
        for (int c = 0; c < 16; ++c) {
            nk::render::Viewport vp{uint32_t((c % 4) * kW / 4),
                                    uint32_t((c / 4) * kH / 4),
                                    uint32_t(kW / 4),
                                    uint32_t(kH / 4),
                                    0.0f,
                                    1.0f};
            d->SetViewport(&vp);
            d->Clear(0, nullptr, nk::render::kClearTarget | nk::render::kClearZBuffer,
                     0xFF000000u | uint32_t(c * 0x0F0F0F), 1.0f, 0);
        }
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // The device is shared with the other benchmarks, so the full-screen viewport is put back.
    nk::render::Viewport whole{0, 0, uint32_t(kW), uint32_t(kH), 0.0f, 1.0f};
    d->SetViewport(&whole);
}

// ---- Irrlicht's Burning's Video ------------------------------------------------------------

#if NERIK_IRRLICHT
void BM_IrrlichtBurnings(benchmark::State& state) {
    namespace peer = nk::bench::irrlicht3d;
    Mesh mesh = Sphere();
    std::vector<uint32_t> texels = Texture();
    std::vector<float> placements, lamps;
    // Each sphere passes its world translation and a turn of 0.7 * i radians given in degrees;
    // e.g. i = 2 gives 1.4 rad, about 80.2 degrees.
    for (int i = 0; i < kColumns * kRows; ++i) {
        nk::math::Matrix w = World(i);
        placements.insert(placements.end(),
                          {w.m[3][0], w.m[3][1], w.m[3][2], 0.7f * float(i) * 57.29578f});
    }
    for (int i = 0; i < int(state.range(1)); ++i) {
        nk::render::Light l = PointLamp(i);
        // Each lamp takes six floats: its position, then its diffuse colour.
        lamps.insert(lamps.end(), {l.position.x, l.position.y, l.position.z, l.diffuse.r,
                                   l.diffuse.g, l.diffuse.b});
    }
    // The eye and the target are those of camera 0 in the engine rows, and the lamp count is the
    // second argument.
    peer::SceneData data{reinterpret_cast<const float*>(mesh.vertices.data()),
                         int(mesh.vertices.size()),
                         mesh.indices.data(),
                         int(mesh.indices.size()),
                         texels.data(),
                         kTextureSize,
                         placements.data(),
                         kColumns * kRows,
                         {0.0f, 7.0f, -8.0f},
                         {0.0f, 0.0f, 3.5f},
                         1.0f,
                         1.0f,
                         40.0f,
                         kFogColor,
                         kAmbient,
                         kFogStart,
                         kFogEnd,
                         lamps.data(),
                         int(state.range(1))};
    // Open returns null when the peer cannot start, which the message puts down to having no X
    // display.
    peer::Scene* scene = peer::Open(kW, kH, data, kImageSize);
    if (!scene) {
        state.SkipWithError("no X display for Irrlicht (run under Xvfb)");
        return;
    }
    peer::Layout layout = peer::Layout(state.range(0));
    // One untimed frame comes first, as in BM_Nerik.
    peer::Draw(scene, layout);
    for (auto _ : state) peer::Draw(scene, layout);
    peer::Close(scene);
}
#else
void BM_IrrlichtBurnings(benchmark::State& state) {
    state.SkipWithError("built without Irrlicht (make bench installs it)");
}
#endif

// ---- Mesa's llvmpipe -----------------------------------------------------------------------

#if NERIK_LLVMPIPE
nk::math::Matrix ViewFrom(nk::math::Vec3 eye) {
    return nk::math::LookAtLH(eye, {0.0f, 0.0f, 3.5f}, {0.0f, 1.0f, 0.0f});
}

void BM_Llvmpipe(benchmark::State& state) {
    Llvmpipe gl(2, int(state.range(1)));
    // A non-empty error string means the context could not be set up with 2 threads and the
    // requested number of lights.
    if (!gl.error.empty()) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    Layout layout = Layout(state.range(0));
    GLuint imageFbo = 0, imageTexture = 0, imageDepth = 0;
    // The image target exists only in kViewAndImage; otherwise imageFbo stays 0, and the cleanup
    // below checks for that.
    if (layout == kViewAndImage &&
        !Llvmpipe::MakeTarget(kImageSize, kImageSize, true, imageFbo, imageTexture, imageDepth)) {
        state.SkipWithError("image framebuffer incomplete");
        return;
    }
    // glClear ignores the viewport, so the scissor is what keeps each clear inside its own view.
    glEnable(GL_SCISSOR_TEST);
    auto view = [&](int c, int x, int y, int w, int h) {
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The field of view is 1 radian, near 1 and far 40, as for the engine cameras; the image
        // camera uses aspect 1 and the others kW / kH.
        Llvmpipe::LoadProjection(nk::math::PerspectiveFovLH(
            1.0f, layout == kViewAndImage && c == 1 ? 1.0f : float(kW) / kH, 1.0f, 40.0f));
        gl.DrawSpheres(ViewFrom(Eye(c, layout)));
    };
    auto frame = [&] {
        if (layout == kViewAndImage) {
            // The image is drawn first into its own framebuffer, and then gl.fbo, the screen
            // target of this context, is bound again.
            glBindFramebuffer(GL_FRAMEBUFFER, imageFbo);
            view(1, 0, 0, kImageSize, kImageSize);
            glBindFramebuffer(GL_FRAMEBUFFER, gl.fbo);
        }
        if (layout == kFourViews) {
            for (int c = 0; c < 4; ++c)
                view(c, (c & 1) * kW / 2, (1 - (c >> 1)) * kH / 2, kW / 2, kH / 2);
        } else {
            view(0, 0, 0, kW, kH);
        }
        // glFinish makes every timed frame include the rendering itself, not just the queueing of
        // commands.
        glFinish();
    };
    frame();
    for (auto _ : state) frame();
    if (imageFbo) {
        glDeleteTextures(1, &imageTexture);
        glDeleteRenderbuffers(1, &imageDepth);
        glDeleteFramebuffers(1, &imageFbo);
    }
}
#else
void BM_Llvmpipe(benchmark::State& state) {
    state.SkipWithError("built without EGL and OpenGL (make bench installs them)");
}
#endif

void Rows(benchmark::internal::Benchmark* b) {
    // Each benchmark gets six rows: three layouts times 1 or 8 lights. Real time is measured
    // because work on other threads, such as llvmpipe's two, does not show in the main thread's
    // CPU time.
    b->ArgNames({"layout", "lights"});
    for (int layout : {kOneView, kFourViews, kViewAndImage})
        for (int lights : {1, 8}) b->Args({layout, lights});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Nerik)->Apply(Rows);
BENCHMARK(BM_IrrlichtBurnings)->Apply(Rows);
BENCHMARK(BM_Llvmpipe)->Apply(Rows);
BENCHMARK(BM_NerikEmptyCameras)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DeviceClears)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
