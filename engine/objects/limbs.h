// Limb lookups shared by the object commands.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// The frame of limb `limb`: 7021 above 22,000,000, 7023 for one the object lacks
// (negative numbers included).
FrameRecord* FindLimb(ObjectRecord& object, int limb);
// The object whose frames an object draws: itself, or an instance's source.
ObjectRecord* OwnerOf(ObjectRecord& object);

}  // namespace nk::objects
