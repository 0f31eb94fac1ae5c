// The built-in primitives vertex for vertex against the tables printed by
// tests/data/objects/primitive_tables.py, the frame each gets, the automatic camera's place
// and the codes of the making commands.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nerik.h"
#include "engine/objects/mesh.h"
#include "engine/objects/records.h"
#include "engine/objects/state.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {
namespace {

using Row = std::vector<float>;  // x, y, z, nx, ny, nz, u, v

// Reads a CSV from NERIK_TEST_DATA/objects, drops the header line and parses each comma-separated
// cell with std::stof, which throws on a cell that is not a number; a missing file gives an empty
// table, which then fails the vertex-count check in ExpectRowsMatch.
std::vector<Row> ReadTable(const std::string& name) {
    std::ifstream in(std::string(NERIK_TEST_DATA) + "/objects/" + name);
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        Row row;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) row.push_back(std::stof(cell));
        rows.push_back(row);
    }
    return rows;
}

const objects::MeshRecord& MeshOf(int object) {
    return *objects::S().objects.Find(object)->meshes.at(0);
}

// Gives one vertex in the tables' column order: position from float words 0 to 2, then the normal
// and the first texture pair at the offsets ComputeVertexLayout finds for this mesh's format, so
// formats that place other data between them still read the same way.
Row ReadRow(const objects::MeshRecord& m, uint32_t i) {
    objects::VertexLayout l;
    objects::ComputeVertexLayout(m, l);
    auto f = [&](uint32_t w) { return objects::ReadFloat(m, i, w); };
    return {f(0),
            f(1),
            f(2),
            f(l.normal),
            f(l.normal + 1),
            f(l.normal + 2),
            f(l.texture[0]),
            f(l.texture[0] + 1)};
}

// The tolerance grows with the value above magnitude 1: for a table entry of 50 the allowed error
// is 2e-5 times 50, that is 1e-3, while for 0.3 it stays 2e-5; ASSERT stops at the first mismatch
// instead of flooding the log.
void ExpectRowsMatch(const objects::MeshRecord& m, const std::vector<Row>& table) {
    ASSERT_EQ(m.vertexCount, table.size());
    for (uint32_t i = 0; i < m.vertexCount; ++i) {
        Row got = ReadRow(m, i);
        for (size_t c = 0; c < 8; ++c)
            ASSERT_NEAR(got[c], table[i][c], 2e-5f * std::fmax(1.0f, std::fabs(table[i][c])))
                << "vertex " << i << " column " << c;
    }
}

class Primitives : public EngineTest {
  protected:
    // Clears objects 1 to 100 and switches on the automatic camera, so each making command also
    // moves camera 0; the error cell is zeroed so checks see only this test's codes.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        AutoCamOn();
        gErrorCell = 0;
    }
};

struct PrimitiveCase {
    const char* what;
    void (*make)();
    const char* table;  // fixture, or null
    const char* frame;
    uint32_t format, vertices, indices, type, drawVertices, primitives;
    float cameraSize;  // handed to the automatic camera
    int response;      // collision response after making
    bool culled, turned;
};

