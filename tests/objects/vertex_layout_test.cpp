// Vertex layouts of formats and declarations against the mesh layer's sizes and the render
// device's own reading; storage that is zeroed and sized in 64 bits; the vertex writer.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/mesh.h"
#include "engine/platform/mesh/mesh.h"
#include "engine/platform/render/vertex/vertex.h"

namespace nk::objects {
namespace {

struct FormatCase {
    uint32_t format;
    uint32_t bytes;  // 0: invalid
    bool position, rhw;
    uint32_t normal, diffuse, specular;
    int sets;
    uint32_t texture0, size0;
};

const FormatCase kFormats[] = {
    {0x112, 32, true, false, 3, 0, 0, 1, 6, 2},
    {0x152, 36, true, false, 3, 6, 0, 1, 7, 2},
    {0x002, 12, true, false, 0, 0, 0, 0, 0, 0},
    // Position code 4 is x, y, z and rhw: read as bits, 0x144 would have no position.
    {0x144, 28, true, true, 0, 4, 0, 1, 5, 2},
    {0x212, 40, true, false, 3, 0, 0, 2, 6, 2},
    {0x312, 48, true, false, 3, 0, 0, 3, 6, 2},
    {0x1F2, 44, true, false, 3, 7, 8, 1, 9, 2},
    // Set 0's size code in bits 16-17: 2, 3, 4 and 1 floats.
    {0x00112, 32, true, false, 3, 0, 0, 1, 6, 2},
    {0x10112, 36, true, false, 3, 0, 0, 1, 6, 3},
    {0x20112, 40, true, false, 3, 0, 0, 1, 6, 4},
    {0x30112, 28, true, false, 3, 0, 0, 1, 6, 1},
    // One to five blend weights between the position and the normal.
    {0x016, 28, true, false, 4, 0, 0, 0, 0, 0},
    {0x018, 32, true, false, 5, 0, 0, 0, 0, 0},
    {0x01A, 36, true, false, 6, 0, 0, 0, 0, 0},
    {0x01C, 40, true, false, 7, 0, 0, 0, 0, 0},
    {0x11E, 52, true, false, 8, 0, 0, 1, 11, 2},
    {0x4002, 16, true, false, 0, 0, 0, 0, 0, 0},
    {0x840, 68, false, false, 0, 0, 0, 8, 1, 2},  // no position, a colour and eight sets
    {0x000, 0, false, false, 0, 0, 0, 0, 0, 0},   // nothing at all
    {0x902, 0, false, false, 0, 0, 0, 0, 0, 0},   // nine sets
    {0x4004, 0, false, false, 0, 0, 0, 0, 0, 0},  // no such position kind
};

TEST(VertexLayoutTable, Formats) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format);
        VertexLayout l;
        ASSERT_EQ(ComputeVertexLayout(c.format, l), c.bytes != 0);
        EXPECT_EQ(mesh::FvfVertexSize(c.format), c.bytes);
        if (!c.bytes) continue;
        EXPECT_EQ(l.bytes, c.bytes);
        EXPECT_EQ(l.words * 4, c.bytes);
        EXPECT_EQ(l.hasPosition, c.position);
        EXPECT_EQ(l.hasRhw, c.rhw);
        if (c.rhw) { EXPECT_EQ(l.rhw, 3u); }
        EXPECT_EQ(l.normal, c.normal);
        EXPECT_EQ(l.diffuse, c.diffuse);
        EXPECT_EQ(l.specular, c.specular);
        EXPECT_EQ(l.textureSets, c.sets);
        EXPECT_EQ(l.texture[0], c.texture0);
        EXPECT_EQ(l.textureSize[0], c.size0);
    }
}

