#include <cmath>
#include <random>

#include "tests/platform/math/expect.h"

namespace nk::math {
namespace {

const float kPi = std::acos(-1.0f);

TEST(MatrixMath, MultiplyAppliesTheLeftFactorFirst) {
    const Matrix m = Scaling(2, 3, 4) * Translation(1, 1, 1);
    ExpectNear(TransformCoord(Vec3{1, 1, 1}, m), {3, 4, 5});
    ExpectNear(TransformCoord(Vec3{1, 1, 1}, Translation(1, 1, 1) * Scaling(2, 3, 4)), {4, 6, 8});
    EXPECT_TRUE(IsIdentity(Matrix::Identity() * Matrix::Identity()));
    EXPECT_FALSE(IsIdentity(Translation(0, 0, 1e-7f)));
}

TEST(MatrixMath, InverseWithDeterminant) {
    struct Case {
        Matrix m, inverse;
        float determinant;
    };
    const Case cases[] = {
        {{{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5f, 0}, {1, 2, 3, 1}}},
         {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 2, 0}, {-0.5f, -0.5f, -6, 1}}},
         4},
        {{{{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}}},
         {{{1, -1, 1, -1}, {0, 1, -1, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}}},
         1},
        // Swapping two rows flips the sign; the inverse swaps the columns.
        {{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
         {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
         -1},
    };
    for (const Case& c : cases) {
        Matrix inverse;
        float det = 0;
        ASSERT_TRUE(Inverse(c.m, &inverse, &det));
        EXPECT_FLOAT_EQ(det, c.determinant);
        EXPECT_FLOAT_EQ(Determinant(c.m), c.determinant);
        ExpectMatrixNear(inverse, c.inverse);
    }
}

TEST(MatrixMath, InverseOfGeneralMatricesAndSingularOnes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-3, 3);
    for (int i = 0; i < 50; ++i) {
        Matrix m;
        for (auto& row : m.m)
            for (float& e : row) e = value(rng);
        Matrix inverse = m;
        float det = 0;
        ASSERT_TRUE(Inverse(inverse, &inverse, &det));  // in place
        ExpectMatrixNear(m * inverse, Matrix::Identity(), 1e-3f);
        Matrix twice;
        ASSERT_TRUE(Inverse(inverse, &twice));
        ExpectMatrixNear(twice, m, 1e-2f);
    }
    const Matrix singular{{{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Matrix out = Translation(9, 9, 9);
    float det = 5;
    EXPECT_FALSE(Inverse(singular, &out, &det));
    EXPECT_EQ(det, 0);
    EXPECT_EQ(out, Translation(9, 9, 9));
}

TEST(MatrixMath, TransposeSwapsRowsAndColumns) {
    Matrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = float(r * 4 + c);
    const Matrix t = Transpose(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m[r][c], m.m[c][r]);
}

TEST(MatrixMath, LookAt) {
    // Looking along +x from (2, 3, 4): the camera's x axis is -z in the world (left-handed).
    ExpectMatrixNear(LookAtLH({2, 3, 4}, {5, 3, 4}, {0, 1, 0}),
                     {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {4, -3, -2, 1}}});
    ExpectMatrixNear(LookAtRH({2, 3, 4}, {5, 3, 4}, {0, 1, 0}),
                     {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {-4, -3, 2, 1}}});
    // The target lands straight ahead: +z for left-handed, -z for right-handed.
    ExpectNear(TransformCoord(Vec3{5, 3, 4}, LookAtLH({2, 3, 4}, {5, 3, 4}, {0, 1, 0})), {0, 0, 3});
    ExpectNear(TransformCoord(Vec3{5, 3, 4}, LookAtRH({2, 3, 4}, {5, 3, 4}, {0, 1, 0})),
               {0, 0, -3});
    // An up vector that is not at right angles to the view still gives orthonormal axes.
    const Matrix tilted = LookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 1});
    ExpectMatrixNear(tilted, Matrix::Identity());
}

TEST(MatrixMath, Perspective) {
    // fov 90 degrees: y scale 1/tan(45) = 1; aspect 2 halves x; depth 1..101.
    ExpectMatrixNear(PerspectiveFovLH(kPi / 2, 2, 1, 101),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}});
    ExpectMatrixNear(PerspectiveFovRH(kPi / 2, 2, 1, 101),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.01f, -1}, {0, 0, -1.01f, 0}}});
    // fov 60 degrees: y scale cot(30) = sqrt(3).
    EXPECT_NEAR(PerspectiveFovLH(kPi / 3, 1, 1, 2).m[1][1], std::sqrt(3.0f), 1e-5f);
    // Near and far planes go to depth 0 and 1.
    const Matrix p = PerspectiveFovLH(1, 1.5f, 2, 50);
    EXPECT_NEAR(TransformCoord(Vec3{0, 0, 2}, p).z, 0, 1e-6f);
    EXPECT_NEAR(TransformCoord(Vec3{0, 0, 50}, p).z, 1, 1e-6f);
    // Width and height form: 2 zn / w, 2 zn / h.
    ExpectMatrixNear(PerspectiveLH(4, 2, 1, 3),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.5f, 1}, {0, 0, -1.5f, 0}}});
    ExpectMatrixNear(PerspectiveRH(4, 2, 1, 3),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.5f, -1}, {0, 0, -1.5f, 0}}});
    // Off centre: a centred volume equals the width/height form; a shifted one moves x and y.
    ExpectMatrixNear(PerspectiveOffCenterLH(-2, 2, -1, 1, 1, 3), PerspectiveLH(4, 2, 1, 3));
    ExpectMatrixNear(PerspectiveOffCenterRH(-2, 2, -1, 1, 1, 3), PerspectiveRH(4, 2, 1, 3));
    ExpectMatrixNear(PerspectiveOffCenterLH(0, 4, 0, 2, 1, 3),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {-1, -1, 1.5f, 1}, {0, 0, -1.5f, 0}}});
    ExpectMatrixNear(PerspectiveOffCenterRH(0, 4, 0, 2, 1, 3),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, -1.5f, -1}, {0, 0, -1.5f, 0}}});
}

