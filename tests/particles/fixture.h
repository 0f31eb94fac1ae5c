// The started engine with camera 0 at (0, 0, -10) looking along +z over a black backdrop, no
// particle systems, the shared generator seeded as at start.
#pragma once
#include "engine/core/c_random.h"
#include "engine/display/services.h"
#include "engine/nerik.h"
#include "engine/particles/state.h"
#include "engine/platform/render/testing.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {

// Each test starts from the same scene. Particle systems 1 to 10 are removed, cameras 1 to 40 are
// deleted, and camera 0 is given a fixed view, range and field of view. The shared generator's
// state and gErrorCell are reset. TearDown removes the systems again, turns the automatic camera
// back on and, when there is a device, sets two worker threads on it.
class ParticleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Stops when the base setup skipped the test or failed fatally, so no engine calls follow
        // a failed start.
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteAll();
        AutoCamOff();
        for (int c = 1; c <= 40; ++c) DeleteCamera(c);
        SetCurrentCamera(0);
        SetCameraView(0, 0, 0, 640, 480);
        PositionCamera(0, 0, 0, -10);
        RotateCamera(0, 0, 0, 0);
        SetCameraRange(0, 1, 3000);
        SetCameraFOV(0, 61.962135f);
        BackdropOn(0);
        ColorBackdrop(0, 0xFF000000);
        FogOff();
        SyncOn();
        SyncMask(0xFFFFFFFF);
        // Resetting the generator makes the random values a test draws repeat from run to run.
        core::SharedCRandom().state = 1;
        gErrorCell = 0;
    }
    void TearDown() override {
        DeleteAll();
        AutoCamOn();
        // Device() may return null, so the worker thread count is set only when a device exists.
        if (Device()) render::testing::SetWorkerThreads(Device(), 2);
    }
    static void DeleteAll() {
        // Only systems numbered 1 to 10 are covered.
        for (int n = 1; n <= 10; ++n) DeleteParticlesQuiet(n);
    }
    static render::Device* Device() { return display::GetDevice(); }
    static particles::ParticleEmitterRecord* Record(int number) {
        return particles::S().systems.Find(number);
    }
    static int LiveSparks(int number) {
        int n = 0;
        // The number must name an existing system, because the found record is walked without a
        // check.
        for (const particles::SparkParticle* p = Record(number)->live; p; p = p->next) ++n;
        return n;
    }
    // The top-left corner of the screen.
    static Screen Corner(int width, int height) {
        // The whole screen is read, then its top-left width by height block is copied row by row
        // into the result.
        Screen all = ReadScreen(), s;
        s.width = width, s.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) s.pixels.push_back(all.At(x, y));
        return s;
    }
};

}  // namespace nk::testing
