// The one adapter of the device system: its display modes, desktop mode and
// capabilities, and the swap chain a device is created or reset with.
#pragma once
#include <vector>

#include "engine/platform/render/render.h"

namespace nk::render::adapter {

// Display modes in formats X8R8G8B8 and R5G6B5: the desktop's real modes when a
// display is there, otherwise 640x480, 800x600, 1024x768, 1280x1024 at 60 Hz.
const std::vector<DisplayMode>& Modes();
DisplayMode DesktopMode();
void OverrideModes(const DisplayMode* modes, uint32_t count);
Caps DeviceCaps();

// Validates the parameters and makes the device's back buffer and automatic depth
// surface, replacing the old ones; states return to their defaults. Fills in the
// parameters left to the device (size 0, unknown format, count 0).
Result CreateSwapChain(Device* device, PresentParameters* params);

}  // namespace nk::render::adapter
