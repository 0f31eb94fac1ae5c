/*
 * Quaternion normalisation through the Vec4 helper, axis-angle construction with half angles,
 * extraction from a row-vector rotation matrix, and shortest-arc slerp.
 */
#include "engine/platform/math/quaternion.h"

#include <cmath>

#include "engine/platform/math/vector.h"

namespace nk::math {

Quat Normalize(Quat q) {
    const Vec4 n = Normalize(Vec4{q.x, q.y, q.z, q.w});
    return {n.x, n.y, n.z, n.w};
}

Quat RotationAxisQuat(Vec3 axis, float angle) {
    const Vec3 v = Normalize(axis);
    const float s = std::sin(angle / 2);
    return {v.x * s, v.y * s, v.z * s, std::cos(angle / 2)};
}

Quat QuatFromMatrix(const Matrix& matrix) {
    const auto& m = matrix.m;
    // For a unit quaternion the sum here equals 4 w^2. A value above 1 means |w| > 0.5, which
    // keeps s = 4 |w| well away from 0. Example: the identity gives 4, so s = 4 and w = 1.
    const float trace = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    if (trace > 1.0f) {
        const float s = 2.0f * std::sqrt(trace);
        return {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s,
                0.25f * s};
    }
    // Otherwise build from the largest diagonal element, which keeps s away from 0.
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        return {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s,
                (m[1][2] - m[2][1]) / s};
    }
    if (m[1][1] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        return {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s,
                (m[2][0] - m[0][2]) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
    return {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
}

Quat Slerp(Quat a, Quat b, float t) {
    float cosine = Dot(a, b);
    float sign = 1.0f;
    if (cosine < 0) {  // q and -q are the same rotation: take the shorter way round
        cosine = -cosine;
        sign = -1.0f;
    }
    float wa = 1.0f - t, wb = t;
    // Close to cosine 1, sin(theta) approaches 0 and the division would blow up, so the linear
    // weights are kept instead.
    if (1.0f - cosine > 0.001f) {
        const float theta = std::acos(cosine);
        const float s = std::sin(theta);
        wa = std::sin(theta * wa) / s;
        wb = std::sin(theta * wb) / s;
    }
    // The sign goes on b's weight only, so the blend runs toward -b when that is the nearer one.
    wb *= sign;
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

}  // namespace nk::math
