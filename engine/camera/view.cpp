// View and projection matrices of a camera, from its position, angles or free view.
#include <cmath>

#include "engine/camera/state.h"

namespace nk::camera {

namespace {

// Every one of the 16 elements must be finite.
bool Finite(const math::Matrix& m) {
    for (auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

float Degrees(float radians) { return radians * 57.29578f; }

// Angles in degrees, in [0, 360).
float Wrap(float degrees) {
    // fmod keeps the sign, so -30 becomes 330 and 720 becomes 0.
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative value plus 360 can round to exactly 360.0f, which is mapped to 0 to keep the
    // range.
    return w >= 360.0f ? 0.0f : w;
}

math::Matrix Rotation(const Camera& c) {
    math::Matrix x = math::RotationX(c.angles.x * math::kDegToRad);
    math::Matrix y = math::RotationY(c.angles.y * math::kDegToRad);
    math::Matrix z = math::RotationZ(c.angles.z * math::kDegToRad);
    // With the row-vector convention that the view's translation row implies, x * y * z applies X
    // first. The rows of the product are the right, up and look axes.
    return c.rotationOrder == 1 ? x * y * z : z * y * x;
}

// The Euler angles (in the camera's rotation order) of a rotation whose rows are the axes.
math::Vec3 AnglesOf(const math::Matrix& r, int order) {
    auto& m = r.m;
    float ax, ay, az;
    if (order == 1) {
        // Clamping keeps asin inside its domain when rounding pushes the element just past ±1.
        ay = std::asin(std::fmax(-1.0f, std::fmin(1.0f, -m[0][2])));
        // Near ±90 degrees on Y, X and Z cannot be separated, so Z is set to 0 and the whole turn
        // goes into X.
        if (std::fabs(m[0][2]) < 0.99999f) {
            ax = std::atan2(m[1][2], m[2][2]);
            az = std::atan2(m[0][1], m[0][0]);
        } else {
            ax = std::atan2(-m[2][1], m[1][1]);
            az = 0;
        }
    } else {
        ay = std::asin(std::fmax(-1.0f, std::fmin(1.0f, m[2][0])));
        if (std::fabs(m[2][0]) < 0.99999f) {
            ax = std::atan2(-m[2][1], m[2][2]);
            az = std::atan2(-m[1][0], m[0][0]);
        } else {
            ax = std::atan2(m[1][2], m[1][1]);
            az = 0;
        }
    }
    return {Wrap(Degrees(ax)), Wrap(Degrees(ay)), Wrap(Degrees(az))};
}

math::Vec3 Row(const math::Matrix& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2]}; }

}  // namespace

float WrapAngle(float degrees) { return Wrap(degrees); }

void UpdateView(Camera& c) {
    if (c.freeFlight) {
        math::Matrix inverse;
        // A singular free view leaves the axes, angles and view as they were.
        if (!math::Inverse(c.freeView, &inverse)) return;
        c.right = Row(inverse, 0), c.up = Row(inverse, 1), c.look = Row(inverse, 2);
        c.angles = AnglesOf(inverse, c.rotationOrder);
        // The world is first moved by minus the position, then rotated by the stored free view.
        c.view = math::Translation(-c.position.x, -c.position.y, -c.position.z) * c.freeView;
        return;
    }
    math::Matrix r = Rotation(c);
    c.right = Row(r, 0), c.up = Row(r, 1), c.look = Row(r, 2);
    // The view is the inverse of rotation plus translation: the transposed axes, with translation
    // -dot(position, axis). For example, position (0,0,-10) with look (0,0,1) gives a z
    // translation of 10, so the origin is 10 units ahead.
    c.view = {{{c.right.x, c.up.x, c.look.x, 0},
               {c.right.y, c.up.y, c.look.y, 0},
               {c.right.z, c.up.z, c.look.z, 0},
               {-math::Dot(c.position, c.right), -math::Dot(c.position, c.up),
                -math::Dot(c.position, c.look), 1}}};
}

void EnterFreeFlight(Camera& c) {
    if (c.freeFlight) return;
    c.freeView = c.view;
    // The translation is cleared because the position is kept separately and applied in
    // UpdateView.
    c.freeView.m[3][0] = c.freeView.m[3][1] = c.freeView.m[3][2] = 0;
    c.freeFlight = true;
}

bool SetProjection(Camera& c, float fov, float aspect, float nearZ, float farZ) {
    // A projection the device could not use keeps the one the camera has.
    if (!(fov > 0 && fov < 180 && aspect > 0 && nearZ > 0 && farZ > nearZ) ||
        !std::isfinite(aspect) || !std::isfinite(farZ))
        return false;
    math::Matrix p = math::PerspectiveFovLH(fov * math::kDegToRad, aspect, nearZ, farZ);
    if (!Finite(p)) return false;
    // The aspect is not stored here; SetCameraAspect stores it after success.
    c.fov = fov, c.nearZ = nearZ, c.farZ = farZ, c.projection = p;
    return true;
}

void UpdateProjection(Camera& c) {
    float aspect = c.aspectOverride != 0 ? c.aspectOverride : c.aspect;
    SetProjection(c, c.fov, aspect, c.nearZ, c.farZ);
}

bool ChangePose(Camera& c, const std::function<void(Camera&)>& change) {
    Camera before = c;
    change(c);
    UpdateView(c);
    bool ok = Finite(c.view) && std::isfinite(c.position.x) && std::isfinite(c.position.y) &&
              std::isfinite(c.position.z);
    if (!ok) {
        // A pose that gives no usable view changes nothing.
        ImageTarget target = c.target;
        c = before;
        c.target = target;
    }
    return ok;
}

}  // namespace nk::camera
