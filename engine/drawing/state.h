// Inside the 2D drawing module: its one state record.
#pragma once
#include <cstdint>

#include "engine/core/module.h"

namespace nk::render {
class Device;
class Surface;
class VertexBuffer;
}  // namespace nk::render

namespace nk::drawing {

// A locked surface: its pixels and what is needed to address them.
struct LockedPixels {
    render::Surface* surface = nullptr;
    uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    int bytesPerPixel = 0;
};

struct DrawingState {
    ModuleLink link;
    render::VertexBuffer* lineVertices = nullptr;
    LockedPixels locked;  // held from LockPixels until UnlockPixels
    bool userLock = false;
};

DrawingState& State();

// The device and the surface drawing goes to; null before the display starts.
render::Device* Device();
render::Surface* Target();

}  // namespace nk::drawing