// Every set's size code at every set, and every element mix, read as the device reads it.
TEST(VertexLayoutTable, AgreesWithTheDevice) {
    std::vector<uint32_t> formats;
    for (uint32_t position : {0x002u, 0x004u, 0x006u, 0x00Au, 0x00Eu, 0x4002u})
        for (uint32_t extras = 0; extras < 16; ++extras)
            for (uint32_t sets = 0; sets <= 8; ++sets)
                for (uint32_t code = 0; code < 4; ++code)  // every set of this size code
                    formats.push_back(position | extras << 4 | sets << 8 | (code * 0x5555u) << 16);
    for (uint32_t format : formats) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        VertexLayout l;
        render::raster::VertexLayout device;
        ASSERT_TRUE(ComputeVertexLayout(format, l));
        ASSERT_TRUE(render::raster::LayoutFromFvf(format, device));
        EXPECT_LE(device.streamSize[0], l.bytes);  // the device counts up to its last element
        EXPECT_EQ(mesh::FvfVertexSize(format), l.bytes);
        for (const auto& e : device.elements) {
            uint32_t word = e.offset / 4;
            switch (e.usage) {
                case render::kUsageNormal: EXPECT_EQ(l.normal, word); break;
                case render::kUsagePSize: EXPECT_EQ(l.pointSize, word); break;
                case render::kUsageColor: EXPECT_EQ(e.index ? l.specular : l.diffuse, word); break;
                case render::kUsageTexCoord: EXPECT_EQ(l.texture[e.index], word); break;
                case render::kUsagePosition:
                case render::kUsagePositionT: EXPECT_EQ(l.position, word); break;
                default: break;
            }
        }
    }
}

TEST(VertexLayoutTable, Declarations) {
    using render::VertexElement;
    // Position, normal, texture set 0, tangent and binormal: the last two read as sets 1, 2.
    const std::vector<VertexElement> tangents = {
        {0, 0, render::kDeclFloat3, 0, render::kUsagePosition, 0},
        {0, 12, render::kDeclFloat3, 0, render::kUsageNormal, 0},
        {0, 24, render::kDeclFloat2, 0, render::kUsageTexCoord, 0},
        {0, 32, render::kDeclFloat3, 0, render::kUsageTangent, 0},
        {0, 44, render::kDeclFloat3, 0, render::kUsageBinormal, 0},
        render::DeclEnd()};
    VertexLayout l;
    ASSERT_TRUE(ComputeVertexLayout(tangents, 56, l));
    EXPECT_EQ(l.bytes, 56u);
    EXPECT_EQ(l.normal, 3u);
    EXPECT_EQ(l.textureSets, 3);
    EXPECT_EQ(l.texture[0], 6u);
    EXPECT_EQ(l.texture[1], 8u);
    EXPECT_EQ(l.texture[2], 11u);
    EXPECT_EQ(l.textureSize[1], 3u);
    // The declaration's vertex size stands, even with room to spare.
    ASSERT_TRUE(ComputeVertexLayout(tangents, 64, l));
    EXPECT_EQ(l.words, 16u);
    // A transformed position and colours where the declaration puts them.
    const std::vector<VertexElement> screen = {
        {0, 8, render::kDeclColor, 0, render::kUsageColor, 1},
        {0, 12, render::kDeclFloat4, 0, render::kUsagePositionT, 0},
        {0, 4, render::kDeclColor, 0, render::kUsageColor, 0},
        render::DeclEnd()};
    ASSERT_TRUE(ComputeVertexLayout(screen, 28, l));
    EXPECT_TRUE(l.hasPosition && l.hasRhw);
    EXPECT_EQ(l.position, 3u);
    EXPECT_EQ(l.rhw, 6u);
    EXPECT_EQ(l.diffuse, 1u);
    EXPECT_EQ(l.specular, 2u);
    // Elements past the vertex or off a word boundary.
    EXPECT_FALSE(ComputeVertexLayout(tangents, 52, l));
    EXPECT_FALSE(ComputeVertexLayout(screen, 26, l));
    const std::vector<VertexElement> crooked = {
        {0, 2, render::kDeclFloat3, 0, render::kUsagePosition, 0}, render::DeclEnd()};
    EXPECT_FALSE(ComputeVertexLayout(crooked, 16, l));
    // A mesh of format 0 reads its declaration; its stated size must match.
    MeshRecord m;
    m.declaration = tangents, m.vertexSize = 56;
    EXPECT_TRUE(ComputeVertexLayout(m, l));
    m.format = 0x112;
    EXPECT_FALSE(ComputeVertexLayout(m, l));  // the format rules, and 32 is not 56
}

