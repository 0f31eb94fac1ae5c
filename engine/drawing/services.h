// What the 2D drawing module offers other modules: the print layer scrolls the
// screen with CopyArea and clears the band it frees with Box; the bitmap module
// tells it when a surface goes away.
#pragma once
#include "engine/drawing/drawing.h"

namespace nk::render {
class Surface;
}

namespace nk::drawing {

// Gives up a LockPixels lock held on this surface; called before the surface is
// released, so no pointer into its freed pixels is kept.
void ReleaseLockOn(render::Surface* surface);

}  // namespace nk::drawing