// Counts can be traced from the sizes: sphere 100 has 13 by 13 = 169 vertices, 2 times 12 times 13
// = 312 strip indices and 312 - 2 = 310 triangles; sphere 10 with 2 by 3 gives 3 times 4 = 12
// vertices, 16 indices and 14 triangles; the cylinder strip of 62 vertices gives 60.
const PrimitiveCase kCases[] = {
    {"sphere 100", [] { MakeObjectSphere(1, 100); }, "sphere_100_12x12.csv", "sphere", 0x112, 169,
     312, render::kTriangleStrip, 169, 310, 50, 1, true, false},
    {"sphere 10, 2 x 3", [] { MakeObjectSphere(1, 10, 2, 3); }, "sphere_10_2x3.csv", "sphere",
     0x112, 12, 16, render::kTriangleStrip, 12, 14, 5, 1, true, false},
    {"box 10 20 30", [] { MakeObjectBox(1, 10, 20, 30); }, nullptr, "box", 0x112, 24, 36,
     render::kTriangleList, 24, 12, 7.5f, 2, true, false},
    {"cube 10", [] { MakeObjectCube(1, 10); }, nullptr, "box", 0x112, 24, 36, render::kTriangleList,
     24, 12, 5, 2, true, false},
    {"pyramid 10", [] { MakeObjectPyramid(1, 10); }, "pyramid_10.csv", "pyramid", 0x152, 24, 36,
     render::kTriangleList, 24, 12, 5, 2, true, false},
    {"cylinder 10", [] { MakeObjectCylinder(1, 10); }, "cylinder_10.csv", "cylinder", 0x112, 62, 0,
     render::kTriangleStrip, 62, 60, 10, 2, true, false},
    {"cone 10", [] { MakeObjectCone(1, 10); }, "cone_10.csv", "cone", 0x112, 23, 33,
     render::kTriangleList, 23, 11, 10, 1, true, false},
    {"plane 20 10", [] { MakeObjectPlane(1, 20.0f, 10.0f); }, nullptr, "plane", 0x112, 6, 0,
     render::kTriangleList, 6, 2, 7.5f, 2, false, true},
    {"plane 8", [] { MakeObjectPlane(1, 8); }, nullptr, "plane", 0x112, 6, 0, render::kTriangleList,
     6, 2, 4, 2, false, true},
    {"triangle", [] { MakeObjectTriangle(1, -2, 0, 0, 2, 0, 0, 0, 3, 0); }, nullptr, "triangle",
     0x112, 3, 0, render::kTriangleList, 3, 1, 4, 2, false, false},
};

// Each case resets camera 0 to the origin first, so the camera checks below measure only where the
// making command moved it.
TEST_F(Primitives, EachAsBuilt) {
    for (const PrimitiveCase& c : kCases) {
        SCOPED_TRACE(c.what);
        DeleteObject(1);
        PositionCamera(0, 0, 0);
        c.make();
        ASSERT_EQ(gErrorCell, 0);
        const objects::ObjectRecord& o = *objects::S().objects.Find(1);
        ASSERT_EQ(o.frames.size(), 1u);
        EXPECT_EQ(o.root->name, c.frame);
        const objects::MeshRecord& m = MeshOf(1);
        EXPECT_EQ(m.format, c.format);
        EXPECT_EQ(m.vertexCount, c.vertices);
        EXPECT_EQ(m.indexCount, c.indices);
        EXPECT_EQ(m.primitiveType, c.type);
        EXPECT_EQ(m.drawVertexCount, c.drawVertices);
        EXPECT_EQ(m.drawPrimitiveCount, c.primitives);
        EXPECT_EQ(m.culling, c.culled);
        // Only the planes are made turned 180 degrees about y; every other primitive keeps angle
        // 0.
        EXPECT_EQ(ObjectAngleY(1), c.turned ? 180.0f : 0.0f);
        EXPECT_EQ(o.collisionResponse, c.response);
        EXPECT_TRUE(o.drawable);
        // Untextured: stage 0 selects the diffuse colour.
        ASSERT_EQ(m.textures.size(), 1u);
        EXPECT_EQ(m.textures[0].colourOp, render::kTopSelectArg1);
        EXPECT_EQ(m.textures[0].colourArg1, render::kTaDiffuse);
        // The camera goes half the size above the object's centre and three sizes before it.
        EXPECT_NEAR(CameraPositionX(0), o.centre.x, 1e-4);
        EXPECT_NEAR(CameraPositionY(0), o.centre.y + c.cameraSize / 2, 1e-4);
        EXPECT_NEAR(CameraPositionZ(0), o.centre.z - 3 * c.cameraSize, 1e-4);
        if (c.table) ExpectRowsMatch(m, ReadTable(c.table));
    }
}

TEST_F(Primitives, AutomaticCameraPlace) {
    MakeObjectBox(1, 10, 20, 30);
    EXPECT_EQ(CameraPositionX(0), 0.0f);
    EXPECT_EQ(CameraPositionY(0), 3.75f);
    EXPECT_EQ(CameraPositionZ(0), -22.5f);
}

