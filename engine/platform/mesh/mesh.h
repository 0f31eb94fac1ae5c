// Mesh utilities the object modules build on: vertex normals from triangles, smoothing of
// normals across vertices that share a position, and welding of equal vertices.
// The vertices are packed records of `stride` bytes holding a position (three floats at
// positionOffset) and a normal (three floats at normalOffset); triangles are listed by
// indices, or by the vertices in order when there are none.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace nk::mesh {

struct Vertices {
    uint8_t* data = nullptr;
    uint32_t count = 0;
    uint32_t stride = 0;
    uint32_t positionOffset = 0;
    uint32_t normalOffset = 0;
};

// Each vertex's normal: the sum of the normals of the triangles that use it, each weighted
// by its area (the cross product of two edges, clockwise front faces in a left-handed
// frame), made unit length; vertices no triangle uses keep theirs. Triangles with an index
// outside the vertices are skipped.
void ComputeNormals(const Vertices& vertices, std::span<const uint32_t> indices);

// Vertices at the same position (to the bit) whose normals differ from each other by at
// most `threshold` on average per component take the mean of those normals, made unit
// length; at most 32 neighbours count for a vertex.
void SmoothNormals(const Vertices& vertices, float threshold);

// For each vertex, the first vertex whose bytes are all equal to it (itself when none is
// earlier): welding the mesh maps every index through it.
std::vector<uint32_t> WeldMap(const uint8_t* vertices, uint32_t count, uint32_t stride);

// Bytes of one vertex of a flexible vertex format code; 0 for a code with an unknown
// position kind or more than eight texture sets.
uint32_t FvfVertexSize(uint32_t fvf);

}  // namespace nk::mesh
