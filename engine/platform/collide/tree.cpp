/*
 * Builds, refits and queries the triangle tree. Build copies the positions, keeps each triangle
 * whose indices are in range and whose corners are finite as a slot (three indices in corners_,
 * its input number in order_), then splits the slots recursively into nodes_ in depth-first order.
 * An inner node's first child sits right after it, and its second child's index is stored in
 * first. Pad widens every non-empty box after Build and after each Refit. Refit needs a prior
 * Build with the same number of positions, and Ray, VisitBox and CountInBox walk the nodes with
 * fixed-size stacks.
 */
#include "engine/platform/collide/tree.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/collide/shapes.h"

namespace nk::collide {

namespace {

// Centres along the split axis are sorted into this many equal-width bins, and splits are tried
// only at bin borders.
constexpr int kBins = 12;
// Nodes of four or fewer slots always become leaves.
constexpr uint32_t kLeafSize = 4;

}  // namespace

void TriangleTree::Clear() {
    nodes_.clear();
    positions_.clear();
    corners_.clear();
    order_.clear();
}

// A non-finite corner gives the default box, so such a slot never overlaps a query.
Aabb TriangleTree::TriangleBox(uint32_t slot) const {
    Vec3 a, b, c;
    Corners(slot, a, b, c);
    Aabb box;
    if (!Finite(a) || !Finite(b) || !Finite(c)) return box;  // empty: never met
    box.Add(a);
    box.Add(b);
    box.Add(c);
    return box;
}

// Clear runs first, so input with no valid triangle leaves an empty tree. The triangle count
// rounds down, so for example 7 indices give 2 triangles.
void TriangleTree::Build(std::span<const Vec3> positions, std::span<const uint32_t> indices) {
    Clear();
    positions_.assign(positions.begin(), positions.end());
    const size_t triangles = indices.size() / 3;
    corners_.reserve(triangles * 3);
    order_.reserve(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* i = &indices[3 * t];
        if (i[0] >= positions.size() || i[1] >= positions.size() || i[2] >= positions.size())
            continue;
        if (!Finite(positions[i[0]]) || !Finite(positions[i[1]]) || !Finite(positions[i[2]]))
            continue;
        // Slots start in input order, and BuildNode reorders corners_ and order_ together later.
        corners_.insert(corners_.end(), i, i + 3);
        order_.push_back(uint32_t(t));
    }
    // With no slots nodes_ stays empty, so Empty() is true and every query returns false.
    if (order_.empty()) return;
    std::vector<Vec3> centres(order_.size());
    std::vector<Aabb> boxes(order_.size());
    for (uint32_t s = 0; s < order_.size(); ++s) {
        boxes[s] = TriangleBox(s);
        centres[s] = boxes[s].Centre();
    }
    // This is only a capacity guess; push_back in BuildNode grows the vector past it if needed.
    nodes_.reserve(2 * order_.size() / kLeafSize + 1);
    BuildNode(0, uint32_t(order_.size()), 0, centres, boxes);
    Pad();
}

void TriangleTree::Pad() {
    if (nodes_.empty()) return;
    // Rays accept a hair past a triangle's edges, and slab tests round: boxes grow by more
    // than both, relative to the size and the distance from the origin of the whole tree.
    const Aabb all = nodes_[0].box;
    // For a tree spanning 0..100 on each axis, the extent is 100 and the reach is 100, so pad =
    // 1e-5 * 200 = 0.002.
    const Vec3 extent = all.max - all.min;
    const float reach =
        std::max({std::fabs(all.min.x), std::fabs(all.min.y), std::fabs(all.min.z),
                  std::fabs(all.max.x), std::fabs(all.max.y), std::fabs(all.max.z)});
    const float pad = 1e-5f * (std::max({extent.x, extent.y, extent.z}) + reach);
    // An overflowing extent or reach leaves every box unpadded instead of infinite.
    if (!std::isfinite(pad)) return;
    for (Node& node : nodes_) {
        // The negated test also skips boxes holding NaN.
        if (!(node.box.min.x <= node.box.max.x)) continue;  // empty: stays empty
        node.box.min = node.box.min - Vec3{pad, pad, pad};
        node.box.max = node.box.max + Vec3{pad, pad, pad};
    }
}

uint32_t TriangleTree::BuildNode(uint32_t first, uint32_t count, int depth,
                                 std::vector<Vec3>& centres, std::vector<Aabb>& boxes) {
    // The placeholder is pushed before any recursion, so a parent always precedes its children and
    // its first child gets index + 1.
    const uint32_t index = uint32_t(nodes_.size());
    nodes_.push_back({});
    Aabb box, centreBox;
    for (uint32_t s = first; s < first + count; ++s) {
        box.Add(boxes[s]);
        centreBox.Add(centres[s]);
    }
    nodes_[index].box = box;
    auto leaf = [&] {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return index;
    };
    // The depth cap keeps any path within the query stacks of 2 * kMaxDepth + 2 entries.
    if (count <= kLeafSize || depth >= kMaxDepth) return leaf();

    // Binned surface-area heuristic over the axis of widest centre spread.
    const Vec3 extent = centreBox.max - centreBox.min;
    // Ties go to x, then y.
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0
                     : extent.y >= extent.z                       ? 1
                                                                  : 2;
    auto along = [axis](Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    const float low = along(centreBox.min), span = along(extent);
    if (!(span > 0)) return leaf();  // every centre in one place: no split separates them
    // For example, span 6 gives scale 2: a centre at low + 2.9 falls in bin 5, and one at low + 6
    // gives 12, clamped to 11.
    const float scale = kBins / span;
    auto binOf = [&](uint32_t s) {
        return std::clamp(int((along(centres[s]) - low) * scale), 0, kBins - 1);
    };
    Aabb binBox[kBins];
    uint32_t binCount[kBins] = {};
    for (uint32_t s = first; s < first + count; ++s) {
        const int b = binOf(s);
        binBox[b].Add(boxes[s]);
        ++binCount[b];
    }
    // rightCost[b] is the half area of bins b..11 times their slot count, built from the top down
    // so each split reads it in constant time.
    float rightCost[kBins] = {};
    Aabb acc;
    uint32_t n = 0;
    for (int b = kBins - 1; b > 0; --b) {
        acc.Add(binBox[b]);
        n += binCount[b];
        rightCost[b] = acc.HalfArea() * n;
    }
    float bestCost = INFINITY;
    int bestSplit = 0;
    acc = {};
    n = 0;
    // Split b + 1 sends bins below it left. The n test rejects splits that leave one side with no
    // slots.
    for (int b = 0; b < kBins - 1; ++b) {
        acc.Add(binBox[b]);
        n += binCount[b];
        const float cost = acc.HalfArea() * n + rightCost[b + 1];
        if (n > 0 && n < count && cost < bestCost) {
            bestCost = cost;
            bestSplit = b + 1;
        }
    }
    if (bestSplit == 0) return leaf();
    // Small nodes stay leaves when no split beats the leaf's own cost, half area times count.
    if (count <= 16 && bestCost >= box.HalfArea() * count) return leaf();

    // Partition the slots (with their corners, numbers, centres and boxes) in place.
    uint32_t i = first, j = first + count;
    // binOf(i) reads centres[i], which is swapped along with the corners, number and box, so each
    // slot's data stays aligned while slots move.
    while (i < j) {
        if (binOf(i) < bestSplit) {
            ++i;
            continue;
        }
        --j;
        std::swap_ranges(&corners_[3 * size_t(i)], &corners_[3 * size_t(i) + 3],
                         &corners_[3 * size_t(j)]);
        std::swap(order_[i], order_[j]);
        std::swap(centres[i], centres[j]);
        std::swap(boxes[i], boxes[j]);
    }
    const uint32_t leftCount = i - first;
    // The left subtree is built first so that it starts at index + 1, which is why its returned
    // index is not stored.
    BuildNode(first, leftCount, depth + 1, centres, boxes);
    // Both recursions run before the parent is written again, so this assignment happens after
    // nodes_ has finished growing.
    nodes_[index].first = BuildNode(i, count - leftCount, depth + 1, centres, boxes);
    nodes_[index].count = 0;
    return index;
}

bool TriangleTree::Refit(std::span<const Vec3> positions) {
    // The slot ranges and corner indices stay as built, so only the boxes change.
    if (positions.size() != positions_.size()) return false;
    positions_.assign(positions.begin(), positions.end());
    // Children always follow their parent, so a backward walk meets them first.
    for (size_t k = nodes_.size(); k-- > 0;) {
        Node& node = nodes_[k];
        node.box = {};
        if (node.count == 0) {
            // k + 1 is the first child and node.first the second, and both sit after k, so they
            // were already refitted.
            node.box.Add(nodes_[k + 1].box);
            node.box.Add(nodes_[node.first].box);
        } else {
            for (uint32_t s = node.first; s < node.first + node.count; ++s)
                node.box.Add(TriangleBox(s));
        }
    }
    // Every box was rebuilt from scratch, so the padding has to be applied again.
    Pad();
    return true;
}

namespace {

// Entry distance of the segment into the box, or a negative number when it misses.
float Enter(const Aabb& box, Vec3 origin, Vec3 inverse, float limit) {
    // near starts at 0 and far at limit, so the slab test is clipped to the segment. An origin
    // inside the box returns 0; for example, a box x in [2, 4] with origin x 0 and delta x 1
    // returns 2.
    float near = 0, far = limit;
    const float o[3] = {origin.x, origin.y, origin.z}, inv[3] = {inverse.x, inverse.y, inverse.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z},
                hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        float t1 = (lo[k] - o[k]) * inv[k], t2 = (hi[k] - o[k]) * inv[k];
        if (t1 > t2) std::swap(t1, t2);
        // NaN (an origin on a slab with no motion across it) leaves the range as it was.
        near = std::fmax(near, t1);
        far = std::fmin(far, t2);
    }
    return near <= far ? near : -1;
}

}  // namespace

bool TriangleTree::Ray(Vec3 origin, Vec3 delta, float limit, RayHit* hit) const {
    // A negative or NaN limit is rejected here.
    if (nodes_.empty() || !Finite(origin) || !Finite(delta) || !(limit >= 0)) return false;
    // A zero component gives an infinite inverse, which Enter's slabs handle.
    const Vec3 inverse{1 / delta.x, 1 / delta.y, 1 / delta.z};
    // best shrinks with each hit, and it clips every later box entry and triangle test.
    float best = limit;
    bool found = false;
    uint32_t bestSlot = 0;
    struct Entry {
        uint32_t node;
        float t;
    };
    Entry stack[2 * kMaxDepth + 2];
    int top = 0;
    const float t0 = Enter(nodes_[0].box, origin, inverse, best);
    if (t0 < 0) return false;
    stack[top++] = {0, t0};
    while (top > 0) {
        const Entry e = stack[--top];
        // An entry pushed before a nearer hit was found may now start beyond it.
        if (e.t > best) continue;
        const Node& node = nodes_[e.node];
        if (node.count == 0) {
            const uint32_t a = e.node + 1, b = node.first;
            const float ta = Enter(nodes_[a].box, origin, inverse, best);
            const float tb = Enter(nodes_[b].box, origin, inverse, best);
            // The nearer child is searched first, so the farther is often skipped.
            if (ta >= 0 && tb >= 0) {
                if (ta <= tb) {
                    // The farther child is pushed first because the stack pops the last push
                    // first.
                    stack[top++] = {b, tb};
                    stack[top++] = {a, ta};
                } else {
                    stack[top++] = {a, ta};
                    stack[top++] = {b, tb};
                }
            } else if (ta >= 0) {
                stack[top++] = {a, ta};
            } else if (tb >= 0) {
                stack[top++] = {b, tb};
            }
            continue;
        }
        for (uint32_t s = node.first; s < node.first + node.count; ++s) {
            Vec3 a, b, c;
            Corners(s, a, b, c);
            float t;
            // best is passed as the limit, and each t the test accepts becomes the new best.
            if (RayTriangle(origin, delta, a, b, c, best, &t)) {
                best = t;
                bestSlot = s;
                found = true;
            }
        }
    }
    if (!found) return false;
    Vec3 a, b, c;
    Corners(bestSlot, a, b, c);
    hit->t = best;
    // order_ turns the slot back into the triangle's number in Build's input.
    hit->triangle = order_[bestSlot];
    hit->normal = math::Normalize(math::Cross(b - a, c - a));
    return true;
}

int TriangleTree::CountInBox(const Aabb& box) const {
    int count = 0;
    // The query box becomes a solid box with the identity matrix so the exact triangle test can
    // run on the triangles VisitBox prefilters by their own boxes.
    const Box solid = BoxFromBounds(box.min, box.max, math::Matrix::Identity());
    VisitBox(box, [&](Vec3 a, Vec3 b, Vec3 c, uint32_t) {
        if (TriangleBoxTouch(a, b, c, solid)) ++count;
    });
    return count;
}

}  // namespace nk::collide
