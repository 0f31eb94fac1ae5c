/*
 * Implements the matrix functions for row vectors: the product, with a four-lane float vector
 * type, the determinant and inverse from 2 x 2 minors, and the view, projection, reflection,
 * rotation, scale and translation builders. Left- and right-handed builders call shared private
 * helpers (LookAlong, Perspective, Ortho) that differ only in a direction or in a hand value of +1
 * or -1. Rotations built from several axes are written in closed form rather than by calling
 * Multiply. Every function is pure and keeps no state.
 */
#include "engine/platform/math/matrix.h"

#include <cmath>
#include <cstring>

#include "engine/platform/math/plane.h"
#include "engine/platform/math/vector.h"

namespace nk::math {

Matrix Multiply(const Matrix& a, const Matrix& b) {
    // Four columns at a time: each lane adds its four products left to right, as the scalar
    // sum a[r][0] b[0][c] + ... + a[r][3] b[3][c] does, so the result is the same to the bit.
    typedef float Row __attribute__((vector_size(16)));
    Row rows[4];
    // Row r of b becomes lane vector r. The memcpy copies the bytes without aliasing a float array
    // as the vector type.
    std::memcpy(rows, b.m, sizeof rows);
    Matrix out;
    for (int r = 0; r < 4; ++r) {
        // Each scalar a.m[r][k] is broadcast across the lanes, so the sum is row r of the product,
        // one column per lane.
        Row sum =
            a.m[r][0] * rows[0] + a.m[r][1] * rows[1] + a.m[r][2] * rows[2] + a.m[r][3] * rows[3];
        std::memcpy(out.m[r], &sum, sizeof sum);
    }
    return out;
}

namespace {

// The 2 x 2 minors of the top two rows (s) and of the bottom two rows (c), from which the
// determinant and every cofactor follow (Laplace expansion along row pairs).
struct Minors {
    // s[0..5] use the column pairs (0,1), (0,2), (0,3), (1,2), (1,3), (2,3) of rows 0 and 1; c
    // uses the same pairs in rows 2 and 3.
    float s[6], c[6];
    explicit Minors(const Matrix& m) {
        const auto& a = m.m;
        s[0] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s[1] = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s[2] = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s[3] = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s[4] = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s[5] = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c[0] = a[2][0] * a[3][1] - a[3][0] * a[2][1];
        c[1] = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c[2] = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c[3] = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c[4] = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c[5] = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    }
    // Each top minor is paired with the bottom minor on the complementary columns, s[0] with c[5]
    // and so on, with alternating signs. Example: for the identity only s[0] = 1 and c[5] = 1 are
    // nonzero, which gives 1.
    float Determinant() const {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

float Determinant(const Matrix& m) { return Minors(m).Determinant(); }

bool Inverse(const Matrix& m, Matrix* out, float* determinant) {
    const Minors n(m);
    const float det = n.Determinant();
    if (determinant) *determinant = det;
    // The test is exact, so a nearly singular matrix still inverts, possibly to very large values.
    if (det == 0) return false;
    const auto& a = m.m;
    const float* s = n.s;
    const float* c = n.c;
    // The entries below are the cofactors, transposed, times k. The braced list builds a whole
    // temporary before it is assigned, so every read of a happens before *out is written, which is
    // why out may be &m.
    const float k = 1.0f / det;
    *out = {{{(a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]) * k,
              (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]) * k,
              (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]) * k,
              (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]) * k},
             {(-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]) * k,
              (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]) * k,
              (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]) * k,
              (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]) * k},
             {(a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]) * k,
              (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]) * k,
              (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]) * k,
              (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]) * k},
             {(-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]) * k,
              (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]) * k,
              (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]) * k,
              (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]) * k}}};
    return true;
}

Matrix Transpose(const Matrix& m) {
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
    return out;
}

// Exact float comparison, so a product that should be the identity but carries rounding error
// returns false.
bool IsIdentity(const Matrix& m) { return m == Matrix::Identity(); }