// Size 100 is the diameter: the radius is 50, and vertex 0 is the top pole with normal up and
// texture (1, 0); vertex 168 is the last of the 13 by 13 grid.
TEST_F(Primitives, SphereStripAndPoles) {
    MakeObjectSphere(1, 100);
    const objects::MeshRecord& m = MeshOf(1);
    EXPECT_NEAR(m.radius, 50.0f, 1e-4);
    EXPECT_EQ(ReadRow(m, 0), (Row{0, 50, 0, 0, 1, 0, 1, 0}));
    EXPECT_NEAR(ReadRow(m, 168)[1], -50.0f, 1e-4);  // ring 12, the bottom pole
    // Two indices a vertex of each ring but the last, running on from ring to ring.
    for (uint32_t i = 0; i < 12; ++i)
        for (uint32_t j = 0; j <= 12; ++j) {
            // For ring i and column j the pair sits at 2 (13 i + j); for i = 1, j = 2 that gives
            // indices[30] = 15 and indices[31] = 28, the same column one ring down.
            ASSERT_EQ(m.indices[2 * (i * 13 + j)], i * 13 + j);
            ASSERT_EQ(m.indices[2 * (i * 13 + j) + 1], (i + 1) * 13 + j);
        }
}

TEST_F(Primitives, BoxFacesAndCorners) {
    // Size 10 puts every corner at plus or minus 5 on each axis.
    MakeObjectCube(1, 10);
    const objects::MeshRecord& m = MeshOf(1);
    EXPECT_EQ(m.boundsMin.x, -5.0f);
    EXPECT_EQ(m.boundsMax.z, 5.0f);
    // Face 0 faces -z, its first corner the top left with (0, 0).
    EXPECT_EQ(ReadRow(m, 0), (Row{-5, 5, -5, 0, 0, -1, 0, 0}));
    EXPECT_EQ(ReadRow(m, 2), (Row{5, -5, -5, 0, 0, -1, 1, 1}));
    const math::Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0},
                                   {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (uint32_t f = 0; f < 6; ++f) {
        for (uint32_t k = 0; k < 4; ++k) {
            Row r = ReadRow(m, 4 * f + k);
            EXPECT_EQ(r[3], normals[f].x);
            EXPECT_EQ(r[4], normals[f].y);
            EXPECT_EQ(r[5], normals[f].z);
            // Every corner lies on its face's side.
            EXPECT_EQ(r[0] * normals[f].x + r[1] * normals[f].y + r[2] * normals[f].z, 5.0f);
        }
        // Each face is two triangles over its own four corners; for face 1 that is 4, 5, 6 then 6,
        // 7, 4.
        const uint16_t expected[6] = {uint16_t(4 * f),     uint16_t(4 * f + 1), uint16_t(4 * f + 2),
                                      uint16_t(4 * f + 2), uint16_t(4 * f + 3), uint16_t(4 * f)};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(m.indices[6 * f + k], expected[k]);
    }
    // Bounds are half of each size: height 20 reaches y = 10 and depth 30 reaches z = -15.
    MakeObjectBox(2, 10, 20, 30);
    EXPECT_EQ(MeshOf(2).boundsMax.y, 10.0f);
    EXPECT_EQ(MeshOf(2).boundsMin.z, -15.0f);
}

TEST_F(Primitives, PyramidApexFaces) {
    MakeObjectPyramid(1, 10);
    const objects::MeshRecord& m = MeshOf(1);
    // Counts how many of face f's four corners sit on the apex point (0, 5, 0).
    auto apexes = [&](uint32_t f) {
        int n = 0;
        for (uint32_t k = 0; k < 4; ++k) {
            Row r = ReadRow(m, 4 * f + k);
            n += r[0] == 0 && r[1] == 5 && r[2] == 0;
        }
        return n;
    };
    const int expected[6] = {2, 2, 4, 0, 2, 2};  // face 2 collapses, face 3 is the base
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(apexes(f), expected[f]) << "face " << f;
    EXPECT_EQ(objects::ReadWord(m, 5, 6), 0xFFFFFFFFu);  // white diffuse
}

