// What the vector bank takes from other modules.
#include "engine/core/core.h"
#include "engine/vectors/state.h"

namespace nk::vectors {

// Camera 0's matrices come from the camera module's service. That module is not part of the
// engine yet, so nothing is wired and GetViewMatrix / GetProjectionMatrix leave their
// matrix as it is.
CameraLink TakeCameraLink() {
    return {};
}

// The device's viewport is the whole back buffer unless a camera narrows it; until the
// render device reports its viewport, the whole back buffer is what ProjectVector3 uses.
math::Viewport CurrentViewport() {
    const CoreData* core = S().link.core;
    if (!core) return {0, 0, 0, 0, 0, 1};
    return {0, 0, core->displayWidth, core->displayHeight, 0, 1};
}

}  // namespace nk::vectors
