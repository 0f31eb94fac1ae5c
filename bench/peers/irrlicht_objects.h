// Irrlicht 1.8 beside the object bench: scene nodes moved and turned, and mesh normals
// recomputed by its mesh manipulator. The null driver: no window is needed. Its headers
// predate C++20, so it lives in a file of its own built as C++17.
#pragma once
#include <cstdint>

namespace nk::bench::irrlichtobjects {

struct Nodes;
Nodes* OpenNodes(int count);  // count empty scene nodes; null when Irrlicht cannot start
// Every node placed and turned (its own values, shifted by t), and its absolute matrix
// brought up to date.
void MoveNodes(Nodes* nodes, float t);
void CloseNodes(Nodes* nodes);

struct Mesh;
// positions: x, y, z a vertex; triangles: three vertex numbers each (below 65,536 vertices).
Mesh* OpenMesh(const float* positions, int vertexCount, const uint32_t* triangles,
               int triangleCount);
void RecalculateNormals(Mesh* mesh, bool smooth);
void CloseMesh(Mesh* mesh);

}  // namespace nk::bench::irrlichtobjects
