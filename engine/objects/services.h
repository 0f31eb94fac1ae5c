// What the object module offers other modules: mesh data in and out of the mesh bank.
// Numbers are not range-checked and nothing is reported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/math/types.h"

namespace nk::objects {

// A bank mesh as packed vertices of its format, its indices expanded (three vertices a
// triangle of an indexed list). False when the mesh is missing or its format unreadable.
bool MeshVertices(int mesh, uint32_t& format, uint32_t& vertexSize, std::vector<uint8_t>& out);
// A triangle list of packed vertices in the format becomes bank mesh `mesh` (replacing
// one there), drawn without indices. False for a format the meshes cannot hold, a byte
// count that is not whole triangles, or no memory.
bool MeshFromTriangles(int mesh, uint32_t format, const uint8_t* vertices, size_t bytes);

// The nearest shown object of first..last (0, 0: every one) that the segment from..to
// crosses, by its polygons whatever its collision shape: its number, the point and the
// distance from `from`. False when none is crossed.
struct ObjectRayHit {
    int object = 0;
    math::Vec3 point{0, 0, 0};
    float distance = 0;
};
bool RayAgainstObjects(math::Vec3 from, math::Vec3 to, int first, int last, ObjectRayHit* hit);
// Triangles of the object's shown meshes (in its own space) that touch the box min..max.
int TrianglesInBox(int object, math::Vec3 min, math::Vec3 max);
// The grid test: how many cells of a cells x cells x cells grid over the object's bounds hold
// some triangle of it (0 for a missing object or cells outside 1..64).
int GridCellsHit(int object, int cells);
// A camera's collision proxy: where it was at the end of the last frame and its radius.
// False when the camera has none. The follow camera's wanted point is checked against it.
bool CameraCollisionProxy(int camera, math::Vec3* previous, float* radius);

}  // namespace nk::objects