TEST(MeshStorageTable, SizedIn64BitsAndZeroed) {
    MeshRecord m;
    ASSERT_TRUE(CreateMesh(m, 0x112, 4, 6));
    std::memset(m.vertices.data(), 0xAB, m.vertices.size());
    m.indices.assign(6, 7);
    ASSERT_TRUE(AllocateMeshStorage(m, 4, 6));
    for (uint8_t b : m.vertices) ASSERT_EQ(b, 0);
    for (uint16_t i : m.indices) ASSERT_EQ(i, 0);  // untouched indices point at vertex 0
    // 2^27 vertices of 32 bytes is 2^32 bytes: 0 in 32 bits, refused in 64.
    EXPECT_FALSE(AllocateMeshStorage(m, 1u << 27, 0));
    EXPECT_EQ(m.vertexCount, 0u);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_FALSE(AllocateMeshStorage(m, uint32_t(-1), 0));  // a negative count
    EXPECT_FALSE(AllocateMeshStorage(m, 3, uint32_t(-3)));
    EXPECT_FALSE(CreateMesh(m, 0x000, 3, 0));  // no layout, no mesh of the wrong stride
    ASSERT_TRUE(AllocateMeshStorage(m, 0, 0));
    EXPECT_TRUE(m.indices.empty());
}

TEST(MeshStorageTable, SetVertexWritesSetZeroOfAnySetCount) {
    for (uint32_t format : {0x112u, 0x212u, 0x312u, 0x30112u}) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        MeshRecord m;
        ASSERT_TRUE(CreateMesh(m, format, 1, 0));
        ASSERT_TRUE(SetVertex(m, 0, {1, 2, 3, 0, 1, 0, 0, 0.25f, 0.75f}));
        EXPECT_EQ(ReadFloat(m, 0, 6), 0.25f);
        if (format != 0x30112u) { EXPECT_EQ(ReadFloat(m, 0, 7), 0.75f); }
        if (format == 0x212u) {
            EXPECT_EQ(ReadFloat(m, 0, 8), 0.0f);  // set 1 untouched
        }
    }
    MeshRecord none;
    EXPECT_FALSE(SetVertex(none, 0, {}));
}

TEST(MeshStorageTable, BoundsWithoutPositions) {
    MeshRecord m;
    ASSERT_TRUE(CreateMesh(m, 0x140, 3, 0));  // a colour and one set
    EXPECT_EQ(m.vertexSize, 12u);
    ComputeMeshBounds(m);
    EXPECT_EQ(m.boundsMin.y, 1e6f);
    EXPECT_EQ(m.boundsMax.z, -1e6f);
    EXPECT_EQ(m.centre.x, 0.0f);
    EXPECT_EQ(m.radius, 0.0f);
}

TEST(MeshStorageTable, CopyKeepsDeclarationAndCountsAndNormalises) {
    MeshRecord from;
    from.declaration = {{0, 0, render::kDeclFloat3, 0, render::kUsageNormal, 0},
                        {0, 12, render::kDeclFloat3, 0, render::kUsagePosition, 0},
                        render::DeclEnd()};
    from.vertexSize = 24;
    ASSERT_TRUE(AllocateMeshStorage(from, 6, 0));
    for (uint32_t i = 0; i < 6; ++i) {
        WriteFloat(from, i, 2, 1.0f);      // normal (0, 0, 1)
        WriteFloat(from, i, 3, float(i));  // x
    }
    from.drawVertexCount = 6;
    MeshRecord to;
    ASSERT_TRUE(CopyMeshTransformed(to, from, math::Scaling(2, 2, 2)));
    EXPECT_EQ(to.vertexSize, 24u);
    EXPECT_EQ(to.declaration.size(), 3u);
    EXPECT_EQ(to.drawPrimitiveCount, 2u);  // 0 becomes the vertices / 3
    EXPECT_EQ(ReadFloat(to, 5, 3), 10.0f);
    EXPECT_EQ(ReadFloat(to, 5, 2), 1.0f);  // the scaled normal, unit again
    EXPECT_EQ(to.boundsMax.x, 10.0f);
    EXPECT_EQ(to.centre.x, 5.0f);
}

}  // namespace
}  // namespace nk::objects
