// Small 3D scenes for the render tests: coloured vertices, boxes wound front-face
// clockwise, the eye at the origin looking along +z, and pre-transformed screen rectangles.
#pragma once
#include <cstring>
#include <vector>

#include "engine/platform/math/matrix.h"
#include "engine/platform/render/render.h"

namespace nk::render::test {

struct ColorVertex {
    float x, y, z;
    uint32_t color;
};
constexpr uint32_t kColorFvf = kFvfXyz | kFvfDiffuse;

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
};
constexpr uint32_t kScreenFvf = kFvfXyzRhw | kFvfDiffuse;

// 90 degrees, square, near 1, far 100.
inline void EyeAtOrigin(Device* device) {
    math::Matrix p = math::PerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100.0f);
    device->SetTransform(kTransformProjection, &p);
}

// A quad as two triangles (a, b, c), (a, c, d) in the order given.
inline void AddQuad(std::vector<ColorVertex>& out, const ColorVertex& a, const ColorVertex& b,
                    const ColorVertex& c, const ColorVertex& d) {
    for (const ColorVertex* v : {&a, &b, &c, &a, &c, &d}) out.push_back(*v);
}

// The triangles of the box [x0, x1] x [y0, y1] x [z0, z1], each face clockwise seen
// from outside (the front face of a left-handed scene).
inline std::vector<ColorVertex> Box(float x0, float y0, float z0, float x1, float y1, float z1,
                                    uint32_t color) {
    auto v = [&](int i) {  // corner i: bit 0 x, bit 1 y, bit 2 z
        return ColorVertex{i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, color};
    };
    // Corner cycles clockwise seen from outside: -z, +z, -x, +x, -y, +y.
    const int faces[6][4] = {{0, 2, 3, 1}, {5, 7, 6, 4}, {4, 6, 2, 0},
                             {1, 3, 7, 5}, {4, 0, 1, 5}, {2, 6, 7, 3}};
    std::vector<ColorVertex> out;
    for (const auto& f : faces) AddQuad(out, v(f[0]), v(f[1]), v(f[2]), v(f[3]));
    return out;
}

// The rectangle [x0, x1) x [y0, y1) of pixels at depth z, clockwise.
inline void ScreenRect(Device* device, float x0, float y0, float x1, float y1, float z,
                       uint32_t color) {
    ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color},
                         {x1 - 0.5f, y0 - 0.5f, z, 1, color},
                         {x0 - 0.5f, y1 - 0.5f, z, 1, color},
                         {x1 - 0.5f, y1 - 0.5f, z, 1, color}};
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(ScreenVertex));
}

}  // namespace nk::render::test
