/*
 * Setup reads the point-size states, which store floats as their bit patterns. Size then applies
 * distance scaling when it is enabled and holds the result between the minimum and maximum.
 */
#include "engine/platform/render/vertex/points.h"

#include <algorithm>
#include <cmath>

namespace nk::render::raster {

void PointSize::Setup(const detail::StateSnapshot& s, bool pretransformed) {
    const uint32_t* rs = s.render;
    size_ = detail::AsFloat(rs[kRsPointSize]);
    min_ = detail::AsFloat(rs[kRsPointSizeMin]);
    max_ = detail::AsFloat(rs[kRsPointSizeMax]);
    a_ = detail::AsFloat(rs[kRsPointScaleA]);
    b_ = detail::AsFloat(rs[kRsPointScaleB]);
    c_ = detail::AsFloat(rs[kRsPointScaleC]);
    viewportHeight_ = float(s.viewport.height);
    // Scaling applies only to untransformed vertices, because pre-transformed ones have no eye
    // space.
    scale_ = !pretransformed && rs[kRsPointScaleEnable] != 0;
}

float PointSize::Size(bool hasGiven, float given, math::Vec3 eye) const {
    float size = hasGiven ? given : size_;
    if (scale_) {
        float d2 = eye.x * eye.x + eye.y * eye.y + eye.z * eye.z;
        float k = a_ + b_ * std::sqrt(d2) + c_ * d2;
        // Example: size 1, viewport height 600, a = b = 0, c = 1 at distance 10 gives k = 100 and
        // 600 × 1 × 0.1 = 60 pixels. A k of zero or below gives 0, which the minimum then raises.
        size = k > 0.0f ? viewportHeight_ * size * std::sqrt(1.0f / k) : 0.0f;
    }
    // Not std::clamp: a minimum above the maximum is the caller's, not undefined behaviour.
    return std::min(std::max(size, min_), max_);
}

}  // namespace nk::render::raster
