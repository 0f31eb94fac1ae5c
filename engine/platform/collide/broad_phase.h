// Sort and sweep on x: the pairs of boxes that overlap, without testing every pair. The order
// is kept between calls, so a scene that moves a little is nearly sorted already.
#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/platform/collide/primitives.h"

namespace nk::collide {

class SortAndSweep {
  public:
    // Boxes by collider number; a box with a non-finite or inverted side takes no part.
    void Update(std::span<const Aabb> boxes);
    // Overlapping pairs (first < second), into out (cleared first).
    void Pairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const;

  private:
    std::vector<Aabb> boxes_;
    std::vector<uint32_t> order_;  // colliders taking part, by minimum x
};

}  // namespace nk::collide
