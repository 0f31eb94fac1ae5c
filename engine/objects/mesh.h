// The mesh helpers every object command builds on: the vertex layout of a format, storage,
// the vertex writer, the transforming copy and the bounds.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/objects/records.h"

namespace nk::objects {

// Where each element sits in a vertex, in 32-bit words (0 where absent; the position, when
// there is one, is at word 0 for a flexible format). Blend weights and indices sit between
// the position and the normal and are not placed.
struct VertexLayout {
    uint32_t words = 0, bytes = 0;
    bool hasPosition = false, hasRhw = false, hasNormal = false, hasPointSize = false,
         hasDiffuse = false, hasSpecular = false;
    uint32_t position = 0, rhw = 0, normal = 0, pointSize = 0, diffuse = 0, specular = 0;
    int textureSets = 0;
    uint32_t texture[8] = {};      // first word of each set
    uint32_t textureSize[8] = {};  // floats in each set: 1 to 4
};

// False for a code whose size the mesh layer does not know (an unknown position kind, more
// than eight texture sets) and for a code with nothing in it.
bool ComputeVertexLayout(uint32_t format, VertexLayout& out);
// A declaration's elements of stream 0 by byte offset / 4 in vertices of `vertexSize` bytes;
// a tangent fills texture set 1's four slots, a binormal set 2's. False for an element
// off a word boundary or past the vertex.
bool ComputeVertexLayout(const std::vector<render::VertexElement>& declaration, uint32_t vertexSize,
                         VertexLayout& out);
// The mesh's format, or its declaration when the format is 0; false also when the layout
// disagrees with the mesh's vertex size.
bool ComputeVertexLayout(const MeshRecord& mesh, VertexLayout& out);

// Index counts above 65,535, more than 256 MB of vertices and storage that cannot be had
// fail, leaving the mesh empty.
bool AllocateMeshStorage(MeshRecord& mesh, uint32_t vertexCount, uint32_t indexCount);
bool CreateMesh(MeshRecord& mesh, uint32_t format, uint32_t vertexCount, uint32_t indexCount);

struct VertexValues {
    float x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 0;
    uint32_t diffuse = 0xFFFFFFFFu;
    float u = 0, v = 0;
};
// Writes the elements the format has: position, normal, diffuse, set 0's u and v (only with
// one texture set or more), point size 1. False outside the vertex data.
bool SetVertex(MeshRecord& mesh, uint32_t index, const VertexValues& values);
// The same with the mesh's layout, found once for many vertices.
bool SetVertex(MeshRecord& mesh, const VertexLayout& layout, uint32_t index,
               const VertexValues& values);

// The elements SetVertex writes, read back (the defaults where the layout has none).
VertexValues GetVertex(const MeshRecord& mesh, const VertexLayout& layout, uint32_t index);

// Copies geometry and drawing counts (not material, textures or flags), positions moved by
// the matrix and normals turned and normalised, then the bounds.
bool CopyMeshTransformed(MeshRecord& to, const MeshRecord& from,
                         const math::Matrix& matrix = math::Matrix::Identity());

// The triangles as corners: the indices (or vertex numbers) of a list, or a strip or fan
// unrolled keeping each triangle's front. Points and lines give none.
std::vector<uint32_t> TriangleCorners(const MeshRecord& mesh);

// Box, centre and radius of the positions; a mesh without positions gets the empty box.
void ComputeMeshBounds(MeshRecord& mesh);

// The box of the points widening lo..hi, its centre, and the radius about that centre.
struct PointBounds {
    math::Vec3 lo, hi, centre;
    float radius = 0;
};
PointBounds FitPoints(const std::vector<math::Vec3>& points, math::Vec3 lo, math::Vec3 hi);

// Reads and writes floats of a vertex by word offset, whatever the alignment of the data.
inline size_t VertexByte(const MeshRecord& mesh, uint32_t vertex, uint32_t word) {
    return size_t(vertex) * mesh.vertexSize + size_t(word) * 4;
}
inline float ReadFloat(const MeshRecord& mesh, uint32_t vertex, uint32_t word) {
    float f;
    std::memcpy(&f, &mesh.vertices[VertexByte(mesh, vertex, word)], 4);
    return f;
}
inline void WriteFloat(MeshRecord& mesh, uint32_t vertex, uint32_t word, float value) {
    std::memcpy(&mesh.vertices[VertexByte(mesh, vertex, word)], &value, 4);
}
inline uint32_t ReadWord(const MeshRecord& mesh, uint32_t vertex, uint32_t word) {
    uint32_t w;
    std::memcpy(&w, &mesh.vertices[VertexByte(mesh, vertex, word)], 4);
    return w;
}
inline void WriteWord(MeshRecord& mesh, uint32_t vertex, uint32_t word, uint32_t value) {
    std::memcpy(&mesh.vertices[VertexByte(mesh, vertex, word)], &value, 4);
}

}  // namespace nk::objects
