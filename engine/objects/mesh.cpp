/*
 * Works out where each field sits in a packed vertex, measured in float words, from either a
 * flexible format code or a declaration. The read, write, copy, corner and bounds helpers all
 * index vertices through that layout. Storage allocation caps sizes and leaves an empty mesh on
 * failure. Copying moves positions and normals by a matrix and then refreshes the bounds.
 * FitPoints supplies the box, centre and radius for both meshes and whole objects.
 */
#include "engine/objects/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/platform/mesh/mesh.h"

namespace nk::objects {

// Example: position XYZ, a normal, diffuse and one 2-float texture set put the position at words
// 0-2, the normal at 3-5, diffuse at 6 and the set at 7-8. That makes 9 words or 36 bytes, and the
// position always starts at word 0.
bool ComputeVertexLayout(uint32_t format, VertexLayout& out) {
    out = VertexLayout{};
    const uint32_t size = mesh::FvfVertexSize(format);
    if (size == 0) return false;
    uint32_t word = 0;
    // The position field is a code: 0x004 adds rhw, 0x006 to 0x00E one to five blend
    // weights, 0x4002 a w; none of those but rhw has a slot of its own.
    const uint32_t position = format & render::kFvfPositionMask;
    if (position != 0) out.hasPosition = true, word = 3;
    if (position == render::kFvfXyzRhw) out.hasRhw = true, out.rhw = 3;
    if (position == render::kFvfXyzw || position == render::kFvfXyzRhw) word = 4;
    // With rhw at 0x004, a weights code gives 3 position words plus one per weight, so 0x006 gives
    // 4 words and 0x00E gives 8.
    if (position >= render::kFvfXyzB1 && position <= render::kFvfXyzB5)
        word = 3 + (position - render::kFvfXyzRhw) / 2;
    // Each field that is present takes the next free words, in this fixed order after the
    // position.
    auto place = [&](uint32_t bit, bool& has, uint32_t& at, uint32_t words) {
        if (!(format & bit)) return;
        has = true, at = word, word += words;
    };
    place(render::kFvfNormal, out.hasNormal, out.normal, 3);
    place(render::kFvfPointSize, out.hasPointSize, out.pointSize, 1);
    place(render::kFvfDiffuse, out.hasDiffuse, out.diffuse, 1);
    place(render::kFvfSpecular, out.hasSpecular, out.specular, 1);
    // Each set's size comes from two bits at 16 + 2n, where codes 0 to 3 mean 2, 3, 4 and 1
    // floats. Two sets coded 0 and 1 take 2 words and then 3.
    out.textureSets = int((format & render::kFvfTexCountMask) >> render::kFvfTexCountShift);
    for (int n = 0; n < out.textureSets; ++n) {
        static constexpr uint32_t kFloats[4] = {2, 3, 4, 1};
        out.texture[n] = word;
        out.textureSize[n] = kFloats[(format >> (16 + 2 * n)) & 3];
        word += out.textureSize[n];
    }
    out.words = word, out.bytes = word * 4;
    // A field this code does not place makes the total disagree with the platform's size, and the
    // layout is then refused.
    return out.bytes == size;
}

bool ComputeVertexLayout(const std::vector<render::VertexElement>& declaration, uint32_t vertexSize,
                         VertexLayout& out) {
    out = VertexLayout{};
    // Only non-zero sizes that are multiples of 4 work, since every slot is a float word.
    if (vertexSize == 0 || vertexSize % 4) return false;
    for (const render::VertexElement& e : declaration) {
        // Stream 0xFF marks the end of the declaration; elements of other streams are skipped.
        if (e.stream == 0xFF) break;
        if (e.stream != 0) continue;
        static constexpr uint32_t kFloats[5] = {1, 2, 3, 4, 1};  // float1..float4, colour
        const uint32_t words = e.type <= render::kDeclColor ? kFloats[e.type] : 1;
        // Each element must start on a word boundary and end inside the vertex.
        if (e.offset % 4 || e.offset + 4 * words > vertexSize) return false;
        const uint32_t at = e.offset / 4;
        auto set = [&](int n, uint32_t floats) {
            out.texture[n] = at, out.textureSize[n] = floats;
            out.textureSets = std::max(out.textureSets, n + 1);
        };
        switch (e.usage) {
            // A transformed position also takes its fourth word as rhw, then is set as a position.
            case render::kUsagePositionT: out.hasRhw = true, out.rhw = at + 3; [[fallthrough]];
            case render::kUsagePosition:
                if (e.usageIndex == 0) out.hasPosition = true, out.position = at;
                break;
            case render::kUsageNormal: out.hasNormal = true, out.normal = at; break;
            case render::kUsagePSize: out.hasPointSize = true, out.pointSize = at; break;
            case render::kUsageColor:
                if (e.usageIndex == 0) out.hasDiffuse = true, out.diffuse = at;
                if (e.usageIndex == 1) out.hasSpecular = true, out.specular = at;
                break;
            case render::kUsageTexCoord:
                if (e.usageIndex < 8) set(e.usageIndex, words);
                break;
            // Read and written as sets 1 and 2 by the commands that know no tangents.
            case render::kUsageTangent: set(1, words); break;
            case render::kUsageBinormal: set(2, words); break;
            default: break;
        }
    }
    // Slots are checked after all elements are read, since a later element can override an earlier
    // one's slot.
    if ((out.hasPosition && out.position * 4 + 12 > vertexSize) ||
        (out.hasRhw && out.rhw * 4 + 4 > vertexSize) ||
        (out.hasNormal && out.normal * 4 + 12 > vertexSize))
        return false;
    for (int n = 0; n < out.textureSets; ++n)
        if (out.texture[n] * 4 + out.textureSize[n] * 4 > vertexSize) return false;
    out.words = vertexSize / 4, out.bytes = vertexSize;
    return true;
}

bool ComputeVertexLayout(const MeshRecord& mesh, VertexLayout& out) {
    // A non-zero format code takes precedence over the declaration, and in both cases the layout
    // must match the stored vertexSize.
    bool valid = mesh.format ? ComputeVertexLayout(mesh.format, out)
                             : ComputeVertexLayout(mesh.declaration, mesh.vertexSize, out);
    return valid && out.bytes == mesh.vertexSize;
}

bool AllocateMeshStorage(MeshRecord& mesh, uint32_t vertexCount, uint32_t indexCount) {
    // The mesh is cleared first, so every failure leaves an empty mesh with zero counts.
    mesh.vertices.clear(), mesh.indices.clear();
    mesh.vertexCount = mesh.indexCount = 0;
    if (indexCount > 65535) return false;
    // An absurd count is refused rather than attempted: 256 MB of vertices at most.
    uint64_t bytes = uint64_t(vertexCount) * mesh.vertexSize;
    // For example, 1,000,000 vertices of 36 bytes come to about 36 MB and pass.
    if (bytes > (uint64_t(256) << 20)) return false;
    try {
        mesh.vertices.assign(size_t(bytes), 0);
        mesh.indices.assign(indexCount, 0);
    } catch (const std::bad_alloc&) {
        mesh.vertices.clear(), mesh.indices.clear();
        return false;
    }
    mesh.vertexCount = vertexCount, mesh.indexCount = indexCount;
    return true;
}

bool CreateMesh(MeshRecord& mesh, uint32_t format, uint32_t vertexCount, uint32_t indexCount) {
    VertexLayout layout;
    if (!ComputeVertexLayout(format, layout)) return false;
    mesh.format = format;
    mesh.vertexSize = layout.bytes;
    return AllocateMeshStorage(mesh, vertexCount, indexCount);
}

bool SetVertex(MeshRecord& mesh, uint32_t index, const VertexValues& v) {
    VertexLayout l;
    return ComputeVertexLayout(mesh, l) && SetVertex(mesh, l, index, v);
}

bool SetVertex(MeshRecord& mesh, const VertexLayout& l, uint32_t index, const VertexValues& v) {
    // Refuses an index past the count, a layout for another vertex size, or storage shorter than
    // the counts claim.
    if (index >= mesh.vertexCount || l.bytes != mesh.vertexSize ||
        mesh.vertices.size() < size_t(mesh.vertexCount) * mesh.vertexSize)
        return false;
    if (l.hasPosition) {
        WriteFloat(mesh, index, l.position, v.x);
        WriteFloat(mesh, index, l.position + 1, v.y);
        WriteFloat(mesh, index, l.position + 2, v.z);
    }
    if (l.hasNormal) {
        WriteFloat(mesh, index, l.normal, v.nx);
        WriteFloat(mesh, index, l.normal + 1, v.ny);
        WriteFloat(mesh, index, l.normal + 2, v.nz);
    }
    if (l.hasPointSize) WriteFloat(mesh, index, l.pointSize, 1.0f);
    if (l.hasDiffuse) WriteWord(mesh, index, l.diffuse, v.diffuse);
    // Set 0 whenever there is one, not only for odd set counts (bit 0x100).
    if (l.textureSets >= 1) WriteFloat(mesh, index, l.texture[0], v.u);
    // v is written only when set 0 has at least two floats.
    if (l.textureSets >= 1 && l.textureSize[0] >= 2) WriteFloat(mesh, index, l.texture[0] + 1, v.v);
    return true;
}

// Reads only the fields the layout has and leaves the rest at their defaults; i must be below
// vertexCount, and l must match m.
VertexValues GetVertex(const MeshRecord& m, const VertexLayout& l, uint32_t i) {
    VertexValues v;
    if (l.hasPosition)
        v.x = ReadFloat(m, i, l.position), v.y = ReadFloat(m, i, l.position + 1),
        v.z = ReadFloat(m, i, l.position + 2);
    if (l.hasNormal)
        v.nx = ReadFloat(m, i, l.normal), v.ny = ReadFloat(m, i, l.normal + 1),
        v.nz = ReadFloat(m, i, l.normal + 2);
    if (l.hasDiffuse) v.diffuse = ReadWord(m, i, l.diffuse);
    if (l.textureSets >= 1 && l.textureSize[0] >= 2)
        v.u = ReadFloat(m, i, l.texture[0]), v.v = ReadFloat(m, i, l.texture[0] + 1);
    return v;
}

bool CopyMeshTransformed(MeshRecord& to, const MeshRecord& from, const math::Matrix& matrix) {
    to.format = from.format;
    to.declaration = from.declaration;
    to.vertexSize = from.vertexSize;
    // Storage is sized from the source's counts; on failure nothing else is copied.
    if (!AllocateMeshStorage(to, from.vertexCount, from.indexCount)) return false;
    std::copy_n(from.vertices.begin(), std::min(to.vertices.size(), from.vertices.size()),
                to.vertices.begin());
    std::copy_n(from.indices.begin(), std::min(to.indices.size(), from.indices.size()),
                to.indices.begin());
    to.primitiveType = from.primitiveType;
    to.drawVertexCount = from.drawVertexCount;
    // A zero primitive count is derived from the vertex draw count, so 36 vertices give 12.
    to.drawPrimitiveCount =
        from.drawPrimitiveCount ? from.drawPrimitiveCount : from.drawVertexCount / 3;
    VertexLayout l;
    // Without a layout the data stays untransformed, bounds are still taken and the copy still
    // succeeds.
    if (ComputeVertexLayout(to, l)) {
        for (uint32_t i = 0; i < to.vertexCount; ++i) {
            if (l.hasPosition && !l.hasRhw) {
                uint32_t p = l.position;
                math::Vec3 at{ReadFloat(to, i, p), ReadFloat(to, i, p + 1),
                              ReadFloat(to, i, p + 2)};
                at = math::TransformCoord(at, matrix);
                WriteFloat(to, i, p, at.x), WriteFloat(to, i, p + 1, at.y);
                WriteFloat(to, i, p + 2, at.z);
            }
            if (l.hasNormal) {
                uint32_t n = l.normal;
                math::Vec3 d{ReadFloat(to, i, n), ReadFloat(to, i, n + 1), ReadFloat(to, i, n + 2)};
                // Normals are normalized again because a scaling matrix changes their length.
                d = math::Normalize(math::TransformNormal(d, matrix));
                WriteFloat(to, i, n, d.x), WriteFloat(to, i, n + 1, d.y);
                WriteFloat(to, i, n + 2, d.z);
            }
        }
    }
    ComputeMeshBounds(to);
    return true;
}

// Expands the primitives into corner triples; without indices the vertices are taken in order.
std::vector<uint32_t> TriangleCorners(const MeshRecord& m) {
    std::vector<uint32_t> order(m.indices.begin(), m.indices.end());
    if (order.empty()) {
        order.resize(m.vertexCount);
        for (uint32_t i = 0; i < m.vertexCount; ++i) order[i] = i;
    }
    if (m.primitiveType == render::kTriangleList) return order;
    std::vector<uint32_t> out;
    // Odd steps of a strip swap the first two corners to keep the winding, so order 0,1,2,3 gives
    // (0,1,2) then (2,1,3). A fan gives (0,1,2) then (0,2,3), and other types give no corners.
    for (size_t i = 2; i < order.size(); ++i) {
        if (m.primitiveType == render::kTriangleStrip)
            out.insert(out.end(),
                       i % 2
                           ? std::initializer_list<uint32_t>{order[i - 1], order[i - 2], order[i]}
                           : std::initializer_list<uint32_t>{order[i - 2], order[i - 1], order[i]});
        else if (m.primitiveType == render::kTriangleFan)
            out.insert(out.end(), {order[0], order[i - 1], order[i]});
    }
    return out;
}

// lo and hi form the starting box, so with no points they come back unchanged and the radius is 0.
PointBounds FitPoints(const std::vector<math::Vec3>& points, math::Vec3 lo, math::Vec3 hi) {
    // A NaN coordinate fails every comparison and is passed over, as fmin and fmax do.
    for (const math::Vec3& v : points) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    PointBounds b{
        lo,
        hi,
        {lo.x + (hi.x - lo.x) * 0.5f, lo.y + (hi.y - lo.y) * 0.5f, lo.z + (hi.z - lo.z) * 0.5f}};
    // The radius is the distance to the farthest point from the box centre: points (0,0,0) and
    // (2,0,0) give centre (1,0,0) and radius 1.
    float largest = 0;
    for (const math::Vec3& v : points) {
        float dx = v.x - b.centre.x, dy = v.y - b.centre.y, dz = v.z - b.centre.z;
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
    b.radius = std::sqrt(largest);
    return b;
}

void ComputeMeshBounds(MeshRecord& mesh) {
    // A mesh without usable positions keeps this inverted box, a centre at the origin and radius
    // 0, because the checks below return early.
    mesh.boundsMin = {1e6f, 1e6f, 1e6f};
    mesh.boundsMax = {-1e6f, -1e6f, -1e6f};
    mesh.centre = {0, 0, 0};
    mesh.radius = 0;
    VertexLayout l;
    if (!ComputeVertexLayout(mesh, l) || !l.hasPosition || mesh.vertexCount == 0 ||
        mesh.vertices.size() < size_t(mesh.vertexCount) * mesh.vertexSize)
        return;
    thread_local std::vector<math::Vec3> points;  // kept: bounds are taken often
    points.resize(mesh.vertexCount);
    const uint32_t p = l.position;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i)
        points[i] = {ReadFloat(mesh, i, p), ReadFloat(mesh, i, p + 1), ReadFloat(mesh, i, p + 2)};
    const PointBounds b = FitPoints(points, mesh.boundsMin, mesh.boundsMax);
    mesh.boundsMin = b.lo, mesh.boundsMax = b.hi, mesh.centre = b.centre, mesh.radius = b.radius;
}

}  // namespace nk::objects
