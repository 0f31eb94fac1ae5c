// ReduceMesh over meshes whose right answer is known: a flat grid keeps its square, a
// closed sphere stays closed and facing out, a seam stays in place, CGAL's fandisk stays
// near its surface; and the argument checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "engine/objects/mesh.h"
#include "engine/objects/state.h"
#include "tests/objects/support/fixture.h"
#include "tests/support/off_mesh.h"
#include "tests/support/surface_distance.h"

namespace nk::testing {
namespace {

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};
using Triangles = std::vector<Vertex>;  // three a triangle

// A flat n x n grid of unit squares at z = 0 facing -z; with a seam, the texture
// coordinates jump at x = n / 2.
Triangles Grid(int n, bool seam = false) {
    auto at = [&](int i, int j, bool right) {
        float u = float(i) / float(n) + (seam && right ? 1.0f : 0.0f);
        return Vertex{float(i), float(j), 0, 0, 0, -1, u, float(j) / float(n)};
    };
    Triangles out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const bool right = i >= n / 2;
            Vertex a = at(i, j, right), b = at(i + 1, j, right), c = at(i + 1, j + 1, right),
                   d = at(i, j + 1, right);
            out.insert(out.end(), {a, d, c, a, c, b});
        }
    return out;
}

// A cube of s x s squares a face pushed out onto the unit sphere, normals outward.
Triangles CubeSphere(int s) {
    auto at = [&](int x, int y, int z) {
        const float l = std::sqrt(float(x * x + y * y + z * z));
        const float p[3] = {float(x) / l, float(y) / l, float(z) / l};
        return Vertex{p[0], p[1], p[2], p[0], p[1], p[2], 0, 0};
    };
    Triangles out;
    for (int axis = 0; axis < 3; ++axis)
        for (int side : {-s, s})
            for (int i = -s; i < s; i += 2)
                for (int j = -s; j < s; j += 2) {
                    auto corner = [&](int a, int b) {
                        int c[3];
                        c[axis] = side, c[(axis + 1) % 3] = a, c[(axis + 2) % 3] = b;
                        return at(c[0], c[1], c[2]);
                    };
                    Vertex q[4] = {corner(i, j), corner(i + 2, j), corner(i + 2, j + 2),
                                   corner(i, j + 2)};
                    // Wound so that the front (clockwise, left-handed) faces out.
                    const float e1[3] = {q[1].x - q[0].x, q[1].y - q[0].y, q[1].z - q[0].z};
                    const float e2[3] = {q[2].x - q[0].x, q[2].y - q[0].y, q[2].z - q[0].z};
                    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1],
                                        e1[2] * e2[0] - e1[0] * e2[2],
                                        e1[0] * e2[1] - e1[1] * e2[0]};
                    if (n[0] * q[0].x + n[1] * q[0].y + n[2] * q[0].z < 0) std::swap(q[1], q[3]);
                    out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                }
    return out;
}

using P = std::array<float, 3>;

// The bank mesh as triangles of positions, checked to be an indexed list in the format.
std::vector<std::array<P, 3>> TrianglesOf(const objects::MeshRecord& m) {
    std::vector<std::array<P, 3>> out;
    EXPECT_EQ(m.primitiveType, uint32_t(render::kTriangleList));
    EXPECT_EQ(m.indices.size(), size_t(m.drawPrimitiveCount) * 3);
    for (size_t c = 0; c + 3 <= m.indices.size(); c += 3) {
        std::array<P, 3> t;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = m.indices[c + size_t(k)];
            EXPECT_LT(v, m.vertexCount);
            if (v >= m.vertexCount) return {};
            t[size_t(k)] = {objects::ReadFloat(m, v, 0), objects::ReadFloat(m, v, 1),
                            objects::ReadFloat(m, v, 2)};
        }
        out.push_back(t);
    }
    return out;
}

