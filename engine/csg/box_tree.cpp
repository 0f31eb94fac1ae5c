/*
 * Builds a flat bounding-volume tree over the static boxes and answers the two box queries with
 * it. Build copies each box without a NaN corner along with its list index, and BuildNode splits
 * the items recursively at a median, storing nodes depth-first. An inner node's first child is the
 * node right after it, and its second child's index is stored. Touching and NearSegment walk the
 * nodes with a fixed stack, skip nodes whose extent fails the test, and append the list indices of
 * matching items.
 */
#include "engine/csg/box_tree.h"

#include <algorithm>
#include <cmath>

namespace nk::csg {

namespace {

// A range of this many items or fewer becomes a leaf.
constexpr size_t kLeafSize = 4;
constexpr int kMaxDepth = 64;  // halving splits: far more than 2^31 boxes would need

// The box's extent with its corners in order, which is what a maximum-first box can still
// touch on an axis.
void Extent(const Box& b, float lo[3], float hi[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        const float p = Axis(b.min, axis), q = Axis(b.max, axis);
        lo[axis] = std::min(p, q);
        hi[axis] = std::max(p, q);
    }
}

bool HasNaN(const Box& b) {
    return std::isnan(b.min.x) || std::isnan(b.min.y) || std::isnan(b.min.z) ||
           std::isnan(b.max.x) || std::isnan(b.max.y) || std::isnan(b.max.z);
}

// The sort key of a box along an axis; a box from -inf to +inf sorts at 0.
float Centre(const Box& b, int axis) {
    // Halving each corner before adding keeps two corners near the float maximum from summing to
    // infinity.
    const float c = Axis(b.min, axis) * 0.5f + Axis(b.max, axis) * 0.5f;
    return std::isnan(c) ? 0.0f : c;
}

}  // namespace

void BoxTree::Clear() {
    nodes_.clear();
    items_.clear();
}

void BoxTree::Build(std::span<const Box> boxes) {
    Clear();
    items_.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!HasNaN(boxes[i])) items_.push_back({boxes[i], static_cast<int32_t>(i)});
    if (items_.empty()) return;
    // Only a capacity estimate: 100 items reserve 51 nodes, and the vector grows if more are
    // needed.
    nodes_.reserve(2 * items_.size() / kLeafSize + 1);
    BuildNode(0, items_.size());
}

// Splits at the median centre along the axis where the centres spread widest.
int BoxTree::BuildNode(size_t begin, size_t end) {
    const int at = static_cast<int>(nodes_.size());
    // Extents start inverted, so the first item's values replace them.
    Node node{{INFINITY, INFINITY, INFINITY}, 0, {-INFINITY, -INFINITY, -INFINITY}, 0};
    float clo[3] = {INFINITY, INFINITY, INFINITY}, chi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = begin; i < end; ++i) {
        float lo[3], hi[3];
        Extent(items_[i].box, lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            node.lo[axis] = std::min(node.lo[axis], lo[axis]);
            node.hi[axis] = std::max(node.hi[axis], hi[axis]);
            const float c = Centre(items_[i].box, axis);
            clo[axis] = std::min(clo[axis], c);
            chi[axis] = std::max(chi[axis], c);
        }
    }
    // Later writes go through nodes_[at], not a reference, because the children pushed below may
    // reallocate the vector.
    nodes_.push_back(node);
    if (end - begin <= kLeafSize) {
        nodes_[at].second_or_first = static_cast<int32_t>(begin);
        nodes_[at].count = static_cast<int32_t>(end - begin);
        return at;
    }
    // The axis of the widest centre spread; on a tie the lower axis is kept.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
    // For begin 0 and end 9, mid is 4, giving a left half of 4 items and a right half of 5;
    // nth_element puts the smaller centres on the left.
    const size_t mid = begin + (end - begin) / 2;
    std::nth_element(
        items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
        [axis](const Item& p, const Item& q) { return Centre(p.box, axis) < Centre(q.box, axis); });
    // The first child is built first so that it lands at at + 1, which both queries rely on.
    BuildNode(begin, mid);
    const int second = BuildNode(mid, end);
    nodes_[at].second_or_first = second;
    return at;
}

void BoxTree::Touching(const Box& n, std::vector<int>& out) const {
    if (nodes_.empty()) return;
    // Each descent leaves at most one sibling waiting, so the stack holds about one entry per tree
    // level.
    int stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top) {
        const Node& node = nodes_[stack[--top]];
        // The six tests against the node's extent: NaN in n fails them as in Touches.
        if (!(node.hi[0] >= n.min.x && node.lo[0] <= n.max.x && node.hi[1] >= n.min.y &&
              node.lo[1] <= n.max.y && node.hi[2] >= n.min.z && node.lo[2] <= n.max.z))
            continue;
        if (node.count) {
            for (int i = node.second_or_first, e = i + node.count; i < e; ++i)
                if (Touches(items_[i].box, n)) out.push_back(items_[i].index);
            continue;
        }
        // The popped node's index comes from its address; its first child sits at at + 1 and is
        // pushed last, so it is visited first.
        const int at = static_cast<int>(&node - nodes_.data());
        stack[top++] = node.second_or_first;
        stack[top++] = at + 1;
    }
}

void BoxTree::NearSegment(math::Vec3 a, math::Vec3 b, float r, std::vector<int>& out) const {
    if (nodes_.empty()) return;
    const double from[3] = {a.x, a.y, a.z};
    // Done in double so the difference of two large floats does not overflow or round.
    const double along[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    double reach = 0;
    for (int axis = 0; axis < 3; ++axis)
        reach = std::max({reach, std::fabs(from[axis]), std::fabs(from[axis] + along[axis])});
    // The walk's points and the grown boxes are rounded to floats: allow a few roundings.
    const double grow = std::max(0.0, double(r)) + 1e-6 * (reach + std::fabs(r) + 1);
    auto near = [&](const float lo[3], const float hi[3]) {
        // Clips the segment's parameter range [0, 1] against each axis's grown slab; an empty
        // range means there is no overlap.
        double enter = 0, leave = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const double l = lo[axis] - grow - from[axis], h = hi[axis] + grow - from[axis];
            if (along[axis] == 0) {
                // A segment with no motion on this axis must already lie inside the slab.
                if (l > 0 || h < 0) return false;
                continue;
            }
            double t0 = l / along[axis], t1 = h / along[axis];
            // A negative direction gives t0 > t1, so the two are swapped to keep enter and leave
            // ordered.
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        return true;
    };
    int stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top) {
        const Node& node = nodes_[stack[--top]];
        if (!near(node.lo, node.hi)) continue;
        if (node.count) {
            for (int i = node.second_or_first, e = i + node.count; i < e; ++i) {
                float lo[3], hi[3];
                // Leaf boxes are tested with their corners ordered, so a maximum-first box can
                // also be returned; the caller applies the exact test.
                Extent(items_[i].box, lo, hi);
                if (near(lo, hi)) out.push_back(items_[i].index);
            }
            continue;
        }
        const int at = static_cast<int>(&node - nodes_.data());
        stack[top++] = node.second_or_first;
        stack[top++] = at + 1;
    }
}

}  // namespace nk::csg
