/*
 * Finds overlapping box pairs by keeping the usable colliders sorted on minimum x and sweeping
 * that list. Update copies the boxes and rebuilds or re-sorts order_; Pairs then reads both, so
 * Update must run first. When the same colliders take part as last time, the previous order is
 * only touched up by insertion sort.
 */
#include "engine/platform/collide/broad_phase.h"

#include <algorithm>

namespace nk::collide {

namespace {

// Drops NaN and inverted boxes, because NaN keys would give the sort no consistent order.
bool Usable(const Aabb& b) {
    return Finite(b.min) && Finite(b.max) && b.min.x <= b.max.x && b.min.y <= b.max.y &&
           b.min.z <= b.max.z;
}

}  // namespace

void SortAndSweep::Update(std::span<const Aabb> boxes) {
    const bool sameColliders = boxes.size() == boxes_.size();
    boxes_.assign(boxes.begin(), boxes.end());
    auto byMinX = [this](uint32_t a, uint32_t b) { return boxes_[a].min.x < boxes_[b].min.x; };
    // The old order is reusable only for the same set of colliders. That holds when every index in
    // order_ is still usable and the usable count equals order_.size(), since order_ holds no
    // duplicates.
    bool sameParts = sameColliders;
    if (sameParts) {
        for (uint32_t i : order_) sameParts = sameParts && Usable(boxes_[i]);
        size_t usable = 0;
        for (const Aabb& b : boxes_) usable += Usable(b);
        sameParts = sameParts && usable == order_.size();
    }
    if (!sameParts) {
        order_.clear();
        for (uint32_t i = 0; i < boxes_.size(); ++i)
            if (Usable(boxes_[i])) order_.push_back(i);
        std::sort(order_.begin(), order_.end(), byMinX);
        return;
    }
    // Nearly sorted from the last frame: insertion sort is close to linear.
    for (size_t i = 1; i < order_.size(); ++i) {
        const uint32_t v = order_[i];
        size_t j = i;
        // Shifts larger keys right. The strict comparison leaves equal keys in their old order.
        for (; j > 0 && byMinX(v, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = v;
    }
}

void SortAndSweep::Pairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    out.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        const Aabb& a = boxes_[order_[i]];
        for (size_t j = i + 1; j < order_.size(); ++j) {
            const Aabb& b = boxes_[order_[j]];
            // Later boxes start further right still, so none of them can overlap a.
            if (b.min.x > a.max.x) break;
            // minmax puts the lower collider number first, whatever the x order was.
            if (a.Overlaps(b)) out.push_back(std::minmax(order_[i], order_[j]));
        }
    }
}

}  // namespace nk::collide
