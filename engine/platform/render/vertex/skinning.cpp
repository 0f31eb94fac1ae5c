/*
 * Setup picks the blending mode from the render states and precomputes, for every world matrix,
 * its product with the view matrix and the inverse transpose for normals. Apply then either mixes
 * the two tween poses through world-view matrix 0, or sums the weighted transforms. In the
 * weighted case each matrix is picked by its position or, when indexed, by the vertex's blend
 * index. Apply reads only what a successful Setup stored.
 */
#include "engine/platform/render/vertex/skinning.h"

#include "engine/platform/math/matrix.h"
#include "engine/platform/math/vector.h"

namespace nk::render::raster {

bool VertexBlend::Setup(const detail::StateSnapshot& s, bool pretransformed) {
    uint32_t mode = s.render[kRsVertexBlend];
    indexed_ = s.render[kRsIndexedVertexBlendEnable] != 0;
    tween_ = mode == kVertexBlendTweening;
    // The mode flags and tween factor are stored even for pre-transformed draws, before Setup
    // returns false.
    tweenFactor_ = detail::AsFloat(s.render[kRsTweenFactor]);
    if (pretransformed) return false;
    // Weighted modes blend the mode value + 1 matrices.
    if (mode >= kVertexBlend1Weight && mode <= kVertexBlend3Weights)
        matrices_ = int(mode) + 1;
    else if ((mode == kVertexBlend0Weights && indexed_) || tween_)
        matrices_ = 1;
    else
        return false;
    // Tweening always goes through world matrix 0, so any indexed setting is dropped.
    if (tween_) indexed_ = false;
    for (int i = 0; i < detail::kMaxWorldMatrices; ++i) {
        worldView_[i] = s.world[i] * s.view;
        // Normals go through the inverse transpose, as in lighting.
        math::Matrix inverse;
        normal_[i] =
            math::Inverse(worldView_[i], &inverse) ? math::Transpose(inverse) : worldView_[i];
    }
    return true;
}

void VertexBlend::Apply(const BlendInput& in, math::Vec3& eye, math::Vec3& eyeNormal) const {
    if (tween_) {
        float t = tweenFactor_;
        math::Vec3 p = in.position * (1.0f - t) + in.position1 * t;
        math::Vec3 n = in.normal * (1.0f - t) + in.normal1 * t;
        eye = math::TransformCoord(p, worldView_[0]);
        eyeNormal = math::TransformNormal(n, normal_[0]);
        return;
    }
    eye = eyeNormal = math::Vec3{0, 0, 0};
    float rest = 1.0f;
    for (int i = 0; i < matrices_; ++i) {
        // The last matrix takes whatever weight is left. Example: three matrices with weights 0.3
        // and 0.5 blend at 0.3, 0.5 and 0.2.
        float w = i + 1 < matrices_ ? in.weights[i] : rest;
        rest -= w;
        int m = i;
        if (indexed_) {
            float index = in.indices[i];
            // Fractional indices are truncated. Negative or too-large indices fall back to matrix
            // 0.
            m = index >= 0.0f && index < float(detail::kMaxWorldMatrices) ? int(index) : 0;
        }
        eye = eye + math::TransformCoord(in.position, worldView_[m]) * w;
        eyeNormal = eyeNormal + math::TransformNormal(in.normal, normal_[m]) * w;
    }
}

}  // namespace nk::render::raster