namespace {

// The view matrix of a camera with these unit axes placed at eye.
Matrix ViewFromAxes(Vec3 x, Vec3 y, Vec3 z, Vec3 eye) {
    // The camera axes go in as columns, so the upper 3 x 3 is the transpose of the camera's
    // rotation, which is its inverse for unit orthogonal axes. The fourth row then moves eye to
    // the origin. Example: with the identity axes and eye (0, 0, -5), the fourth row is (0, 0, 5,
    // 1).
    return {{{x.x, y.x, z.x, 0},
             {x.y, y.y, z.y, 0},
             {x.z, y.z, z.z, 0},
             {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1}}};
}

// Both handednesses share the axes' construction; only the viewing direction differs.
Matrix LookAlong(Vec3 eye, Vec3 forward, Vec3 up) {
    const Vec3 z = Normalize(forward);
    // x = up x z is perpendicular to both, and y = z x x completes the basis; y is already unit
    // length because z and x are unit and perpendicular.
    const Vec3 x = Normalize(Cross(up, z));
    return ViewFromAxes(x, Cross(z, x), z, eye);
}

// The projections differ between the hands only in the sign of the depth terms.
Matrix Perspective(float xScale, float yScale, float xOffset, float yOffset, float zNear,
                   float zFar, float hand) {
    // Depth goes to 0 at the near plane and to 1 at the far plane. Example LH with zn 1 and zf
    // 101: q = 1.01 and the fourth-row term is -1.01. At z = 1 this gives (1.01 - 1.01) / 1 = 0;
    // at z = 101 it gives (102.01 - 1.01) / 101 = 1.
    const float q = zFar / (hand > 0 ? zFar - zNear : zNear - zFar);
    // The offsets sit in the third row, so they are multiplied by z; after the divide by w = hand
    // x z they become constant shifts.
    return {{{xScale, 0, 0, 0},
             {0, yScale, 0, 0},
             {xOffset, yOffset, q, hand},
             {0, 0, zNear * zFar / (zNear - zFar), 0}}};
}

Matrix Ortho(float xScale, float yScale, float xOffset, float yOffset, float zNear, float zFar,
             float hand) {
    // Here w stays 1, so the depth offset zn / (zn - zf) sits in the fourth row. Example LH with
    // zn 1 and zf 11: the scale is 0.1 and the offset -0.1, so z = 1 maps to 0 and z = 11 maps to
    // 1.
    return {{{xScale, 0, 0, 0},
             {0, yScale, 0, 0},
             {0, 0, 1.0f / (hand > 0 ? zFar - zNear : zNear - zFar), 0},
             {xOffset, yOffset, zNear / (zNear - zFar), 1}}};
}

// The hand value becomes the w column of a perspective, so w = z for left-handed and w = -z for
// right-handed, and it chooses the sign of the depth scale in both projections.
constexpr float kLeft = 1, kRight = -1;

}  // namespace

Matrix LookAtLH(Vec3 eye, Vec3 at, Vec3 up) { return LookAlong(eye, at - eye, up); }
// Forward is reversed, so the camera's z axis points away from the target, as a right-handed view
// needs.
Matrix LookAtRH(Vec3 eye, Vec3 at, Vec3 up) { return LookAlong(eye, eye - at, up); }

Matrix PerspectiveLH(float w, float h, float zn, float zf) {
    // 2 zn / w maps a near-plane width of w to -1..1 after the divide. Example: w 2 and zn 1 give
    // an x scale of 1.
    return Perspective(2 * zn / w, 2 * zn / h, 0, 0, zn, zf, kLeft);
}
Matrix PerspectiveRH(float w, float h, float zn, float zf) {
    return Perspective(2 * zn / w, 2 * zn / h, 0, 0, zn, zf, kRight);
}
Matrix PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    // yScale is cot(fovY / 2). Example: a fovY of pi/2 gives 1, and an aspect of 2 then gives an x
    // scale of 0.5.
    const float yScale = 1.0f / std::tan(fovY / 2);
    return Perspective(yScale / aspect, yScale, 0, 0, zn, zf, kLeft);
}
Matrix PerspectiveFovRH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2);
    return Perspective(yScale / aspect, yScale, 0, 0, zn, zf, kRight);
}
Matrix PerspectiveOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    // The offsets are multiplied by z and divided by w = z here, but by w = -z in the RH version,
    // which is why the RH offsets have the opposite sign. Example: l -1 and r 3 give an LH x
    // offset of 2 / -4 = -0.5.
    return Perspective(2 * zn / (r - l), 2 * zn / (t - b), (l + r) / (l - r), (t + b) / (b - t), zn,
                       zf, kLeft);
}
Matrix PerspectiveOffCenterRH(float l, float r, float b, float t, float zn, float zf) {
    return Perspective(2 * zn / (r - l), 2 * zn / (t - b), (l + r) / (r - l), (t + b) / (t - b), zn,
                       zf, kRight);
}

