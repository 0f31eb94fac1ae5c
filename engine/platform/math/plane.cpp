/*
 * Builds planes of the form a x + b y + c z + d = 0 from points and normals, normalises them, and
 * intersects them with lines, using the vector dot, cross and length helpers.
 */
#include "engine/platform/math/plane.h"

#include <cmath>

#include "engine/platform/math/vector.h"

namespace nk::math {

Plane PlaneFromPointNormal(Vec3 point, Vec3 normal) {
    // d = -(point . normal) gives a DotCoord of 0 at the point itself.
    return {normal.x, normal.y, normal.z, -Dot(point, normal)};
}

Plane PlaneFromPoints(Vec3 a, Vec3 b, Vec3 c) {
    return PlaneFromPointNormal(a, Normalize(Cross(b - a, c - a)));
}

Plane Normalize(Plane p) {
    const float length = Length(Normal(p));
    if (length == 0) return {0, 0, 0, 0};
    return {p.a / length, p.b / length, p.c / length, p.d / length};
}

std::optional<Vec3> IntersectLine(Plane p, Vec3 a, Vec3 b) {
    const Vec3 direction = b - a;
    const float along = DotNormal(p, direction);
    if (along == 0) return std::nullopt;
    // The parameter -DotCoord / along does not depend on the plane's scale, so the plane need not
    // be normalised.
    return a - (DotCoord(p, a) / along) * direction;
}

}  // namespace nk::math
