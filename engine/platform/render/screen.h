// What the device needs of the screen, from the os layer: modes, the desktop, window
// client sizes, and showing pixels in a window.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/render/types.h"

namespace nk::render::screen {

struct Mode {
    int width, height, bitsPerPixel, refreshRate;
};

// The display's modes; with no display a fixed list (640x480, 800x600, 1024x768, 1280x1024).
std::vector<Mode> Modes();
Mode Desktop();
void ClientSize(os::Window* window, int& width, int& height);
// Copies X8R8G8B8 pixels into the window (see os::PresentPixels). False on failure.
bool Show(os::Window* window, const uint32_t* pixels, int width, int height, int pitch,
          const Rect* source, const Rect* dest);
// Waits for the next display frame (about 1/60 s after the previous one) when a display
// is there; returns at once headless.
void WaitForFrame(uint32_t& lastFrameMs);

}  // namespace nk::render::screen