Matrix OrthoLH(float w, float h, float zn, float zf) {
    return Ortho(2 / w, 2 / h, 0, 0, zn, zf, kLeft);
}
Matrix OrthoRH(float w, float h, float zn, float zf) {
    return Ortho(2 / w, 2 / h, 0, 0, zn, zf, kRight);
}
Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    // Both hands use the same offsets, because they sit in the fourth row and w is 1 either way.
    // Example: l 0 and r 4 give a scale of 0.5 and an offset of -1, so x = 0 maps to -1 and x = 4
    // maps to 1.
    return Ortho(2 / (r - l), 2 / (t - b), (l + r) / (l - r), (t + b) / (b - t), zn, zf, kLeft);
}
Matrix OrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf) {
    return Ortho(2 / (r - l), 2 / (t - b), (l + r) / (l - r), (t + b) / (b - t), zn, zf, kRight);
}

Matrix Reflect(Plane plane) {
    const Plane p = Normalize(plane);
    const float n[4] = {p.a, p.b, p.c, p.d};
    // With n[3] = d, row 3 gains -2 d n, the shift of the origin. Example: the plane y = 0, (0, 1,
    // 0, 0), changes only m[1][1], to 1 - 2 = -1.
    Matrix out = Matrix::Identity();
    // Row r is the image of axis r (or of the origin for r = 3): v - 2 (n . v + d) n.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] += -2 * n[c] * n[r];
    return out;
}

Matrix RotationX(float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    // Row 1 is the image of the y axis. Example: an angle of pi/2 gives (0, 0, 1, 0), so y goes to
    // z.
    return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}
Matrix RotationY(float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}
Matrix RotationZ(float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

namespace {

// A x Rz for a rotation A whose fourth row and column are those of the identity: only the
// products that are not by 0 or 1, in the order the full product adds them.
Matrix TimesRotationZ(const float a[3][3], float sz, float cz) {
    Matrix m = Matrix::Identity();
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = a[r][0] * cz - a[r][1] * sz;
        m.m[r][1] = a[r][0] * sz + a[r][1] * cz;
        m.m[r][2] = a[r][2];
    }
    return m;
}

}  // namespace

Matrix RotationXYZ(float x, float y, float z) {
    const float sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y);
    // a is the product RotationX(x) x RotationY(y), already multiplied out in closed form.
    const float a[3][3] = {{cy, 0, -sy}, {sx * sy, cx, sx * cy}, {cx * sy, -sx, cx * cy}};
    return TimesRotationZ(a, std::sin(z), std::cos(z));
}

Matrix RotationZYX(float x, float y, float z) {
    const float sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    // Rz x Ry, then x Rx: the first column stays, the other two turn about x.
    const float a[3][3] = {{cz * cy, sz, -(cz * sy)}, {-(sz * cy), cz, sz * sy}, {sy, 0, cy}};
    // The first column of RotationX is (1, 0, 0), so column 0 is copied, and columns 1 and 2 mix
    // with cx and sx as the Rx product does.
    Matrix m = Matrix::Identity();
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = a[r][0];
        m.m[r][1] = a[r][1] * cx - a[r][2] * sx;
        m.m[r][2] = a[r][1] * sx + a[r][2] * cx;
    }
    return m;
}

Matrix RotationAxis(Vec3 axis, float angle) {
    const Vec3 v = Normalize(axis);
    // t = 1 - cos is the weight of the axis's outer product. Example: with axis z, row 0 becomes
    // (c, s, 0), the same as RotationZ.
    const float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    return {{{t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0},
             {t * v.y * v.x - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0},
             {t * v.z * v.x + s * v.y, t * v.z * v.y - s * v.x, t * v.z * v.z + c, 0},
             {0, 0, 0, 1}}};
}

Matrix RotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Closed form of RotationZ(roll) x RotationX(pitch) x RotationY(yaw).
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sr = std::sin(roll), cr = std::cos(roll);
    // Example: with pitch and roll 0, rows 0 and 2 become (cy, 0, -sy) and (sy, 0, cy), which is
    // RotationY(yaw).
    return {{{cr * cy + sr * sp * sy, sr * cp, sr * sp * cy - cr * sy, 0},
             {cr * sp * sy - sr * cy, cr * cp, sr * sy + cr * sp * cy, 0},
             {cp * sy, -sp, cp * cy, 0},
             {0, 0, 0, 1}}};
}

Matrix RotationQuaternion(Quat q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Example: q = (0, 0, sin(a/2), cos(a/2)) gives row 0 = (cos a, sin a, 0), which matches
    // RotationZ(a). A non-unit q gives a matrix that also scales, so it is not a pure rotation.
    return {{{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0},
             {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0},
             {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0},
             {0, 0, 0, 1}}};
}

Matrix Scaling(float x, float y, float z) {
    return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}
Matrix Translation(float x, float y, float z) {
    // The offset sits in the fourth row because points are row vectors with w = 1.
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

}  // namespace nk::math
