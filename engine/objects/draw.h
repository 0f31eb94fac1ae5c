// What a mesh's data lets the passes draw.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// The primitives of a mesh that its data holds (its draw count, at most).
uint32_t DrawablePrimitives(const MeshRecord& mesh);

}  // namespace nk::objects
