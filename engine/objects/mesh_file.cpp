// Bank meshes read from and written to X files. A loaded mesh is one triangle list of every
// Mesh in the file, placed by its frames; a vertex whose corners ask for different normals
// is split, the extra copies following the file's own vertices so that their numbers stay.
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/platform/os/files.h"
#include "engine/platform/xfile/mesh.h"

namespace nk::objects {

namespace {

// Marks a vertex that no corner has given a normal yet.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Applied to the vertex count and the corner count alike.
constexpr uint32_t kMaxIndexed = 65535;

// Vertices and corners gathered from every mesh; each flag is set when any mesh had that element,
// and together they choose the output format, so a mesh lacking one keeps VertexValues' defaults
// (white, zero normal, zero u and v).
struct Built {
    std::vector<VertexValues> vertices;
    std::vector<uint32_t> corners;
    bool normals = false, colours = false, coords = false;
};

// Exact float comparison: two normal indices with equal values let corners share a vertex.
bool SameNormal(const VertexValues& v, const float* n) {
    return v.nx == n[0] && v.ny == n[1] && v.nz == n[2];
}

void AddMesh(Built& b, const xfile::PlacedMesh& placed) {
    const xfile::MeshData& m = placed.mesh;
    math::Matrix matrix;
    std::memcpy(matrix.m, placed.matrix, sizeof matrix.m);
    // An identity placement skips every transform, so its normals are used as stored and not
    // normalised.
    const bool moved = !(matrix == math::Matrix::Identity());
    // base is this mesh's first vertex in b; colours and corners are shifted by it.
    const uint32_t count = m.VertexCount(), base = uint32_t(b.vertices.size());
    for (uint32_t i = 0; i < count; ++i) {
        VertexValues v;
        math::Vec3 p{m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]};
        if (moved) p = math::TransformCoord(p, matrix);
        v.x = p.x, v.y = p.y, v.z = p.z;
        if (!m.textureCoords.empty())
            v.u = m.textureCoords[2 * i], v.v = m.textureCoords[2 * i + 1];
        b.vertices.push_back(v);
    }
    for (const xfile::VertexColour& c : m.colours)
        b.vertices[base + c.vertex].diffuse = xfile::ColourToArgb(c.rgba);
    b.colours |= !m.colours.empty();
    b.coords |= !m.textureCoords.empty();

