/*
 * Moves mesh vertex data between the mesh bank and flat byte buffers. MeshVertices reads a bank
 * mesh out as one packed vertex per triangle corner, and MeshFromTriangles builds an unindexed
 * triangle-list mesh from such a buffer. Both first check that the format yields a readable
 * layout.
 */
#include "engine/objects/services.h"

#include <cstring>

#include "engine/objects/mesh.h"
#include "engine/objects/state.h"

namespace nk::objects {

bool MeshVertices(int mesh, uint32_t& format, uint32_t& vertexSize, std::vector<uint8_t>& out) {
    const MeshRecord* m = S().meshes.Find(mesh);
    VertexLayout l;
    if (!m || !ComputeVertexLayout(m->format, l) || l.bytes != m->vertexSize) return false;
    format = m->format;
    vertexSize = m->vertexSize;
    out.clear();
    if (m->indices.empty()) {
        out = m->vertices;
        return true;
    }
    // Each index yields one whole vertex: indices 0,1,2,2,1,3 with 32-byte vertices give 192
    // bytes. An index at or past vertexCount returns false with out holding the corners copied so
    // far.
    out.reserve(m->indices.size() * m->vertexSize);
    for (uint16_t i : m->indices) {
        if (i >= m->vertexCount) return false;
        const uint8_t* v = &m->vertices[size_t(i) * m->vertexSize];
        out.insert(out.end(), v, v + m->vertexSize);
    }
    return true;
}

bool MeshFromTriangles(int mesh, uint32_t format, const uint8_t* vertices, size_t bytes) {
    VertexLayout l;
    // Only whole triangles pass: 32-byte vertices need a multiple of 96, so 288 bytes give 9
    // vertices and 3 triangles; zero bytes give an empty mesh.
    if (!ComputeVertexLayout(format, l) || bytes % (size_t(l.bytes) * 3) != 0 ||
        bytes / l.bytes > 0xFFFFFFFFu || (bytes && !vertices))
        return false;
    auto m = std::make_unique<MeshRecord>();
    uint32_t count = uint32_t(bytes / l.bytes);
    if (!CreateMesh(*m, format, count, 0)) return false;
    if (bytes) std::memcpy(m->vertices.data(), vertices, bytes);
    m->primitiveType = render::kTriangleList;
    m->drawVertexCount = count;
    m->drawPrimitiveCount = count / 3;
    ComputeMeshBounds(*m);
    State& s = S();
    // The old mesh goes only once the new one is complete, so a failure above leaves the bank as
    // it was.
    s.meshes.Remove(mesh);
    s.meshes.Add(mesh, std::move(m));
    return true;
}

}  // namespace nk::objects
