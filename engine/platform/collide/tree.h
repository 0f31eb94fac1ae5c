// A bounding-volume tree over one mesh's triangles, in the mesh's own space: built by binned
// surface-area heuristic, refitted when vertices move, asked by rays and boxes. Queries
// keep their path on the stack and allocate nothing.
#pragma once
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/platform/collide/primitives.h"

namespace nk::collide {

struct RayHit {
    float t = 0;            // fraction of the segment
    uint32_t triangle = 0;  // index of the triangle in the list given to Build
    Vec3 normal{0, 0, 0};   // the triangle's unit normal, as wound
};

class TriangleTree {
  public:
    // Triangles as indices in threes into positions (a trailing part of a triangle and
    // indices past the positions are ignored). Triangles with a non-finite corner are left
    // out; degenerate ones stay, and are never hit.
    void Build(std::span<const Vec3> positions, std::span<const uint32_t> indices);
    // The same triangles over moved positions; false (tree unchanged) when the count of
    // positions differs from the build's.
    bool Refit(std::span<const Vec3> positions);
    void Clear();

    bool Empty() const { return nodes_.empty(); }
    size_t TriangleCount() const { return order_.size(); }
    Aabb Bounds() const { return nodes_.empty() ? Aabb{} : nodes_[0].box; }

    // The nearest triangle the segment origin + t delta, 0 <= t <= limit, crosses, from
    // either side.
    bool Ray(Vec3 origin, Vec3 delta, float limit, RayHit* hit) const;

    // visit(a, b, c, triangle) for each triangle whose box overlaps `box`. A visitor that
    // returns bool ends the walk by returning true, and VisitBox then returns true.
    template <class Visit>
    bool VisitBox(const Aabb& box, Visit&& visit) const;

    // Triangles that touch the box (exactly, not only by their own boxes).
    int CountInBox(const Aabb& box) const;

  private:
    struct Node {
        Aabb box;
        uint32_t first = 0;  // leaf: first slot of order_; inner: the second child
        uint32_t count = 0;  // leaf: triangles; 0 for an inner node (first child follows)
    };
    static constexpr int kMaxDepth = 48;  // the query stacks hold one path and its siblings

    void Pad();  // node boxes grow by a hair, so that float rounding never skips a face
    uint32_t BuildNode(uint32_t first, uint32_t count, int depth, std::vector<Vec3>& centres,
                       std::vector<Aabb>& boxes);
    Aabb TriangleBox(uint32_t slot) const;
    void Corners(uint32_t slot, Vec3& a, Vec3& b, Vec3& c) const {
        const uint32_t* i = &corners_[3 * size_t(slot)];
        a = positions_[i[0]];
        b = positions_[i[1]];
        c = positions_[i[2]];
    }

    std::vector<Node> nodes_;
    std::vector<Vec3> positions_;
    std::vector<uint32_t> corners_;  // three position indices a slot, in leaf order
    std::vector<uint32_t> order_;    // the triangle number of each slot
};

template <class Visit>
bool TriangleTree::VisitBox(const Aabb& box, Visit&& visit) const {
    if (nodes_.empty()) return false;
    uint32_t stack[2 * kMaxDepth + 2];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const uint32_t index = stack[--top];
        const Node& node = nodes_[index];
        if (!node.box.Overlaps(box)) continue;
        if (node.count == 0) {
            stack[top++] = node.first;
            stack[top++] = index + 1;
            continue;
        }
        for (uint32_t s = node.first; s < node.first + node.count; ++s) {
            Vec3 a, b, c;
            Corners(s, a, b, c);
            Aabb t;
            t.Add(a);
            t.Add(b);
            t.Add(c);
            if (!t.Overlaps(box)) continue;
            if constexpr (std::is_same_v<decltype(visit(a, b, c, 0u)), bool>) {
                if (visit(a, b, c, order_[s])) return true;
            } else {
                visit(a, b, c, order_[s]);
            }
        }
    }
    return false;
}

}  // namespace nk::collide
