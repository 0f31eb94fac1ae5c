// Vector functions. Each gives the standard published result in single precision; none
// fails or guards against zero (a division by zero gives infinities or NaN, as in plain
// float arithmetic), except Normalize, which maps the zero vector to zero.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/platform/math/types.h"

namespace nk::math {

template <Vector V>
constexpr float Dot(V a, V b) {
    return Sum(Zip(a, b, std::multiplies<>{}));
}
template <Vector V>
constexpr float LengthSquared(V a) {
    return Dot(a, a);
}
template <Vector V>
inline float Length(V a) {
    return std::sqrt(LengthSquared(a));
}

// The unit vector of a; the zero vector stays zero.
template <Vector V>
inline V Normalize(V a) {
    const float length = Length(a);
    if (length == 0) return V{};
    return Map(a, [length](float c) { return c / length; });
}

// Component-wise minimum and maximum.
template <Vector V>
constexpr V Minimize(V a, V b) {
    return Zip(a, b, [](float p, float q) { return p < q ? p : q; });
}
template <Vector V>
constexpr V Maximize(V a, V b) {
    return Zip(a, b, [](float p, float q) { return p > q ? p : q; });
}

// a + s (b - a).
template <Vector V>
constexpr V Lerp(V a, V b, float s) {
    return a + s * (b - a);
}

// a + f (b - a) + g (c - a): the point of the triangle a b c with barycentric weights f, g.
template <Vector V>
constexpr V Barycentric(V a, V b, V c, float f, float g) {
    return a + f * (b - a) + g * (c - a);
}

// Catmull-Rom spline through b (s = 0) and c (s = 1), with a and d as the outer points.
template <Vector V>
constexpr V CatmullRom(V a, V b, V c, V d, float s) {
    const float s2 = s * s, s3 = s2 * s;
    return 0.5f * (2.0f * b + (c - a) * s + (2.0f * a - 5.0f * b + 4.0f * c - d) * s2 +
                   (d - 3.0f * c + 3.0f * b - a) * s3);
}

// Cubic Hermite curve from position p1 (tangent t1) at s = 0 to p2 (tangent t2) at s = 1.
template <Vector V>
constexpr V Hermite(V p1, V t1, V p2, V t2, float s) {
    const float s2 = s * s, s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    return h1 * p1 + h2 * t1 + h3 * p2 + h4 * t2;
}

// a.x b.y - a.y b.x: positive when b turns counter-clockwise from a.
constexpr float Ccw(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The point (x, y, 0, 1) / (x, y, z, 1) / v times m, all four components kept. Inline: the
// render device's vertex stage runs them per vertex.
Vec4 Transform(Vec2 v, const Matrix& m);
inline Vec4 Transform(Vec3 v, const Matrix& m) {
    // The rows a component is 0 or 1 for are left out rather than multiplied, so an infinite
    // element there does not turn the result into NaN.
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0] + r[3][0],
            v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1] + r[3][1],
            v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2] + r[3][2],
            v.x * r[0][3] + v.y * r[1][3] + v.z * r[2][3] + r[3][3]};
}
inline Vec4 Transform(Vec4 v, const Matrix& m) {
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0] + v.w * r[3][0],
            v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1] + v.w * r[3][1],
            v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2] + v.w * r[3][2],
            v.x * r[0][3] + v.y * r[1][3] + v.z * r[2][3] + v.w * r[3][3]};
}
// The point times m, divided by the resulting w (no guard when w is 0).
Vec2 TransformCoord(Vec2 v, const Matrix& m);
Vec3 TransformCoord(Vec3 v, const Matrix& m);
// The direction times the upper 3 x 3 (or 2 x 2) of m: no translation.
Vec2 TransformNormal(Vec2 v, const Matrix& m);
Vec3 TransformNormal(Vec3 v, const Matrix& m);

// Object space to the viewport: v x world x view x projection, divided by w, then x and y
// mapped to the viewport's pixels (y downwards) and z to its depth range.
Vec3 Project(Vec3 v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
             const Matrix& world);
// The inverse of Project. False (and out untouched) when world x view x projection has no
// inverse.
bool Unproject(Vec3 v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
               const Matrix& world, Vec3* out);

}  // namespace nk::math
