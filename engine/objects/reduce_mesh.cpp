// ReduceMesh: a bank mesh with fewer triangles, in its own vertex format.
#include <algorithm>

#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/reduce_mesh.h"
#include "engine/objects/state.h"
#include "engine/platform/mesh/mesh.h"

namespace nk::objects {

namespace {

// Each range's triangles as a group, so that vertices between ranges stay put and every
// range keeps its place in the list.
std::vector<uint32_t> RangeGroups(const MeshRecord& m, size_t triangles) {
    std::vector<uint32_t> groups;
    if (!m.drawnByRanges || m.ranges.size() < 2) return groups;
    groups.assign(triangles, uint32_t(m.ranges.size()));
    for (uint32_t r = 0; r < m.ranges.size(); ++r) {
        const size_t first = m.ranges[r].start / 3;
        for (size_t t = first; t < std::min(triangles, first + m.ranges[r].primitiveCount); ++t)
            groups[t] = r;
    }
    return groups;
}

// Bones name the vertices they move: the kept vertices renumbered, `source` giving each new
// vertex's old number.
void RenumberBones(MeshRecord& m, const std::vector<uint32_t>& source, uint32_t oldCount) {
    std::vector<float> weight;
    for (BoneRecord& b : m.bones) {
        weight.assign(oldCount, -1);
        for (size_t i = 0; i < b.vertices.size() && i < b.weights.size(); ++i)
            if (b.vertices[i] < oldCount) weight[b.vertices[i]] = b.weights[i];
        b.vertices.clear(), b.weights.clear();
        for (uint32_t n = 0; n < source.size(); ++n)
            if (weight[source[n]] >= 0)
                b.vertices.push_back(n), b.weights.push_back(weight[source[n]]);
    }
}

}  // namespace

bool ReduceMeshTriangles(MeshRecord& m, int percent) {
    VertexLayout l;
    if (!ComputeVertexLayout(m, l) || !l.hasPosition || l.hasRhw ||
        m.vertices.size() < size_t(m.vertexCount) * m.vertexSize)
        return false;
    const std::vector<uint32_t> corners = TriangleCorners(m);
    const size_t triangles = corners.size() / 3;
    if (triangles == 0) return false;
    const size_t target = std::max<size_t>(1, (triangles * size_t(percent) + 50) / 100);
    const mesh::Vertices vertices{m.vertices.data(), m.vertexCount, m.vertexSize, l.position * 4,
                                  0};
    const mesh::Reduction r =
        mesh::ReduceTriangles(vertices, corners, RangeGroups(m, triangles), target);

    // The vertices kept, in their old order; one a corner when indices cannot hold them.
    std::vector<uint32_t> renumber(m.vertexCount, UINT32_MAX), source;
    for (uint32_t c : r.corners)
        if (renumber[c] == UINT32_MAX) renumber[c] = 0;
    for (uint32_t i = 0; i < m.vertexCount; ++i)
        if (renumber[i] == 0) renumber[i] = uint32_t(source.size()), source.push_back(i);
    const bool indexed = source.size() <= 65535 && r.corners.size() <= 65535;
    if (!indexed) source = r.corners;
    MeshRecord out;
    out.vertexSize = m.vertexSize;
    if (!AllocateMeshStorage(out, uint32_t(source.size()),
                             indexed ? uint32_t(r.corners.size()) : 0))
        return false;
    for (uint32_t n = 0; n < source.size(); ++n)
        std::copy_n(&m.vertices[size_t(source[n]) * m.vertexSize], m.vertexSize,
                    &out.vertices[size_t(n) * m.vertexSize]);
    if (indexed)
        for (size_t c = 0; c < r.corners.size(); ++c)
            out.indices[c] = uint16_t(renumber[r.corners[c]]);

    // Ranges shrink to the triangles they kept, still in list order.
    if (m.drawnByRanges)
        for (MaterialRange& g : m.ranges) {
            const uint32_t first = g.start / 3, end = first + g.primitiveCount;
            const auto lo = std::lower_bound(r.triangles.begin(), r.triangles.end(), first);
            const auto hi = std::lower_bound(r.triangles.begin(), r.triangles.end(), end);
            g.start = uint32_t(lo - r.triangles.begin()) * 3;
            g.primitiveCount = uint32_t(hi - lo);
            g.indexCount = g.primitiveCount * 3;
        }
    RenumberBones(m, source, m.vertexCount);
    m.vertices.swap(out.vertices);
    m.indices.swap(out.indices);
    m.vertexCount = out.vertexCount, m.indexCount = out.indexCount;
    m.primitiveType = render::kTriangleList;
    m.drawVertexCount = m.vertexCount;
    m.drawPrimitiveCount = uint32_t(r.corners.size() / 3);
    // Vertex copies kept for animation no longer match the vertices.
    m.backup.clear();
    m.morphFrames.clear();
    m.verticesChanged = true;
    ComputeMeshBounds(m);
    return true;
}

}  // namespace nk::objects

namespace nk {

void ReduceMesh(int mesh, int percent) {
    objects::MeshRecord* m = objects::FindMesh(mesh);
    if (!m || percent >= 100) return;
    objects::ReduceMeshTriangles(*m, std::max(percent, 1));
}

}  // namespace nk
