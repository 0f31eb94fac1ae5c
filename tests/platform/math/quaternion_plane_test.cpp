#include <cmath>

#include "tests/platform/math/expect.h"

namespace nk::math {
namespace {

const float kPi = std::acos(-1.0f);

TEST(QuaternionMath, RotationMatrixRoundTrip) {
    const Quat quarterY = RotationAxisQuat({0, 1, 0}, kPi / 2);
    ExpectNear(quarterY, {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)});
    ExpectMatrixNear(RotationQuaternion(quarterY), RotationY(kPi / 2));
    ExpectMatrixNear(RotationQuaternion(IdentityQuat()), Matrix::Identity());
    // Every branch of the matrix-to-quaternion conversion: small and large angles about each axis.
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, -3}};
    for (Vec3 axis : axes) {
        for (float angle : {0.2f, 2.0f, 3.1f}) {
            const Matrix m = RotationAxis(axis, angle);
            const Quat q = QuatFromMatrix(m);
            ExpectMatrixNear(RotationQuaternion(q), m, 1e-4f);
            EXPECT_NEAR(Dot(q, q), 1, 1e-5f);
        }
    }
}

TEST(QuaternionMath, SlerpTakesTheShortWayAtConstantSpeed) {
    const Quat a = IdentityQuat(), b = RotationAxisQuat({0, 1, 0}, kPi / 2);
    ExpectNear(Slerp(a, b, 0), a);
    ExpectNear(Slerp(a, b, 1), b);
    ExpectNear(Slerp(a, b, 0.5f), RotationAxisQuat({0, 1, 0}, kPi / 4));
    ExpectNear(Slerp(a, b, 0.25f), RotationAxisQuat({0, 1, 0}, kPi / 8));
    // -b is the same rotation as b: the result is the same rotation.
    const Quat negated{-b.x, -b.y, -b.z, -b.w};
    ExpectMatrixNear(RotationQuaternion(Slerp(a, negated, 0.5f)),
                     RotationQuaternion(RotationAxisQuat({0, 1, 0}, kPi / 4)));
    // Nearly equal quaternions fall back to linear weights.
    const Quat close = Normalize(Quat{0.0001f, 0, 0, 1});
    ExpectNear(Slerp(a, close, 0.5f), {0.00005f, 0, 0, 1});
}

TEST(PlaneMath, FromPointsAndNormalise) {
    const Plane p = PlaneFromPoints({0, 2, 0}, {0, 2, 1}, {1, 2, 0});  // y = 2, normal +y
    EXPECT_NEAR(p.a, 0, kTolerance);
    EXPECT_NEAR(p.b, 1, kTolerance);
    EXPECT_NEAR(p.c, 0, kTolerance);
    EXPECT_NEAR(p.d, -2, kTolerance);
    EXPECT_EQ(Normalize(Plane{0, 0, 3, 6}), (Plane{0, 0, 1, 2}));
    EXPECT_EQ(Normalize(Plane{0, 0, 0, 6}), (Plane{0, 0, 0, 0}));
    EXPECT_EQ(PlaneFromPointNormal({1, 2, 3}, {0, 0, 1}), (Plane{0, 0, 1, -3}));
    EXPECT_FLOAT_EQ(DotCoord(p, {5, 7, 5}), 5);
}

TEST(PlaneMath, IntersectLine) {
    const Plane ground{0, 1, 0, -2};  // y = 2
    const auto hit = IntersectLine(ground, {1, 0, 1}, {3, 4, 1});
    ASSERT_TRUE(hit);
    ExpectNear(*hit, {2, 2, 1});
    // The line is extended beyond its two points.
    ExpectNear(*IntersectLine(ground, {0, 5, 0}, {0, 6, 0}), {0, 2, 0});
    EXPECT_FALSE(IntersectLine(ground, {0, 0, 0}, {5, 0, 3}));
}

}  // namespace
}  // namespace nk::math
