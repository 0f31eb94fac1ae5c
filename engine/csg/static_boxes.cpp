/*
 * Keeps the static boxes in creation order and answers the two queries against them. Appending
 * only marks the tree stale, and Tree rebuilds it at the next query. Each query asks the tree for
 * candidate indices, then applies the exact rules from box.h and walk.h to those candidates only.
 */
#include "engine/csg/static_boxes.h"

#include <algorithm>
#include <cmath>

#include "engine/csg/walk.h"

namespace nk::csg {

void StaticBoxes::Append(const Box& box) {
    boxes_.push_back(box);
    treeStale_ = true;
}

void StaticBoxes::Clear() {
    boxes_ = {};
    tree_.Clear();
    treeStale_ = false;
}

const BoxTree& StaticBoxes::Tree() {
    // Rebuilt only after an append; Clear leaves an empty tree that is not marked stale.
    if (treeStale_) tree_.Build(boxes_);
    treeStale_ = false;
    return tree_;
}

bool StaticBoxes::CollisionHit(const Box& old, const Box& moved, math::Vec3* hit) {
    *hit = {0, 0, 0};
    found_.clear();
    Tree().Touching(moved, found_);
    // Later boxes overwrite what earlier ones wrote: list order decides the result.
    std::sort(found_.begin(), found_.end());
    for (int i : found_) {
        const Box& s = boxes_[i];
        WriteHit(EntryFace(s, old), s, moved, *hit);
    }
    return !found_.empty();
}

bool StaticBoxes::LineOfSight(math::Vec3 start, math::Vec3 end, float radius, float step,
                              math::Vec3* point) {
    *point = start;
    const std::optional<Walk> walk = Walk::Make(start, end, step);
    if (!walk || !std::isfinite(radius) || walk->Steps() == 0) return false;
    const int64_t last = walk->Steps();
    found_.clear();
    Tree().NearSegment(walk->Point(1), walk->Point(last), radius, found_);
    bool startsInside = false;
    // A value past last means no box has been met yet.
    int64_t earliest = last + 1;
    for (int i : found_) {
        const int64_t k = walk->FirstStepInside(Grown(boxes_[i], radius));
        if (k == 1)
            startsInside = true;
        else
            earliest = std::min(earliest, k);
    }
    // Boxes entered only at step 1 do not count as a hit.
    if (earliest > last) return false;
    // For earliest = 5, the point is Point(4). When the first step is already inside a box, the
    // start is kept even though a later box is met.
    if (!startsInside) *point = walk->Point(earliest - 1);
    return true;
}

}  // namespace nk::csg
