// Plane functions. A plane is a x + b y + c z + d = 0.
#pragma once
#include <optional>

#include "engine/platform/math/types.h"

namespace nk::math {

constexpr Vec3 Normal(Plane p) { return {p.a, p.b, p.c}; }
// The signed distance of the point from a normalised plane (a x + b y + c z + d).
constexpr float DotCoord(Plane p, Vec3 v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
// The dot product of the plane's normal with a direction.
constexpr float DotNormal(Plane p, Vec3 v) { return p.a * v.x + p.b * v.y + p.c * v.z; }

// The plane through the point with this normal.
Plane PlaneFromPointNormal(Vec3 point, Vec3 normal);
// The plane through three points, its normal the unit (b - a) x (c - a); a zero normal
// when the points are on one line.
Plane PlaneFromPoints(Vec3 a, Vec3 b, Vec3 c);
// The plane scaled so that its normal has unit length; a zero normal gives the zero plane.
Plane Normalize(Plane p);
// Where the line through a and b meets the plane; nothing when they are parallel.
std::optional<Vec3> IntersectLine(Plane p, Vec3 a, Vec3 b);

}  // namespace nk::math
