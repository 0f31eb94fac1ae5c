// The triangle tree against the plain loop over every triangle: random soups with the
// troubles real meshes have (slivers, duplicates, points, NaN corners), after refits and
// rebuilds, and CGAL's bunny against a double-precision test written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/platform/collide/collide.h"
#include "tests/support/off_mesh.h"

namespace nk::collide {
namespace {

struct Soup {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
};

Soup RandomSoup(std::mt19937& rng, int triangles) {
    std::uniform_real_distribution<float> u(-10, 10), small(-1, 1);
    Soup s;
    for (int t = 0; t < triangles; ++t) {
        const Vec3 c{u(rng), u(rng), u(rng)};
        const uint32_t base = uint32_t(s.positions.size());
        switch (t % 10) {
            case 0:  // a point
                s.positions.insert(s.positions.end(), {c, c, c});
                break;
            case 1:  // a sliver along a line
                s.positions.insert(s.positions.end(), {c, c + Vec3{1, 1, 1}, c + Vec3{2, 2, 2}});
                break;
            case 2:  // the previous triangle again
                if (t > 0) {
                    s.indices.insert(s.indices.end(), s.indices.end() - 3, s.indices.end());
                    continue;
                }
                [[fallthrough]];
            default:
                for (int k = 0; k < 3; ++k)
                    s.positions.push_back(c + Vec3{small(rng), small(rng), small(rng)} * 3);
        }
        s.indices.insert(s.indices.end(), {base, base + 1, base + 2});
    }
    return s;
}

// The nearest hit over every triangle, or -1.
float Brute(const Soup& s, Vec3 origin, Vec3 delta) {
    float best = -1;
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        float t;
        const Vec3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]],
                   c = s.positions[s.indices[i + 2]];
        if (RayTriangle(origin, delta, a, b, c, best < 0 ? 1 : best, &t)) best = t;
    }
    return best;
}

void ExpectSameAsBrute(const TriangleTree& tree, const Soup& s, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-12, 12);
    for (int r = 0; r < 1000; ++r) {
        const Vec3 origin{u(rng), u(rng), u(rng)}, end{u(rng), u(rng), u(rng)};
        RayHit hit;
        const bool found = tree.Ray(origin, end - origin, 1, &hit);
        const float expected = Brute(s, origin, end - origin);
        ASSERT_EQ(found, expected >= 0) << r;
        if (found) { ASSERT_EQ(hit.t, expected) << r; }
    }
}

TEST(TriangleTree, RaysAgreeWithEveryTriangleThroughRefitAndRebuild) {
    std::mt19937 rng(11);
    Soup s = RandomSoup(rng, 3000);
    s.positions[40] = {NAN, 0, 0};  // that triangle is left out, and so is it in the loop
    TriangleTree tree;
    tree.Build(s.positions, s.indices);
    s.positions[40] = {1e30f, 1e30f, 1e30f};  // far away from every ray: the loop skips it too
    ASSERT_TRUE(tree.Refit(s.positions));
    ExpectSameAsBrute(tree, s, rng);
    // Vertices moved: a refit keeps the answers right.
    for (Vec3& p : s.positions) p = Vec3{p.y, p.x * 0.5f, -p.z};
    ASSERT_TRUE(tree.Refit(s.positions));
    ExpectSameAsBrute(tree, s, rng);
    // A refit with another vertex count is refused; a rebuild takes the new triangles.
    s.positions.push_back({0, 0, 0});
    EXPECT_FALSE(tree.Refit(s.positions));
    tree.Build(s.positions, s.indices);
    ExpectSameAsBrute(tree, s, rng);
}

TEST(TriangleTree, EveryTriangleInOnePlaceStillAnswers) {
    // Identical triangles give the split nothing to separate: the build must still end.
    Soup s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 5000; ++i) s.indices.insert(s.indices.end(), {0, 1, 2});
    s.indices.push_back(7);  // a trailing part and an index past the vertices: ignored
    TriangleTree tree;
    tree.Build(s.positions, s.indices);
    EXPECT_EQ(tree.TriangleCount(), 5000u);
    RayHit hit;
    ASSERT_TRUE(tree.Ray({0.2f, 0.2f, -1}, {0, 0, 2}, 1, &hit));
    EXPECT_EQ(hit.t, 0.5f);
    EXPECT_EQ(tree.CountInBox({{0, 0, -1}, {0.1f, 0.1f, 1}}), 5000);
    EXPECT_EQ(tree.CountInBox({{0.6f, 0.6f, -1}, {1, 1, 1}}), 0);  // inside its box, off it
}

// Double precision, written apart from the layer's own test.
bool RayTriangleDouble(const double o[3], const double d[3], const double a[3], const double b[3],
                       const double c[3], double* t) {
    double e1[3], e2[3], s[3];
    for (int k = 0; k < 3; ++k) e1[k] = b[k] - a[k], e2[k] = c[k] - a[k], s[k] = o[k] - a[k];
    auto cross = [](const double* x, const double* y, double* r) {
        r[0] = x[1] * y[2] - x[2] * y[1];
        r[1] = x[2] * y[0] - x[0] * y[2];
        r[2] = x[0] * y[1] - x[1] * y[0];
    };
    auto dot = [](const double* x, const double* y) {
        return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    };
    double p[3], q[3];
    cross(d, e2, p);
    const double det = dot(e1, p);
    if (std::fabs(det) < 1e-300) return false;
    const double u = dot(s, p) / det;
    cross(s, e1, q);
    const double v = dot(d, q) / det;
    if (u < 0 || v < 0 || u + v > 1) return false;
    *t = dot(e2, q) / det;
    return *t >= 0 && *t <= 1;
}

