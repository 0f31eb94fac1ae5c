// The text writer: what it writes reads back as the same mesh, reals to the bit, and names
// and strings cannot break the file's structure.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/platform/xfile/mesh.h"
#include "engine/platform/xfile/xfile.h"
#include "tests/platform/xfile/support.h"

namespace nk::testing {
namespace {

using namespace xfile;

// Returns an empty MeshData when no mesh comes back, so the caller's checks fail rather than index
// an empty vector.
MeshData ReadBack(const std::string& text) {
    Document d;
    std::string why;
    EXPECT_TRUE(Read(TextBytes(text), d, &why)) << why << "\n" << text;
    std::vector<PlacedMesh> meshes;
    EXPECT_TRUE(ReadMeshes(d, meshes, &why)) << why;
    EXPECT_EQ(meshes.size(), 1u);
    return meshes.empty() ? MeshData() : meshes[0].mesh;
}

TEST(XWrite, ReadsBackExactly) {
    MeshData m;
    m.name = "Odd name {with} \"quotes\"";
    // These values are chosen to be hard to print and parse: the smallest denormal, negative zero,
    // a value near the float maximum and reals with no short decimal form.
    const float awkward[] = {
        0.1f,       -1e-7f,      3.4e38f,     std::numeric_limits<float>::denorm_min(),
        -0.0f,      1.0f / 3.0f, 16777217.0f, -2.5f,
        123456.789f};
    m.positions.assign(std::begin(awkward), std::end(awkward));
    m.triangles = {0, 1, 2, 2, 1, 0};
    m.triangleFaces = {0, 1};
    m.faceCount = 2;
    m.normals = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    m.normalTriangles = {2, 1, 0, 0, 1, 2};
    m.textureCoords = {0.5f, 0.25f, 1e-3f, 2, -1, 7.75f};
    m.colours = {{2, {0.2f, 0.4f, 0.6f, 0.8f}}};
    Material a;
    a.face[0] = 0.3f, a.power = 12.5f, a.specular[1] = 0.7f, a.emissive[2] = 0.1f;
    a.texture = "folder\\tex \"1\".png";
    m.materials = {a, Material()};
    m.faceMaterials = {1, 0};

    MeshData back = ReadBack(WriteMeshText(m));
    // Spaces, braces and quotes each become one underscore, so the name cannot break the file.
    EXPECT_EQ(back.name, "Odd_name__with___quotes_");
    EXPECT_EQ(back.positions.size(), m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i)
        EXPECT_EQ(std::memcmp(&back.positions[i], &m.positions[i], 4), 0) << i;
    EXPECT_EQ(back.triangles, m.triangles);
    EXPECT_EQ(back.triangleFaces, m.triangleFaces);
    EXPECT_EQ(back.normals, m.normals);
    EXPECT_EQ(back.normalTriangles, m.normalTriangles);
    EXPECT_EQ(back.textureCoords, m.textureCoords);
    ASSERT_EQ(back.colours.size(), 1u);
    EXPECT_EQ(back.colours[0].vertex, 2u);
    EXPECT_EQ(back.colours[0].rgba[3], 0.8f);
    ASSERT_EQ(back.materials.size(), 2u);
    EXPECT_EQ(back.materials[0].face[0], 0.3f);
    EXPECT_EQ(back.materials[0].power, 12.5f);
    EXPECT_EQ(back.materials[0].specular[1], 0.7f);
    EXPECT_EQ(back.materials[0].emissive[2], 0.1f);
    // Quotes are dropped from the texture string, while the backslash and space survive.
    EXPECT_EQ(back.materials[0].texture, "folder\\tex 1.png");
    // A default Material reads back with an empty texture.
    EXPECT_EQ(back.materials[1].texture, "");
    EXPECT_EQ(back.faceMaterials, m.faceMaterials);
}

TEST(XWrite, SectionsOnlyWhenPresent) {
    MeshData m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.triangles = {0, 1, 2};
    m.faceCount = 1;
    const std::string text = WriteMeshText(m);
    // Optional sections are written only when their data is non-empty.
    for (const char* section :
         {"MeshNormals", "MeshTextureCoords", "MeshVertexColors", "MeshMaterialList"})
        EXPECT_EQ(text.find(section), std::string::npos) << section;
    MeshData back = ReadBack(text);
    EXPECT_EQ(back.triangles, m.triangles);
    EXPECT_TRUE(back.normals.empty());
    // An empty mesh is still a well-formed file.
    ReadBack(WriteMeshText(MeshData()));
}

}  // namespace
}  // namespace nk::testing
