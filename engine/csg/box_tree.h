// A bounding-volume tree over the static boxes, so a query looks at the few boxes near it
// rather than the whole list. Built in one go from the list; boxes with a NaN corner are left
// out, since no query can touch them.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/csg/box.h"

namespace nk::csg {

class BoxTree {
  public:
    void Build(std::span<const Box> boxes);
    void Clear();

    // Appends the list indices of the boxes that touch n, in no particular order.
    void Touching(const Box& n, std::vector<int>& out) const;
    // Appends the list indices of the boxes that, grown by r, may contain a point of the
    // segment from a to b or within a few float roundings of it (a superset: the caller
    // decides), in no particular order.
    void NearSegment(math::Vec3 a, math::Vec3 b, float r, std::vector<int>& out) const;

  private:
    // An inner node's first child follows it and `second` is the other; a leaf holds the
    // items [first, first + count).
    struct Node {
        float lo[3];
        int32_t second_or_first;
        float hi[3];
        int32_t count;  // 0 for an inner node
    };
    struct Item {
        Box box;
        int32_t index;
    };
    int BuildNode(size_t begin, size_t end);

    std::vector<Node> nodes_;
    std::vector<Item> items_;
};

}  // namespace nk::csg
