// The walk of a line-of-sight query: from the start point, a number of equal steps towards the
// end point, the point after each step tested against the boxes grown by the radius.
//
// m is the larger of the path's x and z extents (y does not count), the step value s (taken as
// 1 when it is 0 or less) gives trunc(trunc(m) / s) steps, and each step moves (end - start) *
// s / m, so every step value covers the same path and step 1 with a whole-number m ends exactly
// at the end point. A step is never finer than 2^-53 of the path: more steps would lie beyond
// what the arithmetic resolves.
//
// The point after k steps is computed from the start and k, never accumulated, in double
// precision and rounded to single. Each of its coordinates therefore moves monotonically with
// k, which is what lets FirstStepInside find the first step inside a box without walking.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/csg/box.h"

namespace nk::csg {

class Walk {
  public:
    // The walk from start to end; none when a coordinate or the step is not finite.
    static std::optional<Walk> Make(math::Vec3 start, math::Vec3 end, float step);

    int64_t Steps() const { return steps_; }
    // The point after k steps (k = 0 is the start).
    math::Vec3 Point(int64_t k) const;
    float Coordinate(int axis, int64_t k) const;
    // The first step, 1 to Steps(), whose point box contains; Steps() + 1 when there is none.
    // The same answer as testing every step in turn, at the cost of a few points.
    int64_t FirstStepInside(const Box& box) const;

  private:
    int64_t FirstStepInside(int axis, float lo, float hi) const;

    double start_[3] = {};
    double advance_[3] = {};
    int64_t steps_ = 0;
};

}  // namespace nk::csg
