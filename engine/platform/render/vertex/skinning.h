// Vertex blending: a vertex's position and normal as the weighted sum of their transforms
// by up to four world matrices, each weight from the vertex but the last, which makes the
// sum 1. With indexed blending the vertex's blend indices choose the matrices. Tweening
// instead mixes the vertex's two poses (positions and normals 0 and 1) by the tween
// factor before world matrix 0.
#pragma once
#include "engine/platform/math/types.h"
#include "engine/platform/render/internal.h"

namespace nk::render::raster {

// What blending reads of a vertex, in object space.
struct BlendInput {
    math::Vec3 position, normal;
    math::Vec3 position1, normal1;  // the second pose, for tweening
    float weights[4], indices[4];
};

class VertexBlend {
  public:
    // False when the draw uses world matrix 0 alone (blending off, or pre-transformed
    // vertices).
    bool Setup(const detail::StateSnapshot& s, bool pretransformed);
    // Eye-space position and normal (not normalised) of a vertex. Missing weights are 0;
    // indices beyond the world matrices kept select world matrix 0.
    void Apply(const BlendInput& in, math::Vec3& eye, math::Vec3& eyeNormal) const;

  private:
    math::Matrix worldView_[detail::kMaxWorldMatrices], normal_[detail::kMaxWorldMatrices];
    int matrices_;  // matrices blended: weights read + 1
    bool indexed_;
    bool tween_;
    float tweenFactor_;
};

}  // namespace nk::render::raster