TEST(MatrixMath, Ortho) {
    ExpectMatrixNear(OrthoLH(4, 2, 1, 5),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.25f, 0}, {0, 0, -0.25f, 1}}});
    ExpectMatrixNear(OrthoRH(4, 2, 1, 5),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.25f, 0}, {0, 0, -0.25f, 1}}});
    ExpectMatrixNear(OrthoOffCenterLH(-2, 2, -1, 1, 1, 5), OrthoLH(4, 2, 1, 5));
    ExpectMatrixNear(OrthoOffCenterLH(0, 4, 0, 2, 1, 5),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.25f, 0}, {-1, -1, -0.25f, 1}}});
    ExpectMatrixNear(OrthoOffCenterRH(0, 4, 0, 2, 1, 5),
                     {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.25f, 0}, {-1, -1, -0.25f, 1}}});
}

TEST(MatrixMath, ReflectionInAPlane) {
    // 2y - 4 = 0 is the plane y = 2 (normalised first).
    ExpectMatrixNear(Reflect({0, 2, 0, -4}),
                     {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 4, 0, 1}}});
    ExpectNear(TransformCoord(Vec3{1, 5, 3}, Reflect({0, 2, 0, -4})), {1, -1, 3});
    // x + y = 0 swaps x and y with their signs flipped.
    ExpectMatrixNear(Reflect({1, 1, 0, 0}),
                     {{{0, -1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    EXPECT_TRUE(IsIdentity(Reflect({0, 0, 0, 3})));
}

TEST(MatrixMath, Rotations) {
    const float a = 0.3f, s = std::sin(a), c = std::cos(a);
    ExpectMatrixNear(RotationX(a), {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}});
    ExpectMatrixNear(RotationY(a), {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}});
    ExpectMatrixNear(RotationZ(a), {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    // Left-handed: a quarter turn about y takes +x to -z.
    ExpectNear(TransformNormal(Vec3{1, 0, 0}, RotationY(kPi / 2)), {0, 0, -1});
    ExpectMatrixNear(RotationAxis({2, 0, 0}, a), RotationX(a));
    ExpectMatrixNear(RotationAxis({0, -1, 0}, a), RotationY(-a));
    ExpectMatrixNear(RotationAxis({0, 0, 5}, a), RotationZ(a));
    // A third of a turn about the diagonal cycles the axes: x -> y -> z.
    ExpectNear(TransformNormal(Vec3{1, 0, 0}, RotationAxis({1, 1, 1}, 2 * kPi / 3)), {0, 1, 0});
}

TEST(MatrixMath, EulerRotationsAreTheProductsExactly) {
    // Object and terrain transforms rely on these being the very numbers of the products.
    const float angles[] = {0, 0.3f, -1.2f, kPi / 2, kPi, -kPi, 2.5f, 100.0f};
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                Matrix xyz = RotationX(x) * RotationY(y) * RotationZ(z);
                Matrix zyx = RotationZ(z) * RotationY(y) * RotationX(x);
                Matrix a = RotationXYZ(x, y, z), b = RotationZYX(x, y, z);
                for (int i = 0; i < 16; ++i) {
                    ASSERT_EQ(a.m[i / 4][i % 4], xyz.m[i / 4][i % 4]) << x << " " << y << " " << z;
                    ASSERT_EQ(b.m[i / 4][i % 4], zyx.m[i / 4][i % 4]) << x << " " << y << " " << z;
                }
            }
}

TEST(MatrixMath, MultiplyAddsEachEntryLeftToRight) {
    // Terms of very different sizes make the order of the additions visible in the result.
    const Matrix a = {
        {{1e8f, 3, -1e8f, 0.5f}, {1, 1e-8f, -1, 7}, {3e7f, -2, 5, 1e-3f}, {0, 0, 0, 1}}};
    const Matrix b = {{{1, 2, 3, 4}, {1e7f, -1, 0.25f, 3}, {1, 1.5f, -3, 1e9f}, {-7, 0, 1, 1}}};
    const Matrix p = a * b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float expected = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                             a.m[r][3] * b.m[3][c];
            EXPECT_EQ(p.m[r][c], expected) << r << c;
        }
}

TEST(MatrixMath, YawPitchRoll) {
    // Yaw and pitch a quarter turn each, worked by hand: RotationX(pi/2) x RotationY(pi/2).
    ExpectMatrixNear(RotationYawPitchRoll(kPi / 2, kPi / 2, 0),
                     {{{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}});
    // Roll acts first, then pitch, then yaw.
    const float yaw = 0.7f, pitch = -0.4f, roll = 1.9f;
    ExpectMatrixNear(RotationYawPitchRoll(yaw, pitch, roll),
                     RotationZ(roll) * RotationX(pitch) * RotationY(yaw));
}

TEST(MatrixMath, ScalingAndTranslation) {
    ExpectNear(TransformCoord(Vec3{1, 2, 3}, Scaling(2, -1, 0.5f)), {2, -2, 1.5f});
    ExpectNear(TransformCoord(Vec3{1, 2, 3}, Translation(-1, 1, 10)), {0, 3, 13});
    ExpectNear(TransformNormal(Vec3{1, 2, 3}, Translation(-1, 1, 10)), {1, 2, 3});
}

}  // namespace
}  // namespace nk::math
