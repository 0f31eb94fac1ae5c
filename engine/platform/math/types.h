// The value types of the maths layer: 2-, 3- and 4-component vectors, quaternions, planes,
// 4 x 4 matrices and viewports. All single precision, plain aggregates the compiler can keep
// in registers (pass vectors by value, matrices by reference).
//
// Conventions: row vectors, so a point is transformed as p x M and in a product the left
// factor acts first; the translation sits in the fourth row; helpers are left-handed unless
// their name ends in RH.
#pragma once
#include <concepts>
#include <functional>

namespace nk::math {

// Degrees to radians as the engine converts angles: pi/180 rounded to single precision.
inline constexpr float kDegToRad = 0.017453292f;

struct Vec2 {
    float x, y;
    friend constexpr bool operator==(Vec2, Vec2) = default;  // exact, component by component
};
struct Vec3 {
    float x, y, z;
    friend constexpr bool operator==(Vec3, Vec3) = default;  // exact, component by component
};
struct Vec4 {
    float x, y, z, w;
    friend constexpr bool operator==(Vec4, Vec4) = default;  // exact, component by component
};
struct Quat {
    float x, y, z, w;
    friend constexpr bool operator==(Quat, Quat) = default;  // exact, component by component
};
// The plane a x + b y + c z + d = 0; (a, b, c) is its normal.
struct Plane {
    float a, b, c, d;
    friend constexpr bool operator==(Plane, Plane) = default;
};

// m[row][column]; rows are the images of the x, y, z axes and the translation.
struct Matrix {
    float m[4][4];
    static constexpr Matrix Identity() {
        return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }
    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

// The part of the render target a projection maps to (pixels, and the depth range).
struct Viewport {
    int x, y, width, height;
    float minZ, maxZ;
};

// Component-wise building blocks; every generic vector function is written with these.
template <class F>
constexpr Vec2 Zip(Vec2 a, Vec2 b, F f) {
    return {f(a.x, b.x), f(a.y, b.y)};
}
template <class F>
constexpr Vec3 Zip(Vec3 a, Vec3 b, F f) {
    return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z)};
}
template <class F>
constexpr Vec4 Zip(Vec4 a, Vec4 b, F f) {
    return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w)};
}
template <class F>
constexpr Vec2 Map(Vec2 a, F f) {
    return {f(a.x), f(a.y)};
}
template <class F>
constexpr Vec3 Map(Vec3 a, F f) {
    return {f(a.x), f(a.y), f(a.z)};
}
template <class F>
constexpr Vec4 Map(Vec4 a, F f) {
    return {f(a.x), f(a.y), f(a.z), f(a.w)};
}
// Sum of the components, added from x onwards.
constexpr float Sum(Vec2 a) { return a.x + a.y; }
constexpr float Sum(Vec3 a) { return a.x + a.y + a.z; }
constexpr float Sum(Vec4 a) { return a.x + a.y + a.z + a.w; }

template <class V>
concept Vector = std::same_as<V, Vec2> || std::same_as<V, Vec3> || std::same_as<V, Vec4>;

template <Vector V>
constexpr V operator+(V a, V b) {
    return Zip(a, b, std::plus<>{});
}
template <Vector V>
constexpr V operator-(V a, V b) {
    return Zip(a, b, std::minus<>{});
}
template <Vector V>
constexpr V operator-(V a) {
    return Map(a, std::negate<>{});
}
template <Vector V>
constexpr V operator*(V a, float s) {
    return Map(a, [s](float c) { return c * s; });
}
template <Vector V>
constexpr V operator*(float s, V a) {
    return Map(a, [s](float c) { return s * c; });
}

}  // namespace nk::math
