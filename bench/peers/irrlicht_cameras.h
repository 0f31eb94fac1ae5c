// Irrlicht's software renderer (Burning's Video) drawing the camera bench's spheres as mesh
// nodes: one view, four views side by side, or a view plus one into a render-target
// texture. Its headers predate C++20, so it lives in a file of its own built as C++17.
#pragma once
#include <cstdint>

namespace nk::bench::irrlicht3d {

struct SceneData {
    const float* vertices;  // x, y, z, nx, ny, nz, u, v
    int vertexCount;
    const uint16_t* indices;
    int indexCount;
    const uint32_t* texels;  // ARGB, size x size
    int textureSize;
    const float* placements;  // per sphere: x, y, z, angle about y in degrees
    int spheres;
    float eye[3], target[3];
    float fovY, nearZ, farZ;
    uint32_t fog, ambient;
    float fogStart, fogEnd;
    const float* lamps;  // per point light: x, y, z, r, g, b
    int lampCount;
};

enum Layout { kOneView = 0, kFourViews = 1, kViewAndImage = 2 };

struct Scene;
// A window of w x h holding the scene; null without an X display.
Scene* Open(int w, int h, const SceneData& data, int imageSize);
// One frame: clear, the views of the layout, present.
void Draw(Scene* scene, Layout layout);
void Close(Scene* scene);

}  // namespace nk::bench::irrlicht3d