    // Without fitting normals every corner keeps its vertex and no split happens.
    const bool normals = m.NormalsFit();
    b.normals |= normals;
    // For each vertex, the normal index its first corner gave it.
    std::vector<uint32_t> normalOf(normals ? count : 0, kNone);
    std::unordered_map<uint64_t, uint32_t> copies;  // (vertex, normal) of a split corner
    for (size_t c = 0; c < m.triangles.size(); ++c) {
        const uint32_t p = m.triangles[c];
        if (!normals) {
            b.corners.push_back(base + p);
            continue;
        }
        const uint32_t n = m.normalTriangles[c];
        math::Vec3 nv{m.normals[3 * n], m.normals[3 * n + 1], m.normals[3 * n + 2]};
        if (moved) nv = math::Normalize(math::TransformNormal(nv, matrix));
        const float normal[3] = {nv.x, nv.y, nv.z};
        VertexValues& own = b.vertices[base + p];
        // The first corner to reach a vertex writes its normal into the file's own vertex.
        if (normalOf[p] == kNone) {
            normalOf[p] = n;
            own.nx = normal[0], own.ny = normal[1], own.nz = normal[2];
        }
        // A later corner shares the vertex when it asks for the same normal index or an equal
        // value.
        if (normalOf[p] == n || SameNormal(own, normal)) {
            b.corners.push_back(base + p);
            continue;
        }
        // The key packs the vertex number above the normal index, e.g. vertex 5 with normal 9
        // gives (5 << 32) | 9; later corners with the same pair reuse the one copy, which lands
        // after the file's vertices so their numbers stay.
        auto [at, added] = copies.try_emplace(uint64_t(p) << 32 | n, uint32_t(b.vertices.size()));
        if (added) {
            // Copied from the vertex after its normal was set, keeping position, colour and u, v;
            // own is not touched after the push_back.
            VertexValues copy = own;
            copy.nx = normal[0], copy.ny = normal[1], copy.nz = normal[2];
            b.vertices.push_back(copy);
        }
        b.corners.push_back(at->second);
    }
}

render::ColorValue Colour(const float* c, float alpha) { return {c[0], c[1], c[2], alpha}; }

// One mesh of everything the file holds; false when it holds no triangle.
bool MeshFromFile(MeshRecord& out, const std::vector<xfile::PlacedMesh>& meshes) {
    Built b;
    for (const xfile::PlacedMesh& m : meshes) AddMesh(b, m);
    // No triangle in any mesh means no mesh.
    if (b.corners.empty()) return false;
    // The format is the union of the elements any mesh had, with positions always present.
    const uint32_t format = render::kFvfXyz | (b.normals ? render::kFvfNormal : 0) |
                            (b.colours ? render::kFvfDiffuse : 0) |
                            (b.coords ? render::kFvfTex1 : 0);
    // Indices are 16-bit: past that every corner gets a vertex of its own.
    const bool indexed = b.vertices.size() <= kMaxIndexed && b.corners.size() <= kMaxIndexed;
    const uint32_t count = indexed ? uint32_t(b.vertices.size()) : uint32_t(b.corners.size());
    if (!CreateMesh(out, format, count, indexed ? uint32_t(b.corners.size()) : 0)) return false;
    VertexLayout layout;
    // The layout is found once and reused for every vertex.
    if (!ComputeVertexLayout(out, layout)) return false;
    for (uint32_t i = 0; i < count; ++i)
        SetVertex(out, layout, i, b.vertices[indexed ? i : b.corners[i]]);
    if (indexed)
        for (size_t c = 0; c < b.corners.size(); ++c) out.indices[c] = uint16_t(b.corners[c]);
    out.primitiveType = render::kTriangleList;
    out.drawVertexCount = count;
    out.drawPrimitiveCount = uint32_t(b.corners.size() / 3);
    // The material comes from the first mesh that has any, using its first material: the face
    // colour with its alpha fills the first two colours, specular and emissive are made opaque.
    for (const xfile::PlacedMesh& m : meshes) {
        if (m.mesh.materials.empty()) continue;
        const xfile::Material& first = m.mesh.materials[0];
        out.material = {Colour(first.face, first.face[3]), Colour(first.face, first.face[3]),
                        Colour(first.specular, 1), Colour(first.emissive, 1), first.power};
        break;
    }
    ComputeMeshBounds(out);
    return true;
}

// Byte for byte, so any difference in any field counts as a material of its own.
bool SameMaterial(const render::Material& a, const render::Material& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The mesh's triangles and the elements its format has; its material when it has one of its
// own (not the default every new mesh starts with).
bool MeshToFile(const MeshRecord& mesh, xfile::MeshData& out) {
    VertexLayout l;
    // Only meshes with untransformed positions can be written.
    if (!ComputeVertexLayout(mesh, l) || !l.hasPosition || l.hasRhw) return false;
    // u and v need texture set 0 to hold at least two floats.
    const bool coords = l.textureSets >= 1 && l.textureSize[0] >= 2;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const VertexValues v = GetVertex(mesh, l, i);
        out.positions.insert(out.positions.end(), {v.x, v.y, v.z});
        if (l.hasNormal) out.normals.insert(out.normals.end(), {v.nx, v.ny, v.nz});
        if (coords) out.textureCoords.insert(out.textureCoords.end(), {v.u, v.v});
        if (l.hasDiffuse) {
            // The ARGB word becomes r, g, b, a floats: 0x80FF0000 gives 1, 0, 0 and 128/255.
            xfile::VertexColour c{
                i,
                {float((v.diffuse >> 16) & 255) / 255.0f, float((v.diffuse >> 8) & 255) / 255.0f,
                 float(v.diffuse & 255) / 255.0f, float(v.diffuse >> 24) / 255.0f}};
            out.colours.push_back(c);
        }
    }
    const std::vector<uint32_t> corners = TriangleCorners(mesh);
    // A triangle naming a vertex past the count is left out whole.
    for (size_t c = 0; c + 3 <= corners.size(); c += 3) {
        if (corners[c] >= mesh.vertexCount || corners[c + 1] >= mesh.vertexCount ||
            corners[c + 2] >= mesh.vertexCount)
            continue;
        out.triangles.insert(out.triangles.end(), {corners[c], corners[c + 1], corners[c + 2]});
    }
    // Normals are per vertex, so the normal faces repeat the position faces.
    if (l.hasNormal) out.normalTriangles = out.triangles;
    out.faceCount = uint32_t(out.triangles.size() / 3);
    // A default-constructed mesh's material is the reference; only a differing one is written, and
    // every face uses it.
    if (!SameMaterial(mesh.material, MeshRecord().material)) {
        const render::Material& m = mesh.material;
        xfile::Material x;
        x.face[0] = m.diffuse.r, x.face[1] = m.diffuse.g, x.face[2] = m.diffuse.b;
        // The ambient colour is not written.
        x.face[3] = m.diffuse.a, x.power = m.power;
        x.specular[0] = m.specular.r, x.specular[1] = m.specular.g, x.specular[2] = m.specular.b;
        x.emissive[0] = m.emissive.r, x.emissive[1] = m.emissive.g, x.emissive[2] = m.emissive.b;
        out.materials.push_back(x);
        out.faceMaterials.assign(out.faceCount, 0);
    }
    return true;
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

void LoadMesh(const char* file, int mesh) {
    // An out-of-range number returns without an error.
    if (!S().meshes.InRange(mesh)) return;
    auto m = std::make_unique<MeshRecord>();
    bool loaded = false;
    // An allocation failure anywhere in reading counts as a failed load.
    try {
        std::vector<uint8_t> bytes;
        xfile::Document document;
        std::vector<xfile::PlacedMesh> meshes;
        loaded = os::ReadFile(os::ResolvePath(file ? file : ""), bytes) &&
                 xfile::Read(bytes, document) && xfile::ReadMeshes(document, meshes) &&
                 MeshFromFile(*m, meshes);
    } catch (const std::bad_alloc&) { loaded = false; }
    // A failed load reports kNoMesh and keeps any mesh already under the number.
    if (!loaded) {
        Error(kNoMesh);
        return;
    }
    // The old mesh is replaced only once the new one is built, with ForgetMesh called on it first.
    if (const MeshRecord* old = S().meshes.Find(mesh)) {
        ForgetMesh(old);
        S().meshes.Remove(mesh);
    }
    S().meshes.Add(mesh, std::move(m));
}

void SaveMesh(const char* file, int mesh) {
    // A missing mesh returns here without kNoMesh.
    const MeshRecord* m = FindMesh(mesh);
    if (!m) return;
    xfile::MeshData data;
    // Meshes without positions, or with rhw positions, report kNoMesh and write nothing.
    if (!MeshToFile(*m, data)) {
        Error(kNoMesh);
        return;
    }
    const std::string text = xfile::WriteMeshText(data);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // A null name becomes an empty path; a failed write reports kNoMesh.
    if (!os::WriteFile(os::ResolvePath(file ? file : ""), {bytes, text.size()})) Error(kNoMesh);
}

}  // namespace nk