TEST_F(Primitives, CylinderSeamAndCone) {
    MakeObjectCylinder(1, 10);
    const objects::MeshRecord& m = MeshOf(1);
    EXPECT_EQ(m.boundsMax.y, 5.0f);
    EXPECT_EQ(m.boundsMin.y, -5.0f);
    // The strip closes on itself: vertices 60 and 61 repeat the positions of 0 and 1, with u = 0
    // where the first pair has 1.
    for (uint32_t k : {0u, 1u}) {
        Row first = ReadRow(m, k), last = ReadRow(m, 60 + k);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(first[size_t(c)], last[size_t(c)], 1e-5);
        EXPECT_EQ(first[6], 1.0f);
        EXPECT_NEAR(last[6], 0.0f, 1e-6);
    }
    MakeObjectCone(2, 10);
    const objects::MeshRecord& cone = MeshOf(2);
    EXPECT_EQ(ReadRow(cone, 0)[1], 5.0f);  // the apex
    for (uint32_t k = 0; k <= 11; ++k) {
        // Base points are the odd vertices 1 to 21, then vertex 22 closes the ring, so k = 11
        // reads 22.
        Row base = ReadRow(cone, k < 11 ? 2 * k + 1 : 22);
        EXPECT_EQ(base[1], -5.0f);
        EXPECT_NEAR(std::hypot(base[0], base[2]), 5.0f, 1e-5);
    }
    EXPECT_EQ(cone.indices[30], 20u);
    EXPECT_EQ(cone.indices[31], 21u);
    EXPECT_EQ(cone.indices[32], 22u);  // the closing base point
}

TEST_F(Primitives, PlaneCornersTurned) {
    MakeObjectPlane(1, 20.0f, 10.0f);
    const objects::MeshRecord& m = MeshOf(1);
    // u runs from 1 at x = -10 to 0 at x = 10, with v from 0 at the top to 1 at the bottom.
    const Row corners[6] = {{-10, 5, 0, 0, 0, 1, 1, 0},  {10, 5, 0, 0, 0, 1, 0, 0},
                            {-10, -5, 0, 0, 0, 1, 1, 1}, {10, 5, 0, 0, 0, 1, 0, 0},
                            {10, -5, 0, 0, 0, 1, 0, 1},  {-10, -5, 0, 0, 0, 1, 1, 1}};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(ReadRow(m, i), corners[i]);
    // Turned about y, the face looks towards -z, the way the camera looks at it.
    const objects::ObjectRecord& o = *objects::S().objects.Find(1);
    math::Vec3 facing = math::TransformNormal({0, 0, 1}, o.world);
    EXPECT_NEAR(facing.z, -1.0f, 1e-6);
    MakeObjectTriangle(2, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The third corner keeps its given position, takes normal -z and texture (1, 1), and the
    // triangle is not culled.
    EXPECT_EQ(ReadRow(MeshOf(2), 2), (Row{7, 8, 9, 0, 0, -1, 1, 1}));
    EXPECT_FALSE(MeshOf(2).culling);
}

// Sizes that once gave NaN normals or divided by zero.
TEST_F(Primitives, DegenerateSizesStayFinite) {
    // A ring and segment count of 0 and -4 are accepted without an error code.
    MakeObjectCylinder(1, 0);
    MakeObjectCone(2, 0);
    MakeObjectSphere(3, 10, 0, -4);
    ASSERT_EQ(gErrorCell, 0);
    for (int n = 1; n <= 3; ++n) {
        const objects::MeshRecord& m = MeshOf(n);
        for (uint32_t i = 0; i < m.vertexCount; ++i)
            for (float f : ReadRow(m, i)) ASSERT_TRUE(std::isfinite(f)) << n << " vertex " << i;
    }
    // Of size 0 the normals take the unit ring direction: the cylinder's are those of
    // every other size, the cone's rise by the same constant.
    MakeObjectCylinder(5, 3);
    for (uint32_t i : {0u, 7u, 22u, 61u})
        for (size_t c = 3; c < 6; ++c)
            EXPECT_NEAR(ReadRow(MeshOf(1), i)[c], ReadRow(MeshOf(5), i)[c], 1e-6);
    // The expected y of each cone normal is this constant over the length of (1, constant), since
    // at size 0 the ring part of the normal has length 1.
    const float slope = 0.2951672f;
    for (uint32_t i = 0; i < 23; ++i)
        EXPECT_NEAR(ReadRow(MeshOf(2), i)[4], slope / std::sqrt(1 + slope * slope), 1e-6);
    // A sphere of fewer than one ring or segment is one of each.
    EXPECT_EQ(MeshOf(3).vertexCount, 4u);
    EXPECT_EQ(MeshOf(3).drawPrimitiveCount, 2u);
}

TEST_F(Primitives, Codes) {
    struct Case {
        const char* what;
        void (*run)();
        int code;
    };
    // Cube 5 exists first so the cases can hit a used number; the cell is reset after it and
    // before every case, so each code comes from that call alone.
    MakeObjectCube(5, 1);
    gErrorCell = 0;
    const Case cases[] = {
        {"number 0", [] { MakeObjectCube(0, 1); }, 7006},
        {"number in use", [] { MakeObjectSphere(5, 1); }, 7007},
        {"plane in use", [] { MakeObjectPlane(5, 2); }, 7007},
        {"too many sphere indices", [] { MakeObjectSphere(6, 1, 200, 200); }, 7029},
        {"limb into a used number", [] { MakeObjectFromLimb(5, 5, 0); }, 7007},
        {"limb of a missing object", [] { MakeObjectFromLimb(7, 9, 0); }, 7008},
        {"limb above the range", [] { MakeObjectFromLimb(7, 5, 22000001); }, 7021},
        {"missing limb", [] { MakeObjectFromLimb(7, 5, 1); }, 7023},
        {"format with 65,536 indices", [] { MakeObjectFromFormat(5, 0x112, 3, 65536); }, 7002},
    };
    for (const Case& c : cases) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
    }
    // The failed sphere keeps its empty mesh, not set up.
    const objects::ObjectRecord* sphere = objects::S().objects.Find(6);
    ASSERT_NE(sphere, nullptr);
    EXPECT_FALSE(sphere->drawable);
    EXPECT_EQ(sphere->root->name, "sphere");
    EXPECT_EQ(sphere->root->mesh->vertexCount, 0u);
    EXPECT_EQ(ObjectExist(7), 0);  // nothing made by the failed limb copies
}

