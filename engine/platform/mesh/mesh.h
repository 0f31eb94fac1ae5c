// Mesh utilities the object modules build on: vertex normals from triangles, smoothing of
// normals across vertices that share a position, welding of equal vertices and reduction
// of the triangle count.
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

// Fewer triangles: edges collapse in order of least quadric error (the planes of the
// triangles around a vertex, weighted by area, and planes standing on border edges so that a
// border keeps its line), a vertex moving onto a neighbour until `targetTriangles` remain
// or no collapse is allowed. A moved vertex takes its neighbour's bytes, so the vertex format
// is kept and no vertex is made. Equal vertices are welded first. Never moved: vertices at
// one position with other bytes (a seam: different normal or texture coordinates), between
// triangles of different groups, or on an edge that is not shared by one or two triangles
// facing alike. A border vertex moves only along a straight stretch of border, so borders
// stay where they are; no triangle turns over and a closed surface stays closed. Triangles with an
// index outside the vertices, a position that is not finite or two corners at one position are
// dropped. `groups` gives each triangle's group (empty: one group); only `positionOffset` of the
// vertices is read.
struct Reduction {
    std::vector<uint32_t> corners;    // three vertex numbers of the input a triangle kept
    std::vector<uint32_t> triangles;  // the input triangle each one was, ascending
};
Reduction ReduceTriangles(const Vertices& vertices, std::span<const uint32_t> corners,
                          std::span<const uint32_t> groups, size_t targetTriangles);

// Bytes of one vertex of a flexible vertex format code; 0 for a code with an unknown
// position kind or more than eight texture sets.
uint32_t FvfVertexSize(uint32_t fvf);

}  // namespace nk::mesh
