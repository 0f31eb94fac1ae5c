/*
 * Out-of-line matrix products for points and directions, and the mapping between object space and
 * viewport pixels. Project and Unproject both build the combined world x view x projection matrix
 * and go through TransformCoord, so the divide by w happens there; Unproject first undoes
 * Project's pixel mapping and then applies the inverse matrix.
 */
#include "engine/platform/math/vector.h"

#include "engine/platform/math/matrix.h"

namespace nk::math {

// The point is taken as (x, y, 0, 1), so row r[2] is skipped and row r[3] is added as the
// translation.
Vec4 Transform(Vec2 v, const Matrix& m) {
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0] + r[3][0], v.x * r[0][1] + v.y * r[1][1] + r[3][1],
            v.x * r[0][2] + v.y * r[1][2] + r[3][2], v.x * r[0][3] + v.y * r[1][3] + r[3][3]};
}

Vec3 TransformCoord(Vec3 v, const Matrix& m) {
    const Vec4 t = Transform(v, m);
    return {t.x / t.w, t.y / t.w, t.z / t.w};
}
Vec2 TransformCoord(Vec2 v, const Matrix& m) {
    const Vec4 t = Transform(v, m);
    return {t.x / t.w, t.y / t.w};
}

Vec3 TransformNormal(Vec3 v, const Matrix& m) {
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0],
            v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1],
            v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2]};
}
Vec2 TransformNormal(Vec2 v, const Matrix& m) {
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0], v.x * r[0][1] + v.y * r[1][1]};
}

Vec3 Project(Vec3 v, const Viewport& vp, const Matrix& projection, const Matrix& view,
             const Matrix& world) {
    // Clip x of -1 lands at vp.x and +1 at vp.x + width; y is flipped, so clip y of +1 lands at
    // vp.y, the top.
    const Vec3 c = TransformCoord(v, world * view * projection);
    return {vp.x + (1.0f + c.x) * vp.width / 2.0f, vp.y + (1.0f - c.y) * vp.height / 2.0f,
            vp.minZ + c.z * (vp.maxZ - vp.minZ)};
}

bool Unproject(Vec3 v, const Viewport& vp, const Matrix& projection, const Matrix& view,
               const Matrix& world, Vec3* out) {
    Matrix inverse;
    if (!Inverse(world * view * projection, &inverse)) return false;
    // Reverses Project's mapping: the pixel vp.x + width / 2 gives 0, and a depth of minZ gives 0.
    const Vec3 c{2.0f * (v.x - vp.x) / vp.width - 1.0f, 1.0f - 2.0f * (v.y - vp.y) / vp.height,
                 (v.z - vp.minZ) / (vp.maxZ - vp.minZ)};
    *out = TransformCoord(c, inverse);
    return true;
}

}  // namespace nk::math
