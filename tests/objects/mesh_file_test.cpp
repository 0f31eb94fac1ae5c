// LoadMesh and SaveMesh over the X files tests/data/xfile/make_x.py writes and assimp's test
// models: the codes, the vertex format from what the file holds, vertices split where their
// corners want other normals, meshes placed by their frames, the 16-bit index limit, and
// SaveMesh -> LoadMesh giving the same mesh.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/objects/mesh.h"
#include "engine/objects/state.h"
#include "engine/platform/xfile/mesh.h"
#include "tests/objects/support/fixture.h"

namespace nk::testing {
namespace {

namespace fs = std::filesystem;
using objects::MeshRecord;

std::string Fixture(const char* name) { return std::string(NERIK_TEST_DATA) + "/xfile/" + name; }
std::string Assimp(const char* name) { return std::string("/usr/share/assimp/models/X/") + name; }

class MeshFiles : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = fs::temp_directory_path() / ("nerik_xmesh_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        DeleteObjects(1, 100);
        fs::remove_all(folder_);
    }
    std::string Temp(const char* name) const { return (folder_ / name).string(); }
    static const MeshRecord* Mesh(int n) { return objects::S().meshes.Find(n); }
    static objects::VertexValues Vertex(const MeshRecord& m, uint32_t i) {
        objects::VertexLayout l;
        EXPECT_TRUE(objects::ComputeVertexLayout(m, l));
        return objects::GetVertex(m, l, i);
    }
    static void ExpectSame(const MeshRecord& a, const MeshRecord& b, const std::string& what) {
        EXPECT_EQ(a.format, b.format) << what;
        EXPECT_EQ(a.vertexCount, b.vertexCount) << what;
        EXPECT_EQ(a.vertices, b.vertices) << what;
        EXPECT_EQ(a.indices, b.indices) << what;
        EXPECT_EQ(a.indexCount, b.indexCount) << what;
        EXPECT_EQ(a.drawVertexCount, b.drawVertexCount) << what;
        EXPECT_EQ(a.drawPrimitiveCount, b.drawPrimitiveCount) << what;
        EXPECT_EQ(std::memcmp(&a.material, &b.material, sizeof a.material), 0) << what;
    }
    fs::path folder_;
};

TEST_F(MeshFiles, Codes) {
    struct Case {
        std::string file;
        int mesh, code;
    } cases[] = {
        {Fixture("cube_text.x"), 0, 7001},
        {Fixture("cube_text.x"), -1, 7001},
        {Fixture("cube_text.x"), 22000001, 7001},
        {Fixture("missing.x"), 1, 7003},
        {std::string(NERIK_TEST_DATA) + "/xfile", 1, 7003},  // a folder
        {Fixture("make_x.py"), 1, 7003},                     // not an X file
        {Fixture("no_mesh.x"), 1, 7003},
        {Fixture("bad_face_index.x"), 1, 7003},
        {Fixture("unclosed.x"), 1, 7003},
        {Fixture("huge_list_binary.x"), 1, 7003},
        {Fixture("compressed_short.x"), 1, 7003},
    };
    for (const Case& c : cases) {
        gErrorCell = 0;
        LoadMesh(c.file.c_str(), c.mesh);
        EXPECT_EQ(gErrorCell, c.code) << c.file << " as " << c.mesh;
        EXPECT_EQ(MeshExist(1), 0) << c.file;
    }
    gErrorCell = 0;
    LoadMesh(nullptr, 1);
    EXPECT_EQ(gErrorCell, 7003);
    for (int mesh : {0, 22000001}) {
        gErrorCell = 0;
        SaveMesh(Temp("out.x").c_str(), mesh);
        EXPECT_EQ(gErrorCell, 7001) << mesh;
    }
    gErrorCell = 0;
    SaveMesh(Temp("out.x").c_str(), 2);
    EXPECT_EQ(gErrorCell, 7003);
    EXPECT_FALSE(fs::exists(Temp("out.x")));
    // A write that cannot be made says so.
    MakeTriangleMesh(2);
    gErrorCell = 0;
    SaveMesh(Temp("no/such/folder/out.x").c_str(), 2);
    EXPECT_EQ(gErrorCell, 7003);
}

// A file that fails leaves the mesh of that number as it was; one that loads replaces it.
TEST_F(MeshFiles, ReplacesOnlyOnSuccess) {
    MakeTriangleMesh(1);
    const MeshRecord* before = Mesh(1);
    LoadMesh(Fixture("bad_face_index.x").c_str(), 1);
    EXPECT_EQ(gErrorCell, 7003);
    EXPECT_EQ(Mesh(1), before);
    gErrorCell = 0;
    LoadMesh(Fixture("two_meshes.x").c_str(), 1);
    EXPECT_EQ(gErrorCell, 0);
    ASSERT_NE(Mesh(1), nullptr);
    EXPECT_EQ(Mesh(1)->vertexCount, 6u);
}

TEST_F(MeshFiles, CubeWithEverything) {
    LoadMesh(Fixture("cube_text.x").c_str(), 1);
    ASSERT_EQ(gErrorCell, 0);
    const MeshRecord& m = *Mesh(1);
    EXPECT_EQ(m.format, 0x152u);  // position, normal, diffuse, one texture set
    EXPECT_EQ(m.primitiveType, render::kTriangleList);
    // Each corner of the cube is in three faces with three normals: 8 + 16 vertices.
    EXPECT_EQ(m.vertexCount, 24u);
    EXPECT_EQ(m.indexCount, 36u);
    EXPECT_EQ(m.drawVertexCount, 24u);
    EXPECT_EQ(m.drawPrimitiveCount, 12u);
    const float faceNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                     {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
    for (uint32_t c = 0; c < 36; ++c) {
        objects::VertexValues v = Vertex(m, m.indices[c]);
        const float* n = faceNormals[c / 6];
        EXPECT_EQ(v.nx, n[0]) << c;
        EXPECT_EQ(v.ny, n[1]) << c;
        EXPECT_EQ(v.nz, n[2]) << c;
    }
    // The file's own vertices keep their numbers, placed by the frames (1, 2, 3).
    objects::VertexValues v0 = Vertex(m, 0), v5 = Vertex(m, 5), v6 = Vertex(m, 6);
    EXPECT_EQ(v0.x, 0.0f);
    EXPECT_EQ(v0.y, 1.0f);
    EXPECT_EQ(v0.z, 2.0f);
    EXPECT_EQ(v0.diffuse, 0xFFFF0000u);
    EXPECT_EQ(v5.diffuse, 0xFF804000u);
    EXPECT_EQ(v6.diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v6.u, 0.0f);
    EXPECT_EQ(v6.v, 0.0f);
    EXPECT_EQ(Vertex(m, 3).u, 1.0f);
    // The first material is the mesh's.
    EXPECT_EQ(m.material.diffuse.r, 1.0f);
    EXPECT_EQ(m.material.ambient.r, 1.0f);
    EXPECT_EQ(m.material.emissive.b, 0.25f);
    EXPECT_EQ(m.material.power, 10.0f);
    EXPECT_EQ(m.boundsMin.x, 0.0f);
    EXPECT_EQ(m.boundsMax.z, 4.0f);
    for (const char* form : {"cube_binary.x", "cube_binary64.x", "cube_tzip.x", "cube_bzip.x"}) {
        LoadMesh(Fixture(form).c_str(), 2);
        ASSERT_EQ(gErrorCell, 0) << form;
        ExpectSame(*Mesh(2), m, form);
    }
}

TEST_F(MeshFiles, FormatFromWhatTheFileHolds) {
    struct Case {
        const char* file;
        uint32_t format, vertices, indices;
    } cases[] = {
        {"two_meshes.x", 0x002, 6, 6},         // positions only
        {"normals_mismatch.x", 0x002, 6, 18},  // normals that do not fit are dropped
        {"arity.x", 0x012, 6, 18},
        {"split_normal.x", 0x012, 6, 6},
    };
    for (const Case& c : cases) {
        LoadMesh(Fixture(c.file).c_str(), 1);
        ASSERT_EQ(gErrorCell, 0) << c.file;
        EXPECT_EQ(Mesh(1)->format, c.format) << c.file;
        EXPECT_EQ(Mesh(1)->vertexCount, c.vertices) << c.file;
        EXPECT_EQ(Mesh(1)->indexCount, c.indices) << c.file;
    }
    // Two triangles share vertices 0 and 2 with other normals: the second one's corners get
    // copies 4 and 5 after the file's four vertices; vertex 3 takes the second normal.
    const MeshRecord& fold = *Mesh(1);
    EXPECT_EQ(fold.indices, (std::vector<uint16_t>{0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(Vertex(fold, 0).nz, -1.0f);
    EXPECT_EQ(Vertex(fold, 4).ny, 1.0f);
    EXPECT_EQ(Vertex(fold, 4).x, Vertex(fold, 0).x);
    EXPECT_EQ(Vertex(fold, 5).x, 1.0f);
    EXPECT_EQ(Vertex(fold, 3).ny, 1.0f);
    // The second mesh of two_meshes.x sits inside frames moved by (10, 0, 0) and (0, 5, 0).
    LoadMesh(Fixture("two_meshes.x").c_str(), 1);
    EXPECT_EQ(Vertex(*Mesh(1), 3).x, 10.0f);
    EXPECT_EQ(Vertex(*Mesh(1), 3).y, 5.0f);
    EXPECT_EQ(Mesh(1)->indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

// Past 65,535 vertices or indices a mesh is drawn without indices, a vertex a corner.
TEST_F(MeshFiles, SixteenBitIndexLimit) {
    struct Case {
        uint32_t vertices, triangles;
        bool indexed;
    } cases[] = {{65535, 21845, true}, {65536, 100, false}, {3, 21846, false}};
    for (const Case& c : cases) {
        xfile::MeshData data;
        for (uint32_t i = 0; i < c.vertices; ++i)
            data.positions.insert(data.positions.end(), {float(i), float(i % 7), 0});
        for (uint32_t t = 0; t < c.triangles; ++t)
            data.triangles.insert(
                data.triangles.end(),
                {(3 * t) % c.vertices, (3 * t + 1) % c.vertices, (3 * t + 2) % c.vertices});
        data.faceCount = c.triangles;
        std::ofstream(Temp("big.x")) << xfile::WriteMeshText(data);
        gErrorCell = 0;
        LoadMesh(Temp("big.x").c_str(), 1);
        ASSERT_EQ(gErrorCell, 0) << c.vertices;
        const MeshRecord& m = *Mesh(1);
        EXPECT_EQ(m.indices.empty(), !c.indexed) << c.vertices;
        EXPECT_EQ(m.drawPrimitiveCount, c.triangles) << c.vertices;
        EXPECT_EQ(m.vertexCount, c.indexed ? c.vertices : 3 * c.triangles) << c.vertices;
        // Corner k of the list is vertex triangles[k] of the file either way.
        for (uint32_t k : {0u, 3 * c.triangles - 1}) {
            uint32_t vertex = c.indexed ? m.indices[k] : k;
            EXPECT_EQ(Vertex(m, vertex).x, float(data.triangles[k])) << c.vertices << " " << k;
        }
    }
}

TEST_F(MeshFiles, SaveThenLoadIsTheSameMesh) {
    // A loaded mesh with every element, a primitive's mesh and a mesh without indices.
    LoadMesh(Fixture("cube_bzip.x").c_str(), 1);
    MakeObjectSphere(1, 10, 6, 8);
    MakeMeshFromObject(2, 1);
    MakeTriangleMesh(3);
    ASSERT_EQ(gErrorCell, 0);
    for (int n : {1, 2, 3}) {
        const std::string file = Temp("saved.x");
        SaveMesh(file.c_str(), n);
        ASSERT_EQ(gErrorCell, 0) << n;
        LoadMesh(file.c_str(), 4);
        ASSERT_EQ(gErrorCell, 0) << n;
        const MeshRecord &a = *Mesh(n), &b = *Mesh(4);
        if (a.indices.empty()) {
            // Read back indexed, one vertex a corner as it was.
            EXPECT_EQ(b.vertices, a.vertices) << n;
            EXPECT_EQ(b.indices, (std::vector<uint16_t>{0, 1, 2})) << n;
        } else {
            ExpectSame(b, a, "mesh " + std::to_string(n));
        }
        // Saving again replaces the file with the same text.
        std::ifstream first(file);
        std::string once((std::istreambuf_iterator<char>(first)), {});
        SaveMesh(file.c_str(), 4);
        std::ifstream second(file);
        std::string twice((std::istreambuf_iterator<char>(second)), {});
        if (!a.indices.empty()) { EXPECT_EQ(once, twice) << n; }
    }
}

// assimp's test models: the cube three ways gives one mesh; larger models load whole.
TEST_F(MeshFiles, RealFiles) {
    if (!fs::exists(Assimp("test_cube_text.x")))
        GTEST_SKIP() << "no assimp-testmodels (scripts/install-deps)";
    LoadMesh(Assimp("test_cube_binary.x").c_str(), 1);
    ASSERT_EQ(gErrorCell, 0);
    const MeshRecord& cube = *Mesh(1);
    EXPECT_EQ(cube.format, 0x112u);
    EXPECT_EQ(cube.vertexCount, 24u);
    EXPECT_EQ(cube.drawPrimitiveCount, 12u);
    for (const char* other : {"test_cube_text.x", "test_cube_compressed.x"}) {
        LoadMesh(Assimp(other).c_str(), 2);
        ASSERT_EQ(gErrorCell, 0) << other;
        const MeshRecord& m = *Mesh(2);
        EXPECT_EQ(m.format, cube.format) << other;
        EXPECT_EQ(m.indices, cube.indices) << other;
        ASSERT_EQ(m.vertices.size(), cube.vertices.size()) << other;
        // The text file keeps six decimals of the binary file's floats.
        for (uint32_t i = 0; i < m.vertexCount; ++i) {
            objects::VertexValues a = Vertex(m, i), b = Vertex(cube, i);
            EXPECT_NEAR(a.x, b.x, 1e-6f) << other << " " << i;
            EXPECT_NEAR(a.nz, b.nz, 1e-6f) << other << " " << i;
            EXPECT_NEAR(a.v, b.v, 1e-6f) << other << " " << i;
        }
    }
    struct Model {
        const char* file;
        uint32_t format, triangles;
    } models[] = {
        {"fromtruespace_bin32.x", 0x112, 6656},
        {"Testwuson.X", 0x112, 3732},
        {"BCN_Epileptic.X", 0x112, 1966 + 2036 + 1124},
        {"kwxport_test_cubewithvcolors.x", 0x152, 12},
    };
    for (const Model& m : models) {
        gErrorCell = 0;
        LoadMesh(Assimp(m.file).c_str(), 3);
        ASSERT_EQ(gErrorCell, 0) << m.file;
        EXPECT_EQ(Mesh(3)->format, m.format) << m.file;
        EXPECT_EQ(Mesh(3)->drawPrimitiveCount, m.triangles) << m.file;
        EXPECT_FALSE(Mesh(3)->indices.empty()) << m.file;
        EXPECT_GT(Mesh(3)->radius, 0.0f) << m.file;
    }
}

}  // namespace
}  // namespace nk::testing
