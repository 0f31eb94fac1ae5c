// The mesh-building helpers take no file, but any numbers: bytes become flexible-format
// codes, vertex declarations and counts for the layout, storage and vertex-writer helpers,
// and small meshes with cell counts for the box conversion. A helper that refuses leaves a
// mesh unchanged (storage refused for its counts: empty); one that agrees leaves a
// consistent mesh.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/objects/boxes.h"
#include "engine/objects/mesh.h"
#include "engine/platform/mesh/mesh.h"
#include "fuzz/harness/targets.h"

namespace {

using namespace nk::objects;

struct Reader {
    std::span<const uint8_t> data;
    size_t at = 0;
    bool More() const { return at < data.size(); }
    uint8_t Byte() { return at < data.size() ? data[at++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
        return w;
    }
    float Float() {
        uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
};

void Check(bool fact) {
    if (!fact) std::abort();
}

// Every element the layout places lies inside the vertex.
void CheckLayout(const VertexLayout& l) {
    auto inside = [&](bool has, uint32_t at, uint32_t words) {
        Check(!has || (at + words) * 4 <= l.bytes);
    };
    inside(l.hasPosition, l.position, 3);
    inside(l.hasRhw, l.rhw, 1);
    inside(l.hasNormal, l.normal, 3);
    inside(l.hasPointSize, l.pointSize, 1);
    inside(l.hasDiffuse, l.diffuse, 1);
    inside(l.hasSpecular, l.specular, 1);
    Check(l.textureSets >= 0 && l.textureSets <= 8);
    for (int n = 0; n < l.textureSets; ++n) inside(true, l.texture[n], l.textureSize[n]);
}

// Counts: small ones to allocate, or one with the top bit set that must be refused.
uint32_t Count(Reader& in) {
    const uint32_t raw = in.Word();
    return raw & 0x80000000u ? raw : raw & 0x3FF;
}

void Storage(Reader& in, MeshRecord& m) {
    const uint32_t format = in.Word(), vertices = Count(in), indices = in.Word() & 0x1FFFF;
    VertexLayout l;
    const bool valid = ComputeVertexLayout(format, l);
    Check(!valid || l.bytes == nk::mesh::FvfVertexSize(format));
    if (valid) CheckLayout(l);
    const MeshRecord before = m;
    const bool made = CreateMesh(m, format, vertices, indices);
    Check(!made || (valid && vertices < 0x80000000u && indices <= 65535));
    if (made) {
        Check(m.vertices.size() == size_t(vertices) * m.vertexSize);
        Check(m.indices.size() == indices);
        for (uint8_t b : m.vertices) Check(b == 0);
    } else if (!valid) {  // refused before anything was touched
        Check(m.format == before.format && m.vertices == before.vertices &&
              m.indices == before.indices);
    } else {  // storage refused: the old arrays are gone, nothing half made
        Check(m.vertexCount == 0 && m.vertices.empty() && m.indices.empty());
    }
}

void Declaration(Reader& in, MeshRecord& m) {
    std::vector<nk::render::VertexElement> elements(in.Byte() % 9);
    for (auto& e : elements) {
        e.stream = in.Byte() % 2;
        e.offset = uint16_t(in.Byte() * 2);
        e.type = in.Byte() % 18;
        e.method = 0;
        e.usage = in.Byte() % 14;
        e.usageIndex = in.Byte() % 10;
    }
    m = MeshRecord{};
    m.declaration = elements;
    m.vertexSize = in.Byte() * 2u;
    VertexLayout l;
    if (!ComputeVertexLayout(m, l)) return;
    CheckLayout(l);
    Check(AllocateMeshStorage(m, in.Byte() % 16, 0));
}

void WriteAndCopy(Reader& in, MeshRecord& m) {
    const uint32_t index = in.Byte();
    const VertexValues v{in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                         in.Float(), in.Word(),  in.Float(), in.Float()};
    VertexLayout l;
    const bool readable = ComputeVertexLayout(m, l);
    Check(SetVertex(m, index, v) == (readable && index < m.vertexCount));
    MeshRecord copy;
    nk::math::Matrix matrix;
    for (auto& row : matrix.m)
        for (float& f : row) f = in.Float();
    if (CopyMeshTransformed(copy, m, matrix)) Check(copy.vertices.size() == m.vertices.size());
    ComputeMeshBounds(m);
}

void Boxes(Reader& in) {
    MeshRecord m;
    const uint32_t vertices = in.Byte() % 64, indices = in.Byte() % 96;
    if (!CreateMesh(m, 0x112, vertices, indices)) return;
    for (uint32_t i = 0; i < vertices; ++i) SetVertex(m, i, {in.Float(), in.Float(), in.Float()});
    for (uint16_t& i : m.indices) i = in.Byte();
    static constexpr uint32_t kTypes[] = {nk::render::kTriangleList, nk::render::kTriangleStrip,
                                          nk::render::kTriangleFan, nk::render::kPointList};
    m.primitiveType = kTypes[in.Byte() % 4];
    const int nx = int(int8_t(in.Byte())), ny = int(int8_t(in.Byte())), nz = int(int8_t(in.Byte()));
    const MeshRecord before = m;
    if (!ConvertToBoxes(m, nx, ny, nz)) {
        Check(m.vertices == before.vertices && m.indices == before.indices &&
              m.vertexCount == before.vertexCount);
        return;
    }
    Check(m.indexCount <= 65535 && m.indexCount % 6 == 0 && m.vertexCount * 6 == m.indexCount * 4);
    Check(m.drawPrimitiveCount * 3 == m.indexCount);
    for (uint16_t i : m.indices) Check(i < m.vertexCount);
}

}  // namespace

// Layout: a byte chooses each step (storage, a declaration, a vertex written and the mesh
// copied, a box conversion of its own small mesh) and its bytes follow.
NK_FUZZ_TARGET(mesh_helpers, "") {
    Reader in{data};
    MeshRecord m;
    for (int steps = 0; in.More() && steps < 16; ++steps) {
        switch (in.Byte() % 4) {
            case 0: Storage(in, m); break;
            case 1: Declaration(in, m); break;
            case 2: WriteAndCopy(in, m); break;
            default: Boxes(in); break;
        }
    }
}
