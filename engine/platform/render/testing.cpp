/*
 * Test hooks that reach into a device's core state or the System's internals through Access, to
 * force states a real screen rarely produces. CreateOffscreenDevice goes to Access directly,
 * bypassing System::CreateDevice's window check and its injected failures.
 */
#include "engine/platform/render/testing.h"

#include "engine/platform/render/adapter.h"
#include "engine/platform/render/internal.h"
#include "engine/platform/render/raster/pipeline.h"

namespace nk::render::testing {

using detail::Access;
using detail::DeviceCore;

Result CreateOffscreenDevice(System* system, PresentParameters* params, Device** device) {
    if (!system || !device || !params) return kErrInvalidCall;
    *device = nullptr;
    // With no window to take a client size from, the back buffer must be windowed and give both
    // dimensions.
    if (!params->windowed || !params->backBufferWidth || !params->backBufferHeight)
        return kErrInvalidCall;
    return Access::CreateDevice(system, nullptr, kCreateHardwareVertexProcessing, params, device);
}

void LoseDevice(Device* device) { device->Core().lost = DeviceCore::Lost::kLost; }

void RegainDevice(Device* device) {
    DeviceCore& c = device->Core();
    // Only a lost device moves on; calling this on a working device changes nothing.
    if (c.lost == DeviceCore::Lost::kLost) c.lost = DeviceCore::Lost::kNotReset;
}

void SetWorkerThreads(Device* device, int count) {
    // The pipeline is flushed before the thread count is changed.
    device->Core().pipeline->Flush();
    device->Core().pipeline->SetThreads(count);
}

void SetFastPaths(Device* device, bool on) { device->Core().pipeline->SetFastPaths(on); }

StateCalls CountStateCalls(Device* device) {
    return {device->Core().stateCalls, device->Core().repeatedStateCalls};
}

void RefuseDrawsAbove(Device* device, uint32_t primitives) {
    // 0 puts back the default limit instead of refusing every draw.
    device->Core().maxDrawPrimitives = primitives ? primitives : 0xFFFFFF;
}

void FailNextCreateDevice(System* system, Result result, int times) {
    Access::FailNextCreateDevice(system, result, times);
}

void SetModes(const DisplayMode* modes, uint32_t count) {
    // A null list is passed on with a count of 0, which brings back the real modes.
    adapter::OverrideModes(modes, modes ? count : 0);
}

}  // namespace nk::render::testing
