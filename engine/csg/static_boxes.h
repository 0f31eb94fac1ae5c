// The static collision boxes: a list that only grows (or is emptied), in the order the boxes
// were made, and the two queries against it. A tree over the list, rebuilt when a query
// follows an append, finds the boxes near a query; the results are those of walking the list.
#pragma once
#include <vector>

#include "engine/csg/box.h"
#include "engine/csg/box_tree.h"

namespace nk::csg {

class StaticBoxes {
  public:
    void Append(const Box& box);
    void Clear();
    const std::vector<Box>& List() const { return boxes_; }

    // Whether the box moved from old to moved touches a stored box. hit is cleared, then each
    // touched box, in list order, writes the component of the face the old box came through.
    bool CollisionHit(const Box& old, const Box& moved, math::Vec3* hit);
    // Whether the walk from start to end (see walk.h) meets a box grown by radius after its
    // first step. point is the last point before the earliest such step; it is the start when
    // nothing is met, when the first step is already inside a box, or when an input is not
    // finite (then the result is false).
    bool LineOfSight(math::Vec3 start, math::Vec3 end, float radius, float step, math::Vec3* point);

  private:
    const BoxTree& Tree();

    std::vector<Box> boxes_;
    BoxTree tree_;
    bool treeStale_ = false;
    std::vector<int> found_;  // kept between queries so they do not allocate
};

}  // namespace nk::csg
