// Irrlicht's terrain scene node on the terrain bench's heightmap and texture, drawn by Burning's
// Video or by its OpenGL driver (Mesa's llvmpipe under Xvfb). Its headers predate C++20, so it
// lives in a file of its own built as C++17.
#pragma once
#include <cstdint>

namespace nk::bench::irrlichtterrain {

struct TerrainData {
    const char* heightmap;  // 8-bit grey PNG, one pixel a grid point
    const char* texture;    // drawn whole on every tile
    int tiles;              // the heightmap holds tiles + 1 points a side
    float tileSize, heightScale;
    float eye[3], target[3];
    float fovY, nearZ, farZ;
    float lightDirection[3];
    uint32_t ambient;  // ARGB
};

enum Driver { kBurnings = 0, kOpenGl = 1 };

struct Scene;
// A window of w x h holding two terrain nodes on the same data: one drawing every triangle
// (maxLOD 1), one at the node's default levels of detail. Null without an X display.
Scene* Open(Driver driver, int w, int h, const TerrainData& data);
// One frame of one of the two nodes, presented; gives the triangles drawn.
int Draw(Scene* scene, bool defaultLevels);
// ITerrainSceneNode::getHeight of the full-detail node at world (x, z).
float Height(Scene* scene, float x, float z);
void Close(Scene* scene);

}  // namespace nk::bench::irrlichtterrain
