// The maths layer: vectors, matrices, quaternions and planes, single precision, row
// vectors, left-handed helpers unless named RH. This is the engine's one home for these
// formulas: the render device's 3D stage, the 3D modules and the vector bank all use it.
//
// Everything here is pure arithmetic: no state, no errors, works anywhere.
#pragma once
#include "engine/platform/math/matrix.h"
#include "engine/platform/math/plane.h"
#include "engine/platform/math/quaternion.h"
#include "engine/platform/math/types.h"
#include "engine/platform/math/vector.h"
