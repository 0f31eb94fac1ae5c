#include "engine/objects/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace nk::objects {

bool ComputeVertexLayout(uint32_t format, VertexLayout& out) {
    out = VertexLayout{};
    uint32_t word = 0;
    switch (format & render::kFvfPositionMask) {
        case 0: break;
        case render::kFvfXyz: out.hasPosition = true, word = 3; break;
        case render::kFvfXyzRhw: out.hasPosition = out.hasRhw = true, out.rhw = 3, word = 4; break;
        default: return false;  // blend weights and the four-component position are not placed
    }
    auto place = [&](uint32_t bit, bool& has, uint32_t& at, uint32_t size) {
        if (!(format & bit)) return;
        has = true, at = word, word += size;
    };
    place(render::kFvfNormal, out.hasNormal, out.normal, 3);
    place(render::kFvfPointSize, out.hasPointSize, out.pointSize, 1);
    place(render::kFvfDiffuse, out.hasDiffuse, out.diffuse, 1);
    place(render::kFvfSpecular, out.hasSpecular, out.specular, 1);
    out.textureSets = int((format & render::kFvfTexCountMask) >> render::kFvfTexCountShift);
    if (out.textureSets > 8) return false;
    for (int n = 0; n < out.textureSets; ++n) {
        static constexpr uint32_t kFloats[4] = {2, 3, 4, 1};
        out.texture[n] = word;
        out.textureSize[n] = kFloats[(format >> (16 + 2 * n)) & 3];
        word += out.textureSize[n];
    }
    out.words = word, out.bytes = word * 4;
    return word > 0;
}

bool AllocateMeshStorage(MeshRecord& mesh, uint32_t vertexCount, uint32_t indexCount) {
    mesh.vertices.clear(), mesh.indices.clear();
    mesh.vertexCount = mesh.indexCount = 0;
    if (indexCount > 65535) return false;
    // An absurd count is refused rather than attempted: 256 MB of vertices at most.
    uint64_t bytes = uint64_t(vertexCount) * mesh.vertexSize;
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

namespace {

size_t At(const MeshRecord& mesh, uint32_t vertex, uint32_t word) {
    return size_t(vertex) * mesh.vertexSize + size_t(word) * 4;
}

}  // namespace

float ReadFloat(const MeshRecord& mesh, uint32_t vertex, uint32_t word) {
    float f;
    std::memcpy(&f, &mesh.vertices[At(mesh, vertex, word)], 4);
    return f;
}
void WriteFloat(MeshRecord& mesh, uint32_t vertex, uint32_t word, float value) {
    std::memcpy(&mesh.vertices[At(mesh, vertex, word)], &value, 4);
}
uint32_t ReadWord(const MeshRecord& mesh, uint32_t vertex, uint32_t word) {
    uint32_t w;
    std::memcpy(&w, &mesh.vertices[At(mesh, vertex, word)], 4);
    return w;
}
void WriteWord(MeshRecord& mesh, uint32_t vertex, uint32_t word, uint32_t value) {
    std::memcpy(&mesh.vertices[At(mesh, vertex, word)], &value, 4);
}

bool SetVertex(MeshRecord& mesh, uint32_t index, const VertexValues& v) {
    VertexLayout l;
    if (index >= mesh.vertexCount || !ComputeVertexLayout(mesh.format, l) ||
        l.bytes != mesh.vertexSize)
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
    if (l.textureSets >= 1 && l.textureSize[0] >= 2) {
        WriteFloat(mesh, index, l.texture[0], v.u);
        WriteFloat(mesh, index, l.texture[0] + 1, v.v);
    }
    return true;
}

bool CopyMeshTransformed(MeshRecord& to, const MeshRecord& from, const math::Matrix& matrix) {
    to.format = from.format;
    to.vertexSize = from.vertexSize;
    if (!AllocateMeshStorage(to, from.vertexCount, from.indexCount)) return false;
    to.vertices = from.vertices;
    to.indices = from.indices;
    to.primitiveType = from.primitiveType;
    to.drawVertexCount = from.drawVertexCount;
    to.drawPrimitiveCount =
        from.drawPrimitiveCount ? from.drawPrimitiveCount : from.drawVertexCount / 3;
    VertexLayout l;
    if (ComputeVertexLayout(to.format, l) && l.bytes == to.vertexSize) {
        for (uint32_t i = 0; i < to.vertexCount; ++i) {
            if (l.hasPosition && !l.hasRhw) {
                math::Vec3 p{ReadFloat(to, i, 0), ReadFloat(to, i, 1), ReadFloat(to, i, 2)};
                p = math::TransformCoord(p, matrix);
                WriteFloat(to, i, 0, p.x), WriteFloat(to, i, 1, p.y), WriteFloat(to, i, 2, p.z);
            }
            if (l.hasNormal) {
                uint32_t n = l.normal;
                math::Vec3 d{ReadFloat(to, i, n), ReadFloat(to, i, n + 1), ReadFloat(to, i, n + 2)};
                d = math::Normalize(math::TransformNormal(d, matrix));
                WriteFloat(to, i, n, d.x), WriteFloat(to, i, n + 1, d.y);
                WriteFloat(to, i, n + 2, d.z);
            }
        }
    }
    ComputeMeshBounds(to);
    return true;
}

std::vector<uint32_t> TriangleCorners(const MeshRecord& m) {
    std::vector<uint32_t> order(m.indices.begin(), m.indices.end());
    if (order.empty()) {
        order.resize(m.vertexCount);
        for (uint32_t i = 0; i < m.vertexCount; ++i) order[i] = i;
    }
    if (m.primitiveType == render::kTriangleList) return order;
    std::vector<uint32_t> out;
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

void ComputeMeshBounds(MeshRecord& mesh) {
    mesh.boundsMin = {1e6f, 1e6f, 1e6f};
    mesh.boundsMax = {-1e6f, -1e6f, -1e6f};
    mesh.centre = {0, 0, 0};
    mesh.radius = 0;
    VertexLayout l;
    if (!ComputeVertexLayout(mesh.format, l) || !l.hasPosition || l.bytes != mesh.vertexSize ||
        mesh.vertexCount == 0)
        return;
    math::Vec3& lo = mesh.boundsMin;
    math::Vec3& hi = mesh.boundsMax;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        float x = ReadFloat(mesh, i, 0), y = ReadFloat(mesh, i, 1), z = ReadFloat(mesh, i, 2);
        lo = {std::fmin(lo.x, x), std::fmin(lo.y, y), std::fmin(lo.z, z)};
        hi = {std::fmax(hi.x, x), std::fmax(hi.y, y), std::fmax(hi.z, z)};
    }
    mesh.centre = {lo.x + (hi.x - lo.x) * 0.5f, lo.y + (hi.y - lo.y) * 0.5f,
                   lo.z + (hi.z - lo.z) * 0.5f};
    float largest = 0;
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        float dx = ReadFloat(mesh, i, 0) - mesh.centre.x,
              dy = ReadFloat(mesh, i, 1) - mesh.centre.y,
              dz = ReadFloat(mesh, i, 2) - mesh.centre.z;
        largest = std::fmax(largest, dx * dx + dy * dy + dz * dz);
    }
    mesh.radius = std::sqrt(largest);
}

}  // namespace nk::objects