P Normal(const std::array<P, 3>& t) {
    const P e1{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    const P e2{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    return {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
            e1[0] * e2[1] - e1[1] * e2[0]};
}

// Directed edges by position, each with how often it occurs.
std::map<std::pair<P, P>, int> Edges(const std::vector<std::array<P, 3>>& tris) {
    std::map<std::pair<P, P>, int> edges;
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k) ++edges[{t[size_t(k)], t[size_t(k + 1) % 3]}];
    return edges;
}

bool Closed(const std::vector<std::array<P, 3>>& tris) {
    const auto edges = Edges(tris);
    for (const auto& [e, count] : edges) {
        auto twin = edges.find({e.second, e.first});
        if (count != 1 || twin == edges.end() || twin->second != 1) return false;
    }
    return !tris.empty();
}

enum class Shape { kGrid, kSeamGrid, kSphere };

struct Case {
    const char* name;
    Shape shape;
    int size, percent;
    size_t fewest, most;  // triangles after
};

class ReduceMeshTest : public ObjectTest {
  protected:
    static Triangles Build(Shape shape, int size) {
        return shape == Shape::kSphere ? CubeSphere(size) : Grid(size, shape == Shape::kSeamGrid);
    }
    static void Bank(int mesh, const Triangles& t) {
        ASSERT_TRUE(objects::MeshFromTriangles(
            mesh, 0x112, reinterpret_cast<const uint8_t*>(t.data()), t.size() * sizeof(Vertex)));
    }
};

TEST_F(ReduceMeshTest, Shapes) {
    const Case cases[] = {
        {"grid to its two triangles", Shape::kGrid, 10, 1, 2, 2},
        {"grid halved", Shape::kGrid, 10, 50, 99, 100},
        {"seam grid", Shape::kSeamGrid, 10, 10, 20, 30},
        {"sphere to a quarter", Shape::kSphere, 8, 25, 191, 192},
        {"sphere as far as it goes", Shape::kSphere, 8, 1, 4, 8},
        {"odd sphere", Shape::kSphere, 5, 30, 89, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Triangles source = Build(c.shape, c.size);
        Bank(1, source);
        ReduceMesh(1, c.percent);
        ASSERT_EQ(gErrorCell, 0);
        const objects::MeshRecord& m = *objects::S().meshes.Find(1);
        EXPECT_EQ(m.format, 0x112u);
        EXPECT_EQ(m.vertexSize, sizeof(Vertex));
        const auto tris = TrianglesOf(m);
        EXPECT_GE(tris.size(), c.fewest);
        EXPECT_LE(tris.size(), c.most);
        // Every vertex is one of the source's, bytes and all.
        for (uint32_t v = 0; v < m.vertexCount; ++v) {
            bool found = false;
            for (const Vertex& s : source)
                found = found || std::memcmp(&s, &m.vertices[v * sizeof(Vertex)], sizeof s) == 0;
            EXPECT_TRUE(found) << "vertex " << v;
        }
        if (c.shape == Shape::kSphere) {
            EXPECT_TRUE(Closed(tris));
            for (const auto& t : tris) {
                const P n = Normal(t);
                EXPECT_GT(n[0] * t[0][0] + n[1] * t[0][1] + n[2] * t[0][2], 0) << "turned in";
            }
            continue;
        }
        // Flat: no triangle turned, the area whole, and the border is the square's.
        double area = 0;
        for (const auto& t : tris) {
            const P n = Normal(t);
            EXPECT_LT(n[2], 0) << "turned over or flat";
            area += -n[2] / 2;
        }
        EXPECT_NEAR(area, double(c.size * c.size), 1e-3);
        const auto edges = Edges(tris);
        double border = 0;
        for (const auto& [e, count] : edges) {
            if (edges.count({e.second, e.first})) continue;
            const P a = e.first, b = e.second;
            auto onSide = [&](int axis, float value) {
                return a[size_t(axis)] == value && b[size_t(axis)] == value;
            };
            const float n = float(c.size);
            EXPECT_TRUE(onSide(0, 0) || onSide(0, n) || onSide(1, 0) || onSide(1, n))
                << "border edge inside the square";
            border += std::hypot(b[0] - a[0], b[1] - a[1]);
        }
        EXPECT_NEAR(border, 4.0 * c.size, 1e-3);
        if (c.shape != Shape::kSeamGrid) continue;
        // The seam's column is all there, and no triangle reaches across it.
        const float mid = float(c.size / 2);
        std::set<float> column;
        for (const auto& t : tris) {
            bool left = false, right = false;
            for (const P& p : t) {
                left = left || p[0] < mid, right = right || p[0] > mid;
                if (p[0] == mid) column.insert(p[1]);
            }
            EXPECT_FALSE(left && right) << "across the seam";
        }
        EXPECT_EQ(column.size(), size_t(c.size + 1));
    }
}

TEST_F(ReduceMeshTest, RangesKeepTheirTriangles) {
    // A grid drawn by two ranges, its left half and then its right half.
    const int n = 10;
    const Triangles grid = Grid(n);
    Triangles ordered;
    for (int right = 0; right < 2; ++right)
        for (size_t t = 0; t < grid.size(); t += 3) {
            const float x = (grid[t].x + grid[t + 1].x + grid[t + 2].x) / 3;
            if ((x > n / 2) == bool(right)) ordered.insert(ordered.end(), &grid[t], &grid[t] + 3);
        }
    Bank(1, ordered);
    objects::MeshRecord& m = *objects::S().meshes.Find(1);
    const uint32_t half = m.drawPrimitiveCount / 2;
    m.drawnByRanges = true;
    m.ranges.resize(2);
    m.ranges[0].start = 0, m.ranges[0].primitiveCount = half, m.ranges[0].indexCount = half * 3;
    m.ranges[1].start = half * 3, m.ranges[1].primitiveCount = half;
    m.ranges[1].indexCount = half * 3;
    ReduceMesh(1, 10);
    const auto tris = TrianglesOf(m);
    // Still one after the other, covering the list, each on its own side of the middle.
    ASSERT_EQ(m.ranges[0].start, 0u);
    ASSERT_EQ(m.ranges[1].start, m.ranges[0].primitiveCount * 3);
    ASSERT_EQ(m.ranges[0].primitiveCount + m.ranges[1].primitiveCount, tris.size());
    EXPECT_LT(tris.size(), 40u);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(m.ranges[size_t(r)].indexCount, m.ranges[size_t(r)].primitiveCount * 3);
        for (uint32_t t = m.ranges[size_t(r)].start / 3;
             t < m.ranges[size_t(r)].start / 3 + m.ranges[size_t(r)].primitiveCount; ++t)
            for (const P& p : tris[t])
                EXPECT_TRUE(r == 0 ? p[0] <= n / 2 : p[0] >= n / 2) << "range " << r;
    }
}

TEST_F(ReduceMeshTest, WholeOrNothing) {
    // 100 percent and more leave the mesh as it was, bytes, counts and all.
    Bank(1, CubeSphere(4));
    const objects::MeshRecord& m = *objects::S().meshes.Find(1);
    const std::vector<uint8_t> before = m.vertices;
    for (int percent : {100, 150}) {
        ReduceMesh(1, percent);
        EXPECT_EQ(m.vertices, before) << percent;
        EXPECT_TRUE(m.indices.empty()) << percent;
    }
    // Below 1 is 1.
    Bank(2, CubeSphere(4));
    ReduceMesh(1, 1);
    ReduceMesh(2, -5);
    EXPECT_EQ(objects::S().meshes.Find(2)->vertices, m.vertices);
    EXPECT_EQ(objects::S().meshes.Find(2)->indices, m.indices);
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(ReduceMeshTest, Refusals) {
    MakeTriangleMesh(1);
    struct Bad {
        int mesh, code;
    };
    for (const Bad& b : {Bad{0, 7001}, Bad{-1, 7001}, Bad{22000001, 7001}, Bad{5, 7003}}) {
        gErrorCell = 0;
        ReduceMesh(b.mesh, 50);
        EXPECT_EQ(gErrorCell, b.code) << b.mesh;
    }
    // A lone triangle cannot lose anything; a mesh of points has no triangles to lose.
    gErrorCell = 0;
    ReduceMesh(1, 1);
    EXPECT_EQ(objects::S().meshes.Find(1)->drawPrimitiveCount, 1u);
    objects::MeshRecord& m = *objects::S().meshes.Find(1);
    m.primitiveType = render::kPointList;
    const std::vector<uint8_t> before = m.vertices;
    ReduceMesh(1, 1);
    EXPECT_EQ(m.vertices, before);
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(ReduceMeshTest, FandiskStaysNearItsSurface) {
    const OffMesh off = ReadOff(CgalMesh("fandisk.off"));
    if (off.positions.empty()) GTEST_SKIP() << "no fandisk (scripts/install-deps)";
    std::vector<float> corners;
    for (uint32_t v : off.triangles)
        corners.insert(corners.end(), &off.positions[3 * v], &off.positions[3 * v] + 3);
    ASSERT_TRUE(objects::MeshFromTriangles(1, 0x002, reinterpret_cast<uint8_t*>(corners.data()),
                                           corners.size() * 4));
    ReduceMesh(1, 25);
    ASSERT_EQ(gErrorCell, 0);
    const objects::MeshRecord& m = *objects::S().meshes.Find(1);
    const size_t kept = m.indices.size() / 3, target = (12946 * 25 + 50) / 100;
    EXPECT_GE(kept, target - 1);
    EXPECT_LE(kept, target);
    Surface before{off.positions, off.triangles}, after;
    for (uint32_t v = 0; v < m.vertexCount; ++v)
        for (uint32_t k = 0; k < 3; ++k) after.positions.push_back(objects::ReadFloat(m, v, k));
    after.triangles.assign(m.indices.begin(), m.indices.end());
    EXPECT_TRUE(Closed(TrianglesOf(m)));
    // The fandisk is about 4.8 units across and mostly flat or gently curved: the reduced
    // surface stays within a hair of it (1e-5 on average as built).
    const SurfaceDistance d = MeasureSurfaceDistance(before, after);
    EXPECT_LT(d.mean, 1e-4);
    EXPECT_LT(d.largest, 2e-3);
}

}  // namespace
}  // namespace nk::testing
