// Normals from triangles, smoothing across shared positions, and the weld map.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/mesh/mesh.h"

namespace nk::mesh {
namespace {

struct V {
    float x, y, z, nx, ny, nz;
};

Vertices View(std::vector<V>& v) {
    return {reinterpret_cast<uint8_t*>(v.data()), uint32_t(v.size()), sizeof(V), 0, 12};
}

TEST(Normals, FromTriangles) {
    // A square facing -z (clockwise seen from -z) and, beside it, a triangle on y = 0 facing
    // up, sharing nothing. Normals start as garbage.
    std::vector<V> v = {{-1, 1, 0, 9, 9, 9}, {1, 1, 0, 9, 9, 9}, {-1, -1, 0, 9, 9, 9},
                        {1, -1, 0, 9, 9, 9}, {5, 0, 0, 9, 9, 9}, {5, 0, 1, 9, 9, 9},
                        {6, 0, 0, 9, 9, 9},  {7, 7, 7, 1, 2, 3}};
    const std::vector<uint32_t> indices = {0, 1, 2, 1, 3, 2, 4, 5, 6, 0, 1, 99};
    ComputeNormals(View(v), indices);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].nz, -1, 1e-6) << i;
        EXPECT_NEAR(v[i].nx, 0, 1e-6) << i;
    }
    for (int i = 4; i < 7; ++i) EXPECT_NEAR(v[i].ny, 1, 1e-6) << i;
    // Used by no triangle (the last one points outside): left as it was.
    EXPECT_EQ(v[7].nx, 1.0f);
    // Without indices the vertices are the corners in order.
    std::vector<V> list = {{0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}};
    ComputeNormals(View(list), {});
    EXPECT_NEAR(list[0].nz, -1, 1e-6);
}

TEST(Normals, SmoothingByThreshold) {
    const float r = 1 / std::sqrt(2.0f);
    // Three vertices at one corner: two normals close together, one far off.
    std::vector<V> v = {
        {1, 1, 1, 1, 0, 0}, {1, 1, 1, r, r, 0}, {1, 1, 1, 0, 0, -1}, {2, 2, 2, 0, 1, 0}};
    std::vector<V> none = v;
    SmoothNormals(View(none), 0);  // nothing is that close
    EXPECT_EQ(none[0].nx, 1.0f);
    SmoothNormals(View(v), 0.4f);
    // 0 and 1 differ by a third a component on average: both become their mean.
    EXPECT_NEAR(v[0].nx, v[1].nx, 1e-6);
    EXPECT_NEAR(v[0].ny, v[1].ny, 1e-6);
    EXPECT_NEAR(std::sqrt(v[0].nx * v[0].nx + v[0].ny * v[0].ny), 1, 1e-6);
    EXPECT_EQ(v[2].nz, -1.0f);  // too far from either
    EXPECT_EQ(v[3].ny, 1.0f);   // alone at its position
}

TEST(Weld, FirstEqualVertex) {
    std::vector<V> v = {{0, 0, 0, 0, 0, 1},
                        {1, 0, 0, 0, 0, 1},
                        {0, 0, 0, 0, 0, 1},
                        {0, 0, 0, 0, 1, 0},
                        {1, 0, 0, 0, 0, 1}};
    EXPECT_EQ(WeldMap(reinterpret_cast<uint8_t*>(v.data()), 5, sizeof(V)),
              (std::vector<uint32_t>{0, 1, 0, 3, 1}));
    EXPECT_TRUE(WeldMap(nullptr, 0, sizeof(V)).empty());
}

}  // namespace
}  // namespace nk::mesh
