// Comparisons with a small tolerance for the maths tests.
#pragma once
#include <gtest/gtest.h>

#include "engine/platform/math/math.h"

namespace nk::math {

// One absolute tolerance serves as the default. Tests whose values pass through longer chains of
// products, such as matrix inverses, pass their own looser value.
inline constexpr float kTolerance = 1e-5f;

// Each of the 16 entries is checked separately and the loop does not stop at the first miss. Every
// failing entry reports its row and column.
inline void ExpectMatrixNear(const Matrix& actual, const Matrix& expected,
                             float tolerance = kTolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance)
                << "row " << r << " column " << c;
}
// Compares component by component with an absolute tolerance, not by distance. Each component that
// is off fails on its own.
inline void ExpectNear(Vec2 a, Vec2 e, float t = kTolerance) {
    EXPECT_NEAR(a.x, e.x, t);
    EXPECT_NEAR(a.y, e.y, t);
}
inline void ExpectNear(Vec3 a, Vec3 e, float t = kTolerance) {
    EXPECT_NEAR(a.x, e.x, t);
    EXPECT_NEAR(a.y, e.y, t);
    EXPECT_NEAR(a.z, e.z, t);
}
inline void ExpectNear(Vec4 a, Vec4 e, float t = kTolerance) {
    EXPECT_NEAR(a.x, e.x, t);
    EXPECT_NEAR(a.y, e.y, t);
    EXPECT_NEAR(a.z, e.z, t);
    EXPECT_NEAR(a.w, e.w, t);
}
// Because the components are compared directly, q and -q count as different even though they are
// the same rotation. Tests that accept either one compare the rotation matrices instead.
inline void ExpectNear(Quat a, Quat e, float t = kTolerance) {
    EXPECT_NEAR(a.x, e.x, t);
    EXPECT_NEAR(a.y, e.y, t);
    EXPECT_NEAR(a.z, e.z, t);
    EXPECT_NEAR(a.w, e.w, t);
}

}  // namespace nk::math
