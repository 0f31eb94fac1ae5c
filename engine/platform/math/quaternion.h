// Quaternion functions (x, y, z the vector part, w the scalar part).
#pragma once
#include "engine/platform/math/types.h"

namespace nk::math {

constexpr Quat IdentityQuat() { return {0, 0, 0, 1}; }
constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The unit quaternion of q; the zero quaternion stays zero.
Quat Normalize(Quat q);
// The rotation about an axis (normalised first) by an angle in radians.
Quat RotationAxisQuat(Vec3 axis, float angle);
// The rotation part of m (which must be a pure rotation for a meaningful result).
Quat QuatFromMatrix(const Matrix& m);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; falls back to
// linear weights when the two are nearly equal.
Quat Slerp(Quat a, Quat b, float t);

}  // namespace nk::math
