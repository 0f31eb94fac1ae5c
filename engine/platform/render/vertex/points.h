// Point sizes: the vertex's own size or the point-size state, scaled with the distance
// from the eye when point scaling is on (untransformed vertices only), then held between
// the minimum and maximum point sizes.
#pragma once
#include "engine/platform/math/types.h"
#include "engine/platform/render/internal.h"

namespace nk::render::raster {

class PointSize {
  public:
    void Setup(const detail::StateSnapshot& s, bool pretransformed);
    // Whether Size needs the eye-space position.
    bool Scaled() const { return scale_; }
    // The size in pixels of a vertex with its own size `given` (hasGiven) at eye-space
    // position `eye`.
    float Size(bool hasGiven, float given, math::Vec3 eye) const;

  private:
    float size_, min_, max_, a_, b_, c_, viewportHeight_;
    bool scale_;
};

}  // namespace nk::render::raster
