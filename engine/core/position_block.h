// Where a terrain matrix or a particle system stands: position, rotation in degrees and scale,
// and the world transform built from them (scale, then rotation about x, y and z, then the
// translation; row vectors).
#pragma once
#include "engine/platform/math/matrix.h"

namespace nk::core {

struct PositionBlock {
    math::Matrix world = math::Matrix::Identity();
    math::Vec3 look{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0};
    math::Vec3 position{0, 0, 0};
    math::Vec3 rotation{0, 0, 0};  // degrees
    math::Vec3 freeFlight{0, 0, 0};
    math::Vec3 scale{1, 1, 1};  // 1 = 100 percent
    math::Vec3 previousRotation{0, 0, 0};
    bool lockedToCamera = false;
    bool positionChanged = false;
    bool freeFlightRotation = false;
    bool pivotInUse = false;
    math::Vec3 pivot{0, 0, 0};
    math::Matrix scaleRotation = math::Matrix::Identity();
    bool dirty = false;
};

// Rebuilds scaleRotation = S x Rx x Ry x Rz and world = scaleRotation x T.
inline void UpdateWorld(PositionBlock& b) {
    math::Matrix rotation = math::RotationX(b.rotation.x * math::kDegToRad) *
                            math::RotationY(b.rotation.y * math::kDegToRad) *
                            math::RotationZ(b.rotation.z * math::kDegToRad);
    b.scaleRotation = math::Scaling(b.scale.x, b.scale.y, b.scale.z) * rotation;
    b.world = b.scaleRotation * math::Translation(b.position.x, b.position.y, b.position.z);
    b.previousRotation = b.rotation;
    b.dirty = false;
}

}  // namespace nk::core
