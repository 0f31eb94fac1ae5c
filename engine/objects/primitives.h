// Geometry built in code: the builders behind the primitive commands and the
// bound meshes. Each returns false when the mesh cannot hold it (no storage
// made with `create`, or existing storage too small without it), leaving what
// the mesh had.
#pragma once
#include <cstdint>

#include "engine/objects/records.h"

namespace nk::objects {

constexpr uint32_t kFormatTextured = 0x112;  // position, normal, one set of u, v
constexpr uint32_t kFormatColoured = 0x152;  // and a diffuse colour
constexpr uint32_t kFormatPosition = 0x002;

// A triangle strip of (rings + 1) x (segments + 1) vertices from the top pole
// down, two indices a vertex of every ring but the last; rings and segments
// below 1 count as 1.
bool BuildSphere(MeshRecord& mesh, bool create, math::Vec3 centre, float radius, int rings,
                 int segments, uint32_t format, uint32_t diffuse);
// 24 vertices, four a face in the order -z, +z, +y, -y, +x, -x; 36 indices.
bool BuildBox(MeshRecord& mesh, bool create, math::Vec3 min, math::Vec3 max, uint32_t format,
              uint32_t diffuse);
// Face `face` of the box (0 -z, 1 +z, 2 +y, 3 -y, 4 +x, 5 -x) as four vertices
// from `vertex` and six indices from `index`, into storage that holds them; the
// top corners go to `apex` when one is given.
void WriteBoxFace(MeshRecord& mesh, uint32_t vertex, uint32_t index, uint32_t face, math::Vec3 min,
                  math::Vec3 max, uint32_t diffuse, const math::Vec3* apex = nullptr);
// The box of edge size with its top corners moved to the apex, keeping the
// box's normals and texture coordinates.
bool BuildPyramid(MeshRecord& mesh, float size);
// An open tube, 31 pairs of vertices (top, bottom) as a strip; the last pair
// closes it.
bool BuildCylinder(MeshRecord& mesh, float size);
// An open cone: apex and base point for 11 steps and a closing base point, 11
// triangles.
bool BuildCone(MeshRecord& mesh, float size);
// Two triangles in the x-y plane facing +z.
bool BuildPlane(MeshRecord& mesh, float width, float height);
bool BuildTriangle(MeshRecord& mesh, math::Vec3 a, math::Vec3 b, math::Vec3 c);

}  // namespace nk::objects
