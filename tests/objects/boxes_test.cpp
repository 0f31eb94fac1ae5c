// ConvertMeshToBoxes: a box stays one box, a ring facing z keeps its hole, the index limit,
// and CGAL's fandisk and knot carved at several grid sizes.
#include <array>
#include <cstring>
#include <vector>

#include "engine/nerik.h"
#include "engine/objects/boxes.h"
#include "engine/objects/mesh.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/objects/support/fixture.h"
#include "tests/support/off_mesh.h"

namespace nk::testing {
namespace {

using objects::BoxGrid;
using objects::CellBox;

// Triangles as packed vertices of format 0x112 (normals and texture left 0).
struct Soup {
    std::vector<float> floats;
    void Triangle(math::Vec3 a, math::Vec3 b, math::Vec3 c) {
        for (math::Vec3 p : {a, b, c}) floats.insert(floats.end(), {p.x, p.y, p.z, 0, 0, 0, 0, 0});
    }
    // An axis-aligned rectangle at z from (x0, y0) to (x1, y1).
    void QuadZ(float x0, float y0, float x1, float y1, float z) {
        Triangle({x0, y0, z}, {x0, y1, z}, {x1, y1, z});
        Triangle({x0, y0, z}, {x1, y1, z}, {x1, y0, z});
    }
    bool Into(int mesh) const {
        return objects::MeshFromTriangles(mesh, 0x112,
                                          reinterpret_cast<const uint8_t*>(floats.data()),
                                          floats.size() * sizeof(float));
    }
};

const objects::MeshRecord& Bank(int mesh) { return *objects::S().meshes.Find(mesh); }

// Which cells the boxes cover; no cell twice.
struct Cover {
    std::array<int, 3> n;
    std::vector<int> cells;
    explicit Cover(const BoxGrid& g) : n(g.cells), cells(size_t(n[0]) * n[1] * n[2], 0) {
        for (const CellBox& b : g.boxes)
            for (int k = b.lo[2]; k <= b.hi[2]; ++k)
                for (int j = b.lo[1]; j <= b.hi[1]; ++j)
                    for (int i = b.lo[0]; i <= b.hi[0]; ++i) ++At(i, j, k);
    }
    int& At(int i, int j, int k) { return cells[(size_t(k) * n[1] + j) * n[0] + i]; }
};

// Boxes inside the grid, never overlapping, each side exposed exactly when it is on the
// border or some cell beside it is covered by no box.
void ExpectConsistent(const BoxGrid& g) {
    Cover cover(g);
    for (int c : cover.cells) ASSERT_LE(c, 1);
    for (const CellBox& b : g.boxes) {
        for (size_t a = 0; a < 3; ++a) {
            ASSERT_GE(b.lo[a], 0);
            ASSERT_LE(b.lo[a], b.hi[a]);
            ASSERT_LT(b.hi[a], g.cells[a]);
        }
        for (int side = 0; side < 6; ++side) {
            const size_t axis = size_t(side / 2);
            const int next = side % 2 ? b.hi[axis] + 1 : b.lo[axis] - 1;
            bool open = next < 0 || next >= g.cells[axis];
            if (!open) {
                std::array<int, 3> lo = b.lo, hi = b.hi;
                lo[axis] = hi[axis] = next;
                for (int k = lo[2]; k <= hi[2]; ++k)
                    for (int j = lo[1]; j <= hi[1]; ++j)
                        for (int i = lo[0]; i <= hi[0]; ++i) open = open || !cover.At(i, j, k);
            }
            EXPECT_EQ(b.exposed[size_t(side)], open) << "side " << side;
        }
    }
}

using Boxes = ObjectTest;

TEST_F(Boxes, OneBoxStaysOneBox) {
    MakeObjectCube(1, 10);
    MakeMeshFromObject(1, 1);
    const std::vector<uint8_t> before = Bank(1).vertices;
    ConvertMeshToBoxes(1, 0, 0, 51, 1, 3);  // above 50: untouched
    EXPECT_EQ(Bank(1).vertices, before);
    BoxGrid g;
    ASSERT_TRUE(objects::CarveIntoBoxes(Bank(1), 3, 1, 3, g));
    ASSERT_EQ(g.boxes.size(), 1u);
    EXPECT_EQ(g.boxes[0].lo, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(g.boxes[0].hi, (std::array<int, 3>{2, 0, 2}));
    ConvertMeshToBoxes(1, 0, 0, 3, 1, 3);
    ASSERT_EQ(gErrorCell, 0);
    const objects::MeshRecord& m = Bank(1);
    EXPECT_EQ(m.vertexCount, 24u);
    EXPECT_EQ(m.indexCount, 36u);
    EXPECT_EQ(m.drawPrimitiveCount, 12u);
    EXPECT_EQ(m.boundsMin.x, -5.0f);
    EXPECT_EQ(m.boundsMax.y, 5.0f);
    // Too few cells are raised to 3, 1, 3.
    ConvertMeshToBoxes(1, 0, 0, 0, -5, 1);
    EXPECT_EQ(Bank(1).vertexCount, 24u);
}

TEST_F(Boxes, Codes) {
    ConvertMeshToBoxes(0, 0, 0, 3, 3, 3);
    EXPECT_EQ(gErrorCell, 7001);
    gErrorCell = 0;
    ConvertMeshToBoxes(9, 0, 0, 3, 3, 3);
    EXPECT_EQ(gErrorCell, 7003);
}

// Carving runs along z only: the hole of a ring facing z stays empty.
TEST_F(Boxes, RingFacingZKeepsItsHole) {
    Soup ring;
    for (float z : {-3.0f, 3.0f}) {
        ring.QuadZ(-3, 1, 3, 3, z);
        ring.QuadZ(-3, -3, 3, -1, z);
        ring.QuadZ(-3, -1, -1, 1, z);
        ring.QuadZ(1, -1, 3, 1, z);
    }
    ASSERT_TRUE(ring.Into(1));
    BoxGrid g;
    ASSERT_TRUE(objects::CarveIntoBoxes(Bank(1), 3, 3, 3, g));
    ExpectConsistent(g);
    Cover cover(g);
    int covered = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(cover.At(i, j, k), i == 1 && j == 1 ? 0 : 1) << i << j << k;
                covered += cover.At(i, j, k);
            }
    EXPECT_EQ(covered, 24);
    ConvertMeshToBoxes(1, 0, 0, 3, 3, 3);
    EXPECT_EQ(Bank(1).boundsMin.x, -3.0f);
    EXPECT_EQ(Bank(1).boundsMax.z, 3.0f);
}

// A 50 x 50 checkerboard of columns, one cell from z = 0 to 49 and the next from 1 to 50: no
// two columns merge and every box has all six sides exposed, more than 65,535 indices.
TEST_F(Boxes, TooManyIndicesLeaveTheMesh) {
    Soup field;
    for (int j = 0; j < 50; ++j)
        for (int i = 0; i < 50; ++i) {
            const float from = float((i + j) % 2);
            field.QuadZ(float(i), float(j), float(i + 1), float(j + 1), from);
            field.QuadZ(float(i), float(j), float(i + 1), float(j + 1), from + 49);
        }
    ASSERT_TRUE(field.Into(1));
    BoxGrid g;
    ASSERT_TRUE(objects::CarveIntoBoxes(Bank(1), 50, 50, 50, g));
    size_t sides = 0;
    for (const CellBox& b : g.boxes)
        for (bool e : b.exposed) sides += e;
    EXPECT_EQ(g.boxes.size(), 2500u);
    ASSERT_EQ(sides, 2500u * 6);
    const std::vector<uint8_t> before = Bank(1).vertices;
    const uint32_t indices = Bank(1).indexCount;
    ConvertMeshToBoxes(1, 0, 0, 50, 50, 50);
    EXPECT_EQ(Bank(1).vertices, before);
    EXPECT_EQ(Bank(1).indexCount, indices);
    // Coarser, the same field fits.
    ConvertMeshToBoxes(1, 0, 0, 10, 10, 10);
    EXPECT_LE(Bank(1).indexCount, 65535u);
    EXPECT_GT(Bank(1).indexCount, 0u);
}

// Scaled by 100: cells are never smaller than 1, and these meshes are about 1 across.
class RealBoxes : public Boxes {
  protected:
    static bool Load(int mesh, const char* name) {
        OffMesh off = ReadOff(CgalMesh(name));
        if (off.positions.empty()) return false;
        Soup soup;
        for (size_t t = 0; t + 2 < off.triangles.size(); t += 3) {
            auto p = [&](size_t k) {
                const float* f = &off.positions[3 * off.triangles[t + k]];
                return math::Vec3{f[0] * 100, f[1] * 100, f[2] * 100};
            };
            soup.Triangle(p(0), p(1), p(2));
        }
        return soup.Into(mesh);
    }
};

TEST_F(RealBoxes, FandiskAndKnot) {
    for (const char* name : {"fandisk.off", "knot2.off"}) {
        SCOPED_TRACE(name);
        if (!Load(1, name)) GTEST_SKIP() << "no " << name << " (scripts/install-deps)";
        const math::Vec3 lo = Bank(1).boundsMin, hi = Bank(1).boundsMax;
        for (int n : {3, 8, 20}) {
            BoxGrid g;
            ASSERT_TRUE(objects::CarveIntoBoxes(Bank(1), n, n, n, g));
            EXPECT_FALSE(g.boxes.empty());
            ExpectConsistent(g);
        }
        ConvertMeshToBoxes(1, 0, 0, 20, 20, 20);
        const objects::MeshRecord& m = Bank(1);
        ASSERT_GT(m.vertexCount, 0u);
        // Every box inside the mesh's bounds.
        const float slack = 1e-3f;
        EXPECT_GE(m.boundsMin.x, lo.x - slack);
        EXPECT_GE(m.boundsMin.y, lo.y - slack);
        EXPECT_GE(m.boundsMin.z, lo.z - slack);
        EXPECT_LE(m.boundsMax.x, hi.x + slack);
        EXPECT_LE(m.boundsMax.y, hi.y + slack);
        EXPECT_LE(m.boundsMax.z, hi.z + slack);
        EXPECT_EQ(m.drawPrimitiveCount * 3, m.indexCount);
    }
}

// A limb copy of CGAL's knot carries the object's scale and turn but not its place.
TEST_F(RealBoxes, KnotFromLimb) {
    if (!Load(1, "knot2.off")) GTEST_SKIP() << "no knot2.off (scripts/install-deps)";
    MakeObject(1, 1, 0);
    ScaleObject(1, 200, 200, 200);
    RotateObject(1, 0, 90, 0);
    PositionObject(1, 500, 0, 0);
    MakeObjectFromLimb(2, 1, 0);
    ASSERT_EQ(gErrorCell, 0);
    const objects::MeshRecord& from = *objects::S().objects.Find(1)->meshes[0];
    const objects::MeshRecord& to = *objects::S().objects.Find(2)->meshes[0];
    ASSERT_EQ(to.vertexCount, from.vertexCount);
    const math::Matrix turn = math::Scaling(2, 2, 2) * math::RotationY(90 * math::kDegToRad);
    for (uint32_t i = 0; i < to.vertexCount; i += 97) {
        const math::Vec3 want =
            math::TransformCoord({objects::ReadFloat(from, i, 0), objects::ReadFloat(from, i, 1),
                                  objects::ReadFloat(from, i, 2)},
                                 turn);
        EXPECT_NEAR(objects::ReadFloat(to, i, 0), want.x, 1e-3);
        EXPECT_NEAR(objects::ReadFloat(to, i, 1), want.y, 1e-3);
        EXPECT_NEAR(objects::ReadFloat(to, i, 2), want.z, 1e-3);
    }
    EXPECT_NEAR(to.radius, from.radius * 2, 1e-2);
}

}  // namespace
}  // namespace nk::testing
