// What the vector bank takes from other modules.
#include "engine/camera/services.h"
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/vectors/state.h"

namespace nk::vectors {

// Camera 0's matrices come from the camera module's service.
CameraLink TakeCameraLink() {
    return {[](int camera, math::Matrix* out) {
                if (!camera::CameraRecord(camera)) return false;
                *out = camera::ViewMatrix(camera);
                return true;
            },
            [](int camera, math::Matrix* out) {
                if (!camera::CameraRecord(camera)) return false;
                *out = camera::ProjectionMatrix(camera);
                return true;
            }};
}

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
