// What the display module offers other modules: the device system and the device.
#pragma once
#include "engine/platform/render/render.h"

namespace nk::display {

// The device system (adapters, formats); null when it could not be made.
render::System* GetSystem();
// The display device; null until the first display mode is set, and after a failed
// mode set. Modules take it again in RefreshD3D(1): a mode change replaces it.
render::Device* GetDevice();

}  // namespace nk::display
