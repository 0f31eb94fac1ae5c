// Vertex fog: a fog factor per untransformed vertex from its camera-space depth (or its
// distance from the eye with range fog), linear, exp or exp2. Table fog is the pixel
// stage's and takes precedence.
#pragma once
#include "engine/platform/math/types.h"
#include "engine/platform/render/internal.h"

namespace nk::render::raster {

class VertexFog {
  public:
    // False when vertex fog does not apply to this draw.
    bool Setup(const detail::StateSnapshot& s, bool pretransformed);
    // The factor (1 = no fog, 0 = all fog) of an object-space position.
    float Factor(math::Vec3 position) const;
    // The factor of an eye-space position.
    float FactorEye(math::Vec3 p) const;

  private:
    math::Matrix worldView_;
    uint32_t mode_;
    float start_, end_, density_;
    bool range_;
};

}  // namespace nk::render::raster
