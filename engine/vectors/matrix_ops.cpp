// The matrix operations.
#include "engine/vectors/state.h"
#include "engine/vectors/vectors.h"

namespace nk {
namespace {

using math::Matrix;
using math::Vec3;
using vectors::Operation;
using vectors::Take;

// matrix = value (the builders, which replace the matrix).
void Store(const Operation& op, int matrix, const Matrix& value) {
    // The value is computed by the caller before this check, and on success it replaces the whole
    // matrix without reading it. A number holding a vector fails with 7801 and no message. An
    // absent number is reported with op.missingMatrixCode, which is 7802 unless the caller passes
    // another code, as GetWorldMatrix does.
    if (auto p = Take<Matrix>(op, {matrix, "matrix"})) *std::get<0>(*p) = value;
}
// The builders' form: the default Operation shows the message and reports a missing matrix as
// 7802.
void Store(const char* name, int matrix, const Matrix& value) {
    Store(Operation{name}, matrix, value);
}

// result = f(source).
template <class F>
void Unary(const char* name, int result, int source, F f) {
    // Result is checked before source, so when both are absent only the result is reported. f has
    // returned before the store, so TransposeMatrix(1, 1) may name one matrix twice.
    if (auto p =
            Take<Matrix, Matrix>({name}, {result, "result matrix"}, {source, "source matrix"})) {
        auto [r, s] = *p;
        *r = f(*s);
    }
}

// result = f(a, b); f builds its result apart, so result may be a or b.
template <class F>
void Binary(const char* name, int result, int a, int b, F f) {
    // Checked in the order result, a, b. AddMatrix(5, 3, 3) passes with both inputs on matrix 3,
    // and 5 may be 3 as well.
    if (auto p = Take<Matrix, Matrix, Matrix>({name}, {result, "result matrix"}, {a, "matrix a"},
                                              {b, "matrix b"})) {
        auto [r, x, y] = *p;
        *r = f(*x, *y);
    }
}

// Turns f's bool into 1 or 0. A failed check also gives 0, so the return value alone does not tell
// an absent matrix from an unequal one.
template <class F>
int Compare(const char* name, int a, int b, F f) {
    if (auto p = Take<Matrix, Matrix>({name}, {a, "matrix a"}, {b, "matrix b"}))
        return f(*std::get<0>(*p), *std::get<1>(*p)) ? 1 : 0;
    return 0;
}

// Element by element.
template <class F>
Matrix EachElement(const Matrix& a, const Matrix& b, F f) {
    // Each element is written by the loops, so out's starting contents never reach the result.
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = f(a.m[r][c], b.m[r][c]);
    return out;
}

// Works in place on one matrix: EachElement receives m twice and the lambda ignores the second
// copy. With s = 2 an element of 3 becomes 6. DivideMatrix passes 1 / s, so s = 4 turns 8 into 2.
void Scale(const char* name, int matrix, float s) {
    if (auto p = Take<Matrix>({name}, {matrix, "matrix"})) {
        Matrix& m = *std::get<0>(*p);
        m = EachElement(m, m, [s](float e, float) { return e * s; });
    }
}

// eye, at and up must each hold a 3-component vector. Another kind there fails with 7801 and no
// message; an absent one fails with 7801 and its role word.
template <class F>
void LookAt(const char* name, int result, int eye, int at, int up, F build) {
    if (auto p =
            Take<Matrix, Vec3, Vec3, Vec3>({name}, {result, "result matrix"}, {eye, "eye vector"},
                                           {at, "at vector"}, {up, "up vector"})) {
        auto [r, e, a, u] = *p;
        *r = build(*e, *a, *u);
    }
}

// Camera 0's view or projection matrix, through the camera module when it is wired.
void FromCamera(const char* name, int matrix, bool (*cameraMatrix)(int, Matrix*)) {
    // Here a missing matrix is reported as 7801 rather than 7802, still with its message.
    if (auto p = Take<Matrix>({name, true, vectors::kVectorError}, {matrix, "matrix"})) {
        // With no camera link yet, the matrix keeps its value and nothing is reported.
        if (cameraMatrix) {
            Matrix m;
            // Only camera 0 is asked. When the link returns false, as links.cpp does for a camera
            // without a record, the matrix is left unchanged.
            if (cameraMatrix(0, &m)) *std::get<0>(*p) = m;
        }
    }
}

}  // namespace

// Source is checked first, so it is the one reported when both numbers are missing.
void CopyMatrix(int source, int destination) {
    if (auto p = Take<Matrix, Matrix>({"CopyMatrix"}, {source, "source matrix"},
                                      {destination, "destination matrix"}))
        *std::get<1>(*p) = *std::get<0>(*p);
}
void AddMatrix(int r, int a, int b) {
    Binary("AddMatrix", r, a, b,
           [](const Matrix& x, const Matrix& y) { return EachElement(x, y, std::plus<>{}); });
}
void SubtractMatrix(int r, int a, int b) {
    Binary("SubtractMatrix", r, a, b,
           [](const Matrix& x, const Matrix& y) { return EachElement(x, y, std::minus<>{}); });
}
void MultiplyMatrix(int r, int a, int b) { Binary("MultiplyMatrix", r, a, b, math::Multiply); }
void MultiplyMatrix(int matrix, float s) { Scale("MultiplyMatrix", matrix, s); }
void DivideMatrix(int matrix, float s) { Scale("DivideMatrix", matrix, 1.0f / s); }
int IsEqualMatrix(int a, int b) { return Compare("IsEqualMatrix", a, b, std::equal_to<>{}); }
int IsNotEqualMatrix(int a, int b) {
    return Compare("IsNotEqualMatrix", a, b, std::not_equal_to<>{});
}
void SetIdentityMatrix(int matrix) { Store("SetIdentityMatrix", matrix, Matrix::Identity()); }
int IsIdentityMatrix(int matrix) {
    if (auto p = Take<Matrix>({"IsIdentityMatrix"}, {matrix, "matrix"}))
        return math::IsIdentity(*std::get<0>(*p));
    return 0;
}

float InverseMatrix(int result, int source) {
    if (auto p = Take<Matrix, Matrix>({"InverseMatrix"}, {result, "result matrix"},
                                      {source, "source matrix"})) {
        auto [r, s] = *p;
        // Starts at 0, and the value returned is whatever math::Inverse leaves here. A failed
        // operand check returns 0 too.
        float determinant = 0;
        math::Inverse(*s, r, &determinant);
        return determinant;
    }
    return 0;
}
void TransposeMatrix(int r, int s) { Unary("TransposeMatrix", r, s, math::Transpose); }

void BuildLookAtRHMatrix(int r, int eye, int at, int up) {
    LookAt("BuildLookAtRHMatrix", r, eye, at, up, math::LookAtRH);
}
void BuildLookAtLHMatrix(int r, int eye, int at, int up) {
    LookAt("BuildLookAtLHMatrix", r, eye, at, up, math::LookAtLH);
}
// Only the matrix number is checked; the floats go straight to the maths layer, so no float
// argument makes the command fail.
void BuildOrthoRHMatrix(int m, float w, float h, float zn, float zf) {
    Store("BuildOrthoRHMatrix", m, math::OrthoRH(w, h, zn, zf));
}
void BuildOrthoLHMatrix(int m, float w, float h, float zn, float zf) {
    Store("BuildOrthoLHMatrix", m, math::OrthoLH(w, h, zn, zf));
}
void BuildPerspectiveRHMatrix(int m, float w, float h, float zn, float zf) {
    Store("BuildPerspectiveRHMatrix", m, math::PerspectiveRH(w, h, zn, zf));
}
void BuildPerspectiveLHMatrix(int m, float w, float h, float zn, float zf) {
    Store("BuildPerspectiveLHMatrix", m, math::PerspectiveLH(w, h, zn, zf));
}
void BuildPerspectiveFovRHMatrix(int m, float fov, float aspect, float zn, float zf) {
    Store("BuildPerspectiveFovRHMatrix", m, math::PerspectiveFovRH(fov, aspect, zn, zf));
}
void BuildPerspectiveFovLHMatrix(int m, float fov, float aspect, float zn, float zf) {
    Store("BuildPerspectiveFovLHMatrix", m, math::PerspectiveFovLH(fov, aspect, zn, zf));
}
void BuildReflectionMatrix(int m, float a, float b, float c, float d) {
    Store("BuildReflectionMatrix", m, math::Reflect({a, b, c, d}));
}
// The axis must hold a 3-component vector; a matrix or a vector of another size there fails with
// 7801.
void BuildRotationAxisMatrix(int result, int axis, float angle) {
    if (auto p = Take<Matrix, Vec3>({"BuildRotationAxisMatrix"}, {result, "result matrix"},
                                    {axis, "rotation axis vector"})) {
        auto [r, v] = *p;
        *r = math::RotationAxis(*v, angle);
    }
}
// Each rotation replaces the matrix rather than multiplying into it; MultiplyMatrix combines them.
void RotateXMatrix(int m, float angle) { Store("RotateXMatrix", m, math::RotationX(angle)); }
void RotateYMatrix(int m, float angle) { Store("RotateYMatrix", m, math::RotationY(angle)); }
void RotateZMatrix(int m, float angle) { Store("RotateZMatrix", m, math::RotationZ(angle)); }
void RotateYawPitchRollMatrix(int m, float yaw, float pitch, float roll) {
    Store("RotateYawPitchRollMatrix", m, math::RotationYawPitchRoll(yaw, pitch, roll));
}
void ScaleMatrix(int m, float x, float y, float z) {
    Store("ScaleMatrix", m, math::Scaling(x, y, z));
}
void TranslateMatrix(int m, float x, float y, float z) {
    Store("TranslateMatrix", m, math::Translation(x, y, z));
}

// Always the identity; a missing matrix is reported as 7801 with its message.
void GetWorldMatrix(int m) {
    Store(Operation{"GetWorldMatrix", true, vectors::kVectorError}, m, Matrix::Identity());
}
// The link pointer is read from the state on each call, so this starts working once the camera
// link has been taken.
void GetViewMatrix(int m) { FromCamera("GetViewMatrix", m, vectors::S().camera.viewMatrix); }
void GetProjectionMatrix(int m) {
    FromCamera("GetProjectionMatrix", m, vectors::S().camera.projectionMatrix);
}

}  // namespace nk
