// Irrlicht 1.8 beside the collision bench: a triangle mesh in an octree triangle selector,
// asked by its collision manager's getCollisionPoint, and spheres moved by collision response
// animators. The null driver: no window is needed. Its headers predate C++20, so it lives in
// a file of its own built as C++17.
#pragma once
#include <cstdint>
#include <vector>

namespace nk::bench::irrlichtcollision {

struct Scene;
Scene* OpenScene();  // null when Irrlicht cannot start
void CloseScene(Scene* scene);

// A mesh (positions x, y, z a vertex; triangles by index) as a mesh node with an octree
// selector; the meshes added so far form the world the queries and animators see.
void AddMesh(Scene* scene, const std::vector<float>& positions,
             const std::vector<uint32_t>& triangles);

// Segments as six floats each: the hits getCollisionPoint finds, and their distances summed.
int CastSegments(Scene* scene, const std::vector<float>& segments, double* distanceSum);

// count spheres of this radius at the points (three floats each), each with a collision
// response animator over the world (no gravity).
void AddSpheres(Scene* scene, const std::vector<float>& points, float radius);
// One frame: every sphere moved by the step, then its animator run.
void StepSpheres(Scene* scene, float dx, float dy, float dz, uint32_t timeMs);
// The spheres' heights summed, to compare with ours.
double SphereHeightSum(Scene* scene);

}  // namespace nk::bench::irrlichtcollision
