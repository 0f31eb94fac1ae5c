// Irrlicht 1.8's scene manager with its software renderer (Burning's Video) drawing the
// object scene bench's cubes and meshes as mesh nodes, lit by light nodes, in linear fog.
// Its headers predate C++20, so it lives in a file of its own built as C++17.
#pragma once
#include <cstdint>

namespace nk::bench::irrlichtscene {

// Vertices are x, y, z, nx, ny, nz, u, v.
struct MeshData {
    const float* vertices;
    int vertexCount;
    const uint16_t* indices;
    int indexCount;
    float position[3], angle;  // angle about y, degrees
    float scale;
    int texture;
};

struct SceneData {
    const MeshData* meshes;  // every cube and every large mesh
    int meshCount;
    const uint32_t* const* texels;  // ARGB, size x size each
    int textureCount, textureSize;
    float eye[3], target[3];
    float fovY, nearZ, farZ;
    uint32_t fog, ambient;
    float fogStart, fogEnd;
    const float* lamps;  // per point light: x, y, z, r, g, b, range
    int lampCount;
};

struct Scene;
// A window of w x h holding the scene; null without an X display.
Scene* Open(int w, int h, const SceneData& data);
// One frame: clear, the scene seen from the eye (or looking away from it: all culled),
// present. The draw calls the scene manager made for it.
int Draw(Scene* scene, bool lookAway);
void Close(Scene* scene);

}  // namespace nk::bench::irrlichtscene
