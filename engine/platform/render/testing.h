// Hooks for tests and benchmarks: ways to reach states a real screen rarely gives (a lost
// device, a failing creation, a given list of modes) and to tune or compare the pipeline.
// Not part of the device's contract and not installed.
#pragma once
#include "engine/platform/render/render.h"

namespace nk::render::testing {

// A device that draws into its back buffer with no window at all: the parameters must give
// the back buffer's size (windowed). Present flushes and shows nothing. Results as
// System::CreateDevice.
Result CreateOffscreenDevice(System* system, PresentParameters* params, Device** device);

// Makes the device lost (TestCooperativeLevel and Present report kErrDeviceLost);
// RegainDevice moves it on to kErrDeviceNotReset until Reset.
void LoseDevice(Device* device);
void RegainDevice(Device* device);
// Number of threads that rasterize (1..8); the pixels do not depend on it.
void SetWorkerThreads(Device* device, int count);
// Off: pixel stages are always the general ones (to compare the fast ones with).
void SetFastPaths(Device* device, bool on);

// Render, texture-stage and sampler state and texture settings so far, and how many of
// them set the value already in force.
struct StateCalls {
    uint64_t calls, repeated;
};
StateCalls CountStateCalls(Device* device);

// Draw calls of more primitives than this are refused (0: the usual limit again).
void RefuseDrawsAbove(Device* device, uint32_t primitives);

// The next `times` CreateDevice calls fail with `result`.
void FailNextCreateDevice(System* system, Result result, int times);
// The adapter lists exactly these modes (count 0: the real ones again), the first as the
// desktop mode.
void SetModes(const DisplayMode* modes, uint32_t count);

}  // namespace nk::render::testing
