#include "engine/objects/transform.h"

#include <cmath>

#include "engine/objects/state.h"

namespace nk::objects {

constexpr float kRadToDeg = 57.295776f;

math::Vec3 EulerAngles(const math::Matrix& m, int order) {
    auto clampUnit = [](float v) { return std::fmax(-1.0f, std::fmin(1.0f, v)); };
    if (order == 1) {
        // Z, then Y, then X: m[2][0] = sin y.
        float y = std::asin(clampUnit(m.m[2][0]));
        if (std::fabs(m.m[2][0]) > 0.99999f)
            return {0, y * kRadToDeg, std::atan2(m.m[0][1], m.m[1][1]) * kRadToDeg};
        return {std::atan2(-m.m[2][1], m.m[2][2]) * kRadToDeg, y * kRadToDeg,
                std::atan2(-m.m[1][0], m.m[0][0]) * kRadToDeg};
    }
    // X, then Y, then Z: m[0][2] = -sin y.
    float y = std::asin(clampUnit(-m.m[0][2]));
    if (std::fabs(m.m[0][2]) > 0.99999f)
        return {std::atan2(-m.m[2][1], m.m[1][1]) * kRadToDeg, y * kRadToDeg, 0};
    return {std::atan2(m.m[1][2], m.m[2][2]) * kRadToDeg, y * kRadToDeg,
            std::atan2(m.m[0][1], m.m[0][0]) * kRadToDeg};
}

math::Matrix EulerRotation(const ObjectRecord& o) {
    const math::Vec3 a = {o.rotation.x * math::kDegToRad, o.rotation.y * math::kDegToRad,
                          o.rotation.z * math::kDegToRad};
    return o.rotationOrder == 1 ? math::RotationZYX(a.x, a.y, a.z)
                                : math::RotationXYZ(a.x, a.y, a.z);
}

namespace {

void RecomposeAt(ObjectRecord& o, int depth);

bool Finite(math::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const math::Matrix& m) {
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// scaleRotation = Scaling x rotation and world = scaleRotation x Translation. With finite
// numbers the products only add zeros and multiply by ones, so rows scaled and a translation
// row set give the same matrices; anything else goes through the full products.
void ComposeWorld(ObjectRecord& o, const math::Matrix& rotation) {
    const math::Vec3 s = o.scale, p = o.position;
    const bool plain = rotation.m[0][3] == 0 && rotation.m[1][3] == 0 && rotation.m[2][3] == 0 &&
                       rotation.m[3][0] == 0 && rotation.m[3][1] == 0 && rotation.m[3][2] == 0 &&
                       rotation.m[3][3] == 1;
    if (!plain || !Finite(rotation) || !Finite(s) || !Finite(p)) {
        o.scaleRotation = math::Scaling(s.x, s.y, s.z) * rotation;
        o.world = o.scaleRotation * math::Translation(p.x, p.y, p.z);
        return;
    }
    o.scaleRotation = rotation;
    const float rowScale[3] = {s.x, s.y, s.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) o.scaleRotation.m[r][c] *= rowScale[r];
    o.world = o.scaleRotation;
    o.world.m[3][0] = p.x, o.world.m[3][1] = p.y, o.world.m[3][2] = p.z;
}

// The glued-to limb's world matrix: its combined matrix (only its translation when the
// object follows the position alone) x the target's world, brought up to date first.
bool GlueMatrix(const ObjectRecord& o, math::Matrix& out, int depth) {
    ObjectRecord* target = S().objects.Find(o.glueObject);
    if (!target) return false;
    // Gluing refuses cycles; the depth bound is a last guard all the same.
    if (depth < 64) RecomposeAt(*target, depth + 1);
    const ObjectRecord* owner =
        target->instanceSource ? S().objects.Find(target->instanceSource) : target;
    math::Matrix limb = math::Matrix::Identity();
    if (owner && o.glueLimb >= 0 && size_t(o.glueLimb) < owner->frames.size())
        limb = owner->frames[size_t(o.glueLimb)]->combined;
    if (o.gluePositionOnly) limb = math::Translation(limb.m[3][0], limb.m[3][1], limb.m[3][2]);
    out = limb * target->world;
    return true;
}

void RecomposeAt(ObjectRecord& o, int depth) {
    if (o.worldLocked) return;
    math::Matrix rotation = o.freeRotation ? o.freeMatrix : EulerRotation(o);
    if (o.pivot) rotation = o.pivotMatrix * rotation;
    o.rotationMatrix = rotation;
    o.look = math::TransformNormal({0, 0, 1}, rotation);
    o.up = math::TransformNormal({0, 1, 0}, rotation);
    o.right = math::TransformNormal({1, 0, 0}, rotation);
    ComposeWorld(o, rotation);
    math::Matrix glue;
    if (o.glueObject && GlueMatrix(o, glue, depth)) {
        o.world = o.world * glue;
        o.scaleRotation = o.world;
    }
    for (FrameRecord* f : o.frames) f->worldValid = false;
}

}  // namespace

void Recompose(ObjectRecord& o) { RecomposeAt(o, 0); }

bool GlueTargetMatrix(const ObjectRecord& o, math::Matrix& out) {
    return o.glueObject && GlueMatrix(o, out, 0);
}

void SetGlue(ObjectRecord& o, int target, int limb, bool positionOnly) {
    if (o.glueObject)
        if (ObjectRecord* old = S().objects.Find(o.glueObject)) --old->gluedHere;
    if (target)
        if (ObjectRecord* to = S().objects.Find(target)) ++to->gluedHere;
    o.glueObject = target, o.glueLimb = limb, o.gluePositionOnly = positionOnly;
}

void ForgetGlueTo(ObjectRecord& target, int number) {
    // Most objects have nothing glued to them: deleting one then looks at no other.
    if (target.gluedHere == 0) return;
    for (auto& [n, o] : S().objects)
        if (o->glueObject == number)
            o->glueObject = 0, o->glueLimb = 0, o->gluePositionOnly = false;
    target.gluedHere = 0;
}

math::Matrix LimbAdjustment(const FrameRecord& f) {
    return math::Scaling(f.scale.x, f.scale.y, f.scale.z) *
           math::RotationX(f.rotation.x * math::kDegToRad) *
           math::RotationY(f.rotation.y * math::kDegToRad) *
           math::RotationZ(f.rotation.z * math::kDegToRad) *
           math::Translation(f.offset.x, f.offset.y, f.offset.z);
}

namespace {

void Combine(FrameRecord* f, const math::Matrix& parent) {
    for (; f; f = f->sibling.get()) {
        f->combined = f->animated * parent;
        if (f->combined.m[3][3] == 0) f->combined.m[3][3] = 1;
        f->worldValid = false;
        Combine(f->child.get(), f->combined);
    }
}

}  // namespace

void UpdateFrameMatrices(ObjectRecord& o) {
    for (FrameRecord* f : o.frames) {
        f->adjustment = LimbAdjustment(*f);
        f->animated = f->adjustment * f->base;
    }
    Combine(o.root.get(), math::Matrix::Identity());
}

}  // namespace nk::objects