// Triangles cut into 8 x 8 x 8 cells by sorting on x, then y, then z, each cell with its
// box in double precision: the reference skips the cells a segment misses, so it can test
// every remaining triangle plainly.
struct Cells {
    struct Cell {
        double lo[3], hi[3];
        std::vector<double> corners;  // nine a triangle
    };
    std::vector<Cell> cells;

    explicit Cells(const testing::OffMesh& off) {
        std::vector<uint32_t> order(off.triangles.size() / 3);
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        auto centre = [&](uint32_t t, int axis) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += off.positions[3 * off.triangles[3 * t + k] + axis];
            return sum;
        };
        Split(off, order.begin(), order.end(), 0, centre);
    }
    template <class It, class Centre>
    void Split(const testing::OffMesh& off, It first, It last, int axis, Centre& centre) {
        if (axis == 3) {
            Cell cell{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}, {}};
            for (It t = first; t != last; ++t)
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c) {
                        const double v = off.positions[3 * off.triangles[3 * *t + k] + c];
                        cell.corners.push_back(v);
                        cell.lo[c] = std::min(cell.lo[c], v - 1e-9);
                        cell.hi[c] = std::max(cell.hi[c], v + 1e-9);
                    }
            cells.push_back(std::move(cell));
            return;
        }
        std::sort(first, last,
                  [&](uint32_t a, uint32_t b) { return centre(a, axis) < centre(b, axis); });
        const auto n = last - first;
        for (int part = 0; part < 8; ++part)
            Split(off, first + n * part / 8, first + n * (part + 1) / 8, axis + 1, centre);
    }
    static bool Crosses(const Cell& cell, const double o[3], const double d[3]) {
        double near = 0, far = 1;
        for (int k = 0; k < 3; ++k) {
            if (d[k] == 0) {
                if (o[k] < cell.lo[k] || o[k] > cell.hi[k]) return false;
                continue;
            }
            double t1 = (cell.lo[k] - o[k]) / d[k], t2 = (cell.hi[k] - o[k]) / d[k];
            if (t1 > t2) std::swap(t1, t2);
            near = std::max(near, t1);
            far = std::min(far, t2);
        }
        return near <= far;
    }
    // The nearest hit's fraction, or 2 for none.
    double Nearest(const double o[3], const double d[3]) const {
        double best = 2;
        for (const Cell& cell : cells) {
            if (!Crosses(cell, o, d)) continue;
            for (size_t i = 0; i < cell.corners.size(); i += 9) {
                const double* c = &cell.corners[i];
                double t;
                if (RayTriangleDouble(o, d, c, c + 3, c + 6, &t) && t < best) best = t;
            }
        }
        return best;
    }
};

TEST(TriangleTree, BunnyRaysAgreeWithDoublePrecision) {
    const testing::OffMesh off = testing::ReadOff(testing::CgalMesh("bunny00.off"));
    if (off.positions.empty()) GTEST_SKIP() << "no bunny (scripts/install-deps)";
    std::vector<Vec3> positions(off.VertexCount());
    for (size_t v = 0; v < positions.size(); ++v)
        positions[v] = {off.positions[3 * v], off.positions[3 * v + 1], off.positions[3 * v + 2]};
    TriangleTree tree;
    tree.Build(positions, off.triangles);
    ASSERT_EQ(tree.TriangleCount(), off.triangles.size() / 3);
    const Cells reference(off);
    const Aabb bounds = tree.Bounds();
    const Vec3 size = bounds.max - bounds.min;
    std::mt19937 rng(26);
    std::uniform_real_distribution<float> u(-0.2f, 1.2f);
    int hits = 0;
    for (int r = 0; r < 10000; ++r) {
        const Vec3 from = bounds.min + Vec3{u(rng) * size.x, u(rng) * size.y, u(rng) * size.z};
        const Vec3 to = bounds.min + Vec3{u(rng) * size.x, u(rng) * size.y, u(rng) * size.z};
        const double o[3] = {from.x, from.y, from.z};
        const double d[3] = {double(to.x) - from.x, double(to.y) - from.y, double(to.z) - from.z};
        const double best = reference.Nearest(o, d);
        RayHit hit;
        const bool found = tree.Ray(from, to - from, 1, &hit);
        ASSERT_EQ(found, best <= 1) << "ray " << r;
        if (found) {
            // Within a hair of the segment's length, as float arithmetic allows.
            ASSERT_NEAR(hit.t, best, 1e-5) << "ray " << r;
            ++hits;
        }
    }
    EXPECT_GT(hits, 1000);  // the rays are no strawman: many meet the bunny
}

}  // namespace
}  // namespace nk::collide
