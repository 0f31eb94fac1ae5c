// What the vector bank takes from other modules.
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/vectors/state.h"

namespace nk::vectors {

// Camera 0's matrices come from the camera module's service. That module is not part of the
// engine yet, so nothing is wired and GetViewMatrix / GetProjectionMatrix leave their
// matrix as it is.
CameraLink TakeCameraLink() { return {}; }

render::Device* TakeDevice() { return display::GetDevice(); }

// The device's current viewport; before there is a device, the whole back buffer as the
// core record gives it.
math::Viewport CurrentViewport() {
    render::Viewport vp{};
    if (S().device && S().device->GetViewport(&vp) == render::kOk)
        return {int(vp.x), int(vp.y), int(vp.width), int(vp.height), vp.minZ, vp.maxZ};
    const CoreData* core = S().link.core;
    if (!core) return {0, 0, 0, 0, 0, 1};
    return {0, 0, core->displayWidth, core->displayHeight, 0, 1};
}

}  // namespace nk::vectors
