// Irrlicht 1.8 beside the primitives bench: its geometry creator's cube and sphere meshes,
// each put in the scene as a mesh node and removed again. The null driver: no window is
// needed. Its headers predate C++20, so it lives in a file of its own built as C++17.
#pragma once

namespace nk::bench::irrlichtprimitives {

struct Scene;
Scene* OpenScene();  // null when Irrlicht cannot start
// count cubes of edge size made (createCubeMesh, addMeshSceneNode), then every node removed.
void MakeAndRemoveCubes(Scene* scene, int count, float size);
// count spheres (createSphereMesh with these rings and segments), then removed.
void MakeAndRemoveSpheres(Scene* scene, int count, float radius, int rings, int segments);
void CloseScene(Scene* scene);

}  // namespace nk::bench::irrlichtprimitives