TEST_F(Primitives, UsedNumberChangesNothing) {
    MakeObjectCube(1, 10);
    PositionObject(1, 1, 2, 3);
    const objects::MeshRecord* before = &MeshOf(1);
    gErrorCell = 0;
    // Making into a used number must leave the old mesh in place, with the same address, vertex
    // count and position.
    MakeObjectCone(1, 4);
    EXPECT_EQ(gErrorCell, 7007);
    EXPECT_EQ(&MeshOf(1), before);
    EXPECT_EQ(MeshOf(1).vertexCount, 24u);
    EXPECT_EQ(ObjectPositionY(1), 2.0f);
}

TEST_F(Primitives, FromLimbCarriesOffsetScaleAndRotationNotPosition) {
    MakeObjectCube(1, 2);
    MakeObjectFromFormat(2, 0x112, 3, 0);  // an object whose only frame has a mesh
    MakeObjectCube(3, 2);
    ScaleObject(3, 200, 100, 100);
    YRotateObject(3, 90);
    PositionObject(3, 100, 0, 0);
    gErrorCell = 0;
    // The source object is scaled 200 along x, turned 90 about y and moved 100 along x; the copy
    // of limb 0 keeps the first two in its vertices but not the move.
    MakeObjectFromLimb(4, 3, 0);
    ASSERT_EQ(gErrorCell, 0);
    const objects::ObjectRecord& o = *objects::S().objects.Find(4);
    EXPECT_EQ(o.root->name, "limbmesh");
    const objects::MeshRecord& m = MeshOf(4);
    // Scaled 2 along x, then turned a quarter about y: x extent goes to z.
    EXPECT_NEAR(m.boundsMax.z, 2.0f, 1e-5);
    EXPECT_NEAR(m.boundsMax.x, 1.0f, 1e-5);
    EXPECT_NEAR(m.centre.x, 0.0f, 1e-5);  // the position is not carried
    EXPECT_EQ(m.drawPrimitiveCount, 12u);
    // An instance as source gives its object's mesh.
    InstanceObject(5, 1);
    // Object 5 is an instance of the cube, and copying its limb 0 yields the cube's 24 vertices.
    MakeObjectFromLimb(6, 5, 0);
    ASSERT_EQ(gErrorCell, 0);
    EXPECT_EQ(MeshOf(6).vertexCount, 24u);
}

TEST_F(Primitives, FromLimbWithoutMeshes) {
    MakeObjectCube(1, 2);
    objects::ObjectRecord& o = *objects::S().objects.Find(1);
    o.root->mesh.reset();
    // The root's mesh is dropped and the lists rebuilt, so limb 0 has no mesh; copying it then
    // fails with the missing-limb code and makes no object 2.
    objects::RebuildLists(o);
    gErrorCell = 0;
    MakeObjectFromLimb(2, 1, 0);
    EXPECT_EQ(gErrorCell, 7023);
    EXPECT_EQ(ObjectExist(2), 0);
}

}  // namespace
}  // namespace nk::testing
