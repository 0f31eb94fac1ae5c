// Matrix functions: products, inverse, and the standard builders of view, projection and
// transform matrices (row vectors; left-handed unless the name ends in RH). Angles are in
// radians. Builders never fail; degenerate arguments (a zero width, near equal to far, an
// eye on its target) give infinities or NaN in the result, as plain float arithmetic does.
#pragma once
#include "engine/platform/math/types.h"

namespace nk::math {

// a x b: a acts first.
Matrix Multiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Multiply(a, b); }

float Determinant(const Matrix& m);
// The inverse of m into *out (which may be &m). Stores the determinant in *determinant when
// that is given; returns false, leaving *out untouched, when the determinant is 0.
bool Inverse(const Matrix& m, Matrix* out, float* determinant = nullptr);
Matrix Transpose(const Matrix& m);
bool IsIdentity(const Matrix& m);  // exact

// View matrices: the camera at eye looking at at, with up giving the vertical.
Matrix LookAtLH(Vec3 eye, Vec3 at, Vec3 up);
Matrix LookAtRH(Vec3 eye, Vec3 at, Vec3 up);

// Perspective projections: the view volume's width and height at the near plane.
Matrix PerspectiveLH(float width, float height, float zNear, float zFar);
Matrix PerspectiveRH(float width, float height, float zNear, float zFar);
// The vertical field of view and the width / height aspect.
Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix PerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);
// The view volume's sides at the near plane.
Matrix PerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar);
Matrix PerspectiveOffCenterRH(float left, float right, float bottom, float top, float zNear,
                              float zFar);

// Orthographic projections.
Matrix OrthoLH(float width, float height, float zNear, float zFar);
Matrix OrthoRH(float width, float height, float zNear, float zFar);
Matrix OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix OrthoOffCenterRH(float left, float right, float bottom, float top, float zNear, float zFar);

// Mirror image in the plane (normalised first; a plane with a zero normal gives the identity).
Matrix Reflect(Plane plane);

// Rotations, clockwise when looking along the axis towards the origin.
Matrix RotationX(float angle);
Matrix RotationY(float angle);
Matrix RotationZ(float angle);
// RotationX(x) x RotationY(y) x RotationZ(z) and RotationZ(z) x RotationY(y) x RotationX(x),
// the same numbers as those products (up to the sign of a zero) without the general products.
Matrix RotationXYZ(float x, float y, float z);
Matrix RotationZYX(float x, float y, float z);
// About an axis through the origin (normalised first).
Matrix RotationAxis(Vec3 axis, float angle);
// Roll about Z, then pitch about X, then yaw about Y.
Matrix RotationYawPitchRoll(float yaw, float pitch, float roll);
// The rotation of a unit quaternion.
Matrix RotationQuaternion(Quat q);

Matrix Scaling(float x, float y, float z);
Matrix Translation(float x, float y, float z);

}  // namespace nk::math
