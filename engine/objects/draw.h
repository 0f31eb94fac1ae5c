// The object pass of the frame loop.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// Draws every visible object for the camera being drawn.
void DrawObjects();
// The primitives of a mesh that its data holds (its draw count, at most).
uint32_t DrawablePrimitives(const MeshRecord& mesh);

}  // namespace nk::objects
