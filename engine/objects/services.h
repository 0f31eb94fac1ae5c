// What the object module offers other modules: mesh data in and out of the mesh bank.
// Numbers are not range-checked and nothing is reported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nk::objects {

// A bank mesh as packed vertices of its format, its indices expanded (three vertices a
// triangle of an indexed list). False when the mesh is missing or its format unreadable.
bool MeshVertices(int mesh, uint32_t& format, uint32_t& vertexSize, std::vector<uint8_t>& out);
// A triangle list of packed vertices in the format becomes bank mesh `mesh` (replacing
// one there), drawn without indices. False for a format the meshes cannot hold, a byte
// count that is not whole triangles, or no memory.
bool MeshFromTriangles(int mesh, uint32_t format, const uint8_t* vertices, size_t bytes);

}  // namespace nk::objects
