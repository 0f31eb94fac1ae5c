// The collision geometry layer: triangle trees, rays, sphere and ellipsoid sweeps with
// sliding, shape pairs and the broad phase. It holds no engine state, so the objects'
// collision, the level's sliding collision, picking and the CSG grid test share it.
//
// Nothing here fails loudly: non-finite input gives no hit and finite results, degenerate
// triangles are never hit, and no query allocates once its scratch has grown.
#pragma once
#include "engine/platform/collide/broad_phase.h"
#include "engine/platform/collide/primitives.h"
#include "engine/platform/collide/shapes.h"
#include "engine/platform/collide/slide.h"
#include "engine/platform/collide/tree.h"
