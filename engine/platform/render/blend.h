// Vertex blending: a vertex's position and normal as the weighted sum of their transforms
// by up to four world matrices, each weight from the vertex but the last, which makes the
// sum 1. With indexed blending the vertex's blend indices choose the matrices.
#pragma once
#include "engine/platform/math/types.h"
#include "engine/platform/render/internal.h"

namespace nk::render::raster {

class VertexBlend {
public:
    // False when the draw uses world matrix 0 alone (blending off, tweening, which this
    // device does not do, or pre-transformed vertices).
    bool Setup(const detail::StateSnapshot& s, bool pretransformed);
    // Eye-space position and normal (not normalised) of an object-space vertex. Missing
    // weights are 0; indices beyond the world matrices kept select world matrix 0.
    void Apply(math::Vec3 position, math::Vec3 normal, const float weights[4],
               const float indices[4], math::Vec3& eye, math::Vec3& eyeNormal) const;

private:
    math::Matrix worldView_[detail::kMaxWorldMatrices], normal_[detail::kMaxWorldMatrices];
    int matrices_;  // matrices blended: weights read + 1
    bool indexed_;
};

}  // namespace nk::render::raster
