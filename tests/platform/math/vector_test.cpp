/*
 * Checks the vector helpers of the maths layer: arithmetic, normalisation, spline interpolation,
 * row-vector transforms, viewport projection and its inverse, and unguarded division. Most
 * expected numbers are worked out by hand in comments, so a change to any formula shows up as a
 * wrong number.
 */
#include <cmath>
#include <limits>

#include "tests/platform/math/expect.h"

namespace nk::math {
namespace {

TEST(VectorMath, BasicOperations) {
    const Vec3 a{1, 2, 3}, b{4, -5, 6};
    EXPECT_EQ(a + b, (Vec3{5, -3, 9}));
    EXPECT_EQ(a - b, (Vec3{-3, 7, -3}));
    EXPECT_EQ(a * 2.0f, (Vec3{2, 4, 6}));
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_FLOAT_EQ(Dot(a, b), 4 - 10 + 18);
    EXPECT_EQ(Cross(a, b), (Vec3{2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4}));
    // 1 + 4 + 4 + 16 = 25, so Length is 5.
    EXPECT_FLOAT_EQ(LengthSquared(Vec4{1, 2, 2, 4}), 25);
    EXPECT_FLOAT_EQ(Length(Vec4{1, 2, 2, 4}), 5);
    EXPECT_EQ(Minimize(a, b), (Vec3{1, -5, 3}));
    EXPECT_EQ(Maximize(a, b), (Vec3{4, 2, 6}));
    // Ccw is the z component of the 2D cross product, x1*y2 - y1*x2. It is positive when the
    // second vector lies counter-clockwise of the first: (1,0),(0,1) gives 1, and swapping them
    // gives -1.
    EXPECT_FLOAT_EQ(Ccw(Vec2{1, 0}, Vec2{0, 1}), 1);
    EXPECT_FLOAT_EQ(Ccw(Vec2{0, 1}, Vec2{1, 0}), -1);
    EXPECT_EQ(Lerp(Vec2{0, 10}, Vec2{10, 20}, 0.25f), (Vec2{2.5f, 12.5f}));
    // a + f(b - a) + g(c - a) = (0,0) + 0.25*(4,0) + 0.5*(0,8) = (1, 4).
    EXPECT_EQ(Barycentric(Vec2{0, 0}, Vec2{4, 0}, Vec2{0, 8}, 0.25f, 0.5f), (Vec2{1, 4}));
}

TEST(VectorMath, NormalizeGivesUnitLengthAndLeavesZeroAlone) {
    ExpectNear(Normalize(Vec3{3, 0, 4}), {0.6f, 0, 0.8f});
    ExpectNear(Normalize(Vec2{0, -2}), {0, -1});
    // A zero vector comes back as zeros rather than NaN from dividing by a zero length.
    EXPECT_EQ(Normalize(Vec4{0, 0, 0, 0}), (Vec4{0, 0, 0, 0}));
}

TEST(VectorMath, CatmullRomPassesThroughInnerPoints) {
    const Vec2 a{0, 0}, b{0, 1}, c{1, 1}, d{0, 0};
    ExpectNear(CatmullRom(a, b, c, d, 0), b);
    ExpectNear(CatmullRom(a, b, c, d, 1), c);
    // Worked by hand: 0.5 (2b + (c-a)s + (2a-5b+4c-d)s^2 + (d-3c+3b-a)s^3) at s = 1/2.
    ExpectNear(CatmullRom(a, b, c, d, 0.5f), {0.5625f, 1.125f});
    // Evenly spaced points on a line stay on it.
    ExpectNear(CatmullRom(Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{2, 4, 6}, Vec3{3, 6, 9}, 0.25f),
               {1.25f, 2.5f, 3.75f});
}

TEST(VectorMath, HermiteFollowsPositionsAndTangents) {
    const Vec2 p1{0, 2}, t1{1, 0}, p2{1, 4}, t2{1, -6};
    ExpectNear(Hermite(p1, t1, p2, t2, 0), p1);
    ExpectNear(Hermite(p1, t1, p2, t2, 1), p2);
    // Weights at 1/2: 0.5, 0.125, 0.5, -0.125; at 1/4: 0.84375, 0.140625, 0.15625, -0.046875.
    ExpectNear(Hermite(p1, t1, p2, t2, 0.5f), {0.5f, 3.75f});
    // With weights 0.84375, 0.140625, 0.15625 and -0.046875 on p1, t1, p2 and t2: x = 0 + 0.140625
    // + 0.15625 - 0.046875 = 0.25, and y = 2*0.84375 + 0 + 4*0.15625 + (-6)*(-0.046875) = 2.59375.
    ExpectNear(Hermite(p1, t1, p2, t2, 0.25f),
               {0.140625f + 0.15625f - 0.046875f, 2 * 0.84375f + 4 * 0.15625f + 6 * 0.046875f});
}

TEST(VectorMath, TransformsUseRowVectors) {
    Matrix m = Translation(10, 20, 30);
    m.m[0][3] = 1;  // w picks up x, so the coordinate transform divides by x + 1
    const Vec3 p{1, 2, 3};
    // Transform treats p as the row (1,2,3,1). The translation row adds (10,20,30), and w =
    // x*m[0][3] + m[3][3] = 1 + 1 = 2.
    ExpectNear(Transform(p, m), {11, 22, 33, 2});
    // TransformCoord divides that result by w: (11,22,33)/2.
    ExpectNear(TransformCoord(p, m), {5.5f, 11, 16.5f});
    // TransformNormal ignores both the translation row and the w column.
    ExpectNear(TransformNormal(p, m), {1, 2, 3});
    // A Vec4 with w = 0 picks up no translation, and its w becomes x*1 = 1.
    ExpectNear(Transform(Vec4{1, 2, 3, 0}, m), {1, 2, 3, 1});
    ExpectNear(TransformCoord(Vec2{1, 2}, m), {5.5f, 11});
    // A Vec2 is taken as (x, y, 0, 1), so z is just the translated 30 and w is again 1 + 1 = 2.
    ExpectNear(Transform(Vec2{1, 2}, m), {11, 22, 30, 2});
    // A quarter turn about z maps (1, 2) to (-2, 1).
    ExpectNear(TransformNormal(Vec2{1, 2}, RotationZ(std::acos(-1.0f) / 2)), {-2, 1});
}

TEST(VectorMath, ProjectMapsToViewportPixels) {
    // The viewport's origin is (10, 20) and its size is 640 by 480, so the half extents are 320
    // and 240.
    const Viewport vp{10, 20, 640, 480, 0, 1};
    const Matrix id = Matrix::Identity();
    // Clip (0.5, 0.5, 0.25) -> x 10 + 1.5 x 320, y 20 + 0.5 x 240 (y downwards), z as is.
    ExpectNear(Project(Vec3{0.5f, 0.5f, 0.25f}, vp, id, id, id), {490, 140, 0.25f});
    // World, view and projection are applied in that order.
    const Vec3 projected =
        Project(Vec3{1, 2, 3}, vp, PerspectiveFovLH(1.2f, 4.0f / 3, 1, 100),
                LookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}), Translation(0, 0, 5));
    // The world translation lifts z from 3 to 8. The camera at z = -10 looks along +z, which adds
    // 10, so the view-space point is (1, 2, 18).
    const Vec3 clip = TransformCoord(Vec3{1, 2, 18}, PerspectiveFovLH(1.2f, 4.0f / 3, 1, 100));
    ExpectNear(projected, {10 + (1 + clip.x) * 320, 20 + (1 - clip.y) * 240, clip.z}, 1e-3f);
    Vec3 back;
    // Unproject inverts the same world, view and projection chain, so it must land back on the
    // original point to within 1e-3.
    ASSERT_TRUE(Unproject(projected, vp, PerspectiveFovLH(1.2f, 4.0f / 3, 1, 100),
                          LookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}), Translation(0, 0, 5),
                          &back));
    ExpectNear(back, {1, 2, 3}, 1e-3f);
    // An all-zero projection has no inverse. Unproject must report failure and leave the output
    // exactly as it was.
    Matrix flat{};
    back = {7, 7, 7};
    EXPECT_FALSE(Unproject(projected, vp, flat, id, id, &back));
    EXPECT_EQ(back, (Vec3{7, 7, 7}));
}

TEST(VectorMath, DivisionByZeroIsNotGuarded) {
    // 1/0 in float is +infinity, and multiplying carries the sign of each component.
    const Vec2 v = Vec2{2, -3} * (1.0f / 0.0f);
    EXPECT_EQ(v.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(v.y, -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace nk::math
