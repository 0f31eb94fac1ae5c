// The mesh helpers: vertex layouts of formats, storage, the vertex writer, the transforming
// copy and bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/mesh.h"
#include "engine/platform/math/math.h"

namespace nk::objects {
namespace {

TEST(VertexLayoutTest, FromFormats) {
    struct Case {
        uint32_t format;
        bool valid;
        uint32_t words, normal, diffuse, specular, texture0, textureSize0;
    };
    const Case cases[] = {
        {0x002, true, 3, 0, 0, 0, 0, 0},           // position only
        {0x112, true, 8, 3, 0, 0, 6, 2},           // position, normal, one set
        {0x152, true, 9, 3, 6, 0, 7, 2},           // and diffuse
        {0x144, true, 7, 0, 4, 0, 5, 2},           // transformed position, diffuse, one set
        {0x1F2, true, 11, 3, 7, 8, 9, 2},          // normal, point size, diffuse, specular
        {0x10112, true, 9, 3, 0, 0, 6, 3},         // set 0 of three floats
        {0x30112, true, 7, 3, 0, 0, 6, 1},         // set 0 of one float
        {0x016, true, 7, 4, 0, 0, 0, 0},           // one blend weight before the normal
        {0x4002, true, 4, 0, 0, 0, 0, 0},          // a four-float position
        {0x000, false, 0, 0, 0, 0, 0, 0},          // nothing at all
        {0x900 | 0x002, false, 0, 0, 0, 0, 0, 0},  // nine sets
    };
    for (const Case& c : cases) {
        VertexLayout l;
        ASSERT_EQ(ComputeVertexLayout(c.format, l), c.valid) << std::hex << c.format;
        if (!c.valid) continue;
        EXPECT_EQ(l.words, c.words) << std::hex << c.format;
        EXPECT_EQ(l.bytes, c.words * 4) << std::hex << c.format;
        EXPECT_EQ(l.normal, c.normal) << std::hex << c.format;
        EXPECT_EQ(l.diffuse, c.diffuse) << std::hex << c.format;
        EXPECT_EQ(l.specular, c.specular) << std::hex << c.format;
        EXPECT_EQ(l.texture[0], c.texture0) << std::hex << c.format;
        EXPECT_EQ(l.textureSize[0], c.textureSize0) << std::hex << c.format;
    }
}

TEST(MeshStorageTest, LimitsAndSizes) {
    MeshRecord m;
    ASSERT_TRUE(CreateMesh(m, 0x112, 10, 0));
    EXPECT_EQ(m.vertexSize, 32u);
    EXPECT_EQ(m.vertices.size(), 320u);
    EXPECT_TRUE(m.indices.empty());
    ASSERT_TRUE(CreateMesh(m, 0x112, 3, 65535));
    EXPECT_EQ(m.indices.size(), 65535u);
    EXPECT_FALSE(CreateMesh(m, 0x112, 3, 65536));
    EXPECT_EQ(m.vertexCount, 0u);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_FALSE(CreateMesh(m, 0x112, 0xFFFFFFFFu, 0));  // absurd: refused, not attempted
    EXPECT_FALSE(CreateMesh(m, 0x4004, 3, 0));           // no such position kind
}

TEST(MeshStorageTest, SetVertexWritesWhatTheFormatHas) {
    MeshRecord m;
    ASSERT_TRUE(CreateMesh(m, 0x152, 2, 0));
    VertexValues v{1, 2, 3, 0, 1, 0, 0xFF102030u, 0.25f, 0.75f};
    ASSERT_TRUE(SetVertex(m, 1, v));
    EXPECT_EQ(ReadFloat(m, 1, 0), 1.0f);
    EXPECT_EQ(ReadFloat(m, 1, 2), 3.0f);
    EXPECT_EQ(ReadFloat(m, 1, 4), 1.0f);
    EXPECT_EQ(ReadWord(m, 1, 6), 0xFF102030u);
    EXPECT_EQ(ReadFloat(m, 1, 7), 0.25f);
    EXPECT_EQ(ReadFloat(m, 1, 8), 0.75f);
    EXPECT_EQ(ReadFloat(m, 0, 0), 0.0f);  // vertex 0 untouched
    EXPECT_FALSE(SetVertex(m, 2, v));     // outside the vertices
    MeshRecord positions;
    ASSERT_TRUE(CreateMesh(positions, 0x002, 1, 0));
    ASSERT_TRUE(SetVertex(positions, 0, v));
    EXPECT_EQ(positions.vertices.size(), 12u);
    EXPECT_EQ(ReadFloat(positions, 0, 1), 2.0f);
}

MeshRecord Triangle() {
    MeshRecord m;
    CreateMesh(m, 0x112, 3, 3);
    SetVertex(m, 0, {0, 0, 0, 0, 0, -2});
    SetVertex(m, 1, {4, 0, 0, 0, 0, -2});
    SetVertex(m, 2, {0, 3, 0, 0, 0, -2});
    m.indices = {0, 1, 2};
    m.drawVertexCount = 3;
    m.drawPrimitiveCount = 0;
    return m;
}

TEST(MeshCopyTest, TransformsPositionsAndNormals) {
    MeshRecord from = Triangle(), to;
    // A quarter turn about y, then a move: (1, 0, 0) goes to (0, 0, -1) + (10, 0, 0).
    math::Matrix m = math::RotationY(1.5707964f) * math::Translation(10, 0, 0);
    ASSERT_TRUE(CopyMeshTransformed(to, from, m));
    EXPECT_EQ(to.drawPrimitiveCount, 1u);  // 0 becomes the vertices / 3
    EXPECT_EQ(to.indices, from.indices);
    EXPECT_NEAR(ReadFloat(to, 1, 0), 10.0f, 1e-5);
    EXPECT_NEAR(ReadFloat(to, 1, 2), -4.0f, 1e-5);
    // The normal (0, 0, -2) is turned to (-1, 0, 0) and made unit length.
    EXPECT_NEAR(ReadFloat(to, 0, 3), -1.0f, 1e-6);
    EXPECT_NEAR(ReadFloat(to, 0, 5), 0.0f, 1e-6);
    // Bounds of the copy.
    EXPECT_NEAR(to.boundsMin.z, -4.0f, 1e-5);
    EXPECT_NEAR(to.boundsMax.x, 10.0f, 1e-5);
    // Without a matrix the positions stay; the normals are still normalised.
    MeshRecord same;
    ASSERT_TRUE(CopyMeshTransformed(same, from));
    EXPECT_EQ(ReadFloat(same, 1, 0), 4.0f);
    EXPECT_EQ(ReadFloat(same, 0, 5), -1.0f);
}

TEST(MeshBoundsTest, BoxCentreRadius) {
    MeshRecord m = Triangle();
    ComputeMeshBounds(m);
    EXPECT_EQ(m.boundsMin.x, 0.0f);
    EXPECT_EQ(m.boundsMax.x, 4.0f);
    EXPECT_EQ(m.boundsMax.y, 3.0f);
    EXPECT_EQ(m.centre.x, 2.0f);
    EXPECT_EQ(m.centre.y, 1.5f);
    EXPECT_FLOAT_EQ(m.radius, 2.5f);  // the corners are 2.5 from the centre
    // No positions: the empty box.
    MeshRecord none;
    ComputeMeshBounds(none);
    EXPECT_EQ(none.boundsMin.x, 1e6f);
    EXPECT_EQ(none.boundsMax.x, -1e6f);
    EXPECT_EQ(none.radius, 0.0f);
}

}  // namespace
}  // namespace nk::objects
