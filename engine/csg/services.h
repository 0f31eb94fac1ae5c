// What the CSG module offers the 3D modules.
#pragma once
#include "engine/platform/math/types.h"

namespace nk::csg {

// Empties the static collision box list. The 3D module calls it before it loads its static
// world and when it deletes it; the module's end calls it too.
void DeleteStaticCollisionBoxes();
// Records the result of the static world's ray query, which GetStaticCollisionX, Y and Z then
// return until the next query of either kind.
void SetStaticCollisionResult(math::Vec3 result);

}  // namespace nk::csg
