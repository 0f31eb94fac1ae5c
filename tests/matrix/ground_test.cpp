// GetGroundHeight against the triangles the matrix draws: a vertical ray cast into the
// vertex buffer at random points, on square tiles and on tiles four times wider than deep.
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "tests/matrix/fixture.h"

namespace nk::testing {
namespace {

class Ground : public MatrixTest {};

// Height where a vertical line at (x, z) meets the drawn triangle (a, b, c), if it does.
std::optional<float> Hit(const matrix::MatrixVertex& a, const matrix::MatrixVertex& b,
                         const matrix::MatrixVertex& c, float x, float z) {
    // Local vertices are (x, z-along-depth, -height).
    const double d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    const double l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (z - c.y)) / d;
    const double l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (z - c.y)) / d;
    const double l3 = 1 - l1 - l2;
    const double e = -1e-6;
    if (l1 < e || l2 < e || l3 < e) return std::nullopt;
    return float(-(l1 * a.z + l2 * b.z + l3 * c.z));
}

float RayCast(const std::vector<matrix::MatrixVertex>& v, int across, float tw, float td, float x,
              float z, int down) {
    const int tx = std::min(int(x / tw), across - 1), tz = std::min(int(z / td), down - 1);
    const matrix::MatrixVertex* t = &v[size_t((tz * across + tx) * 4)];
    if (auto h = Hit(t[0], t[1], t[2], x, z)) return *h;
    if (auto h = Hit(t[0], t[2], t[3], x, z)) return *h;
    ADD_FAILURE() << "no triangle under " << x << "," << z;
    return 0;
}

TEST_F(Ground, EqualsARayCastIntoTheDrawnTriangles) {
    struct Case {
        float width, depth;
        int across, down;
    } cases[] = {{80, 80, 8, 8}, {80, 40, 5, 10}};  // tiles 10 x 10, and 16 x 4
    std::mt19937 random(7);
    for (const Case& c : cases) {
        MakeMatrix(1, c.width, c.depth, c.across, c.down);
        RandomizeMatrix(1, 10);
        UpdateMatrix(1);
        const auto v = Vertices(1);
        const float tw = c.width / float(c.across), td = c.depth / float(c.down);
        std::uniform_real_distribution<float> px(0, c.width), pz(0, c.depth);
        for (int i = 0; i < 10000; ++i) {
            const float x = px(random), z = pz(random);
            ASSERT_NEAR(GetGroundHeight(1, x, z), RayCast(v, c.across, tw, td, x, z, c.down), 1e-4)
                << x << "," << z << " on " << c.across << " x " << c.down;
        }
        // At grid points the height is the point's own.
        for (int z = 0; z <= c.down; ++z)
            for (int x = 0; x <= c.across; ++x)
                EXPECT_EQ(GetGroundHeight(1, float(x) * tw, float(z) * td),
                          GetMatrixHeight(1, x, z));
        DeleteMatrix(1);
    }
}

TEST_F(Ground, OutsideTheMatrixClampsToItsEdge) {
    MakeMatrix(1, 40, 20, 4, 2);
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x <= 4; ++x) SetMatrixHeight(1, x, z, float(x * 3 + z * 7 + (x == 1)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, z, sameAsX, sameAsZ;
    } cases[] = {
        {-5, 13, 0, 13},   {-0.5f, 5, 0, 5},   {55, 13, 40, 13},     {12, -3, 12, 0},
        {12, 300, 12, 20}, {-9, -9, 0, 0},     {1e30f, 5, 40, 5},    {nan, 5, 0, 5},
        {5, nan, 5, 0},    {-inf, inf, 0, 20}, {3e9f, -3e9f, 40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGroundHeight(1, c.x, c.z), GetGroundHeight(1, c.sameAsX, c.sameAsZ))
            << c.x << "," << c.z;
    EXPECT_EQ(GetGroundHeight(1, 0, 0), GetMatrixHeight(1, 0, 0));
    EXPECT_EQ(GetGroundHeight(1, 40, 20), GetMatrixHeight(1, 4, 2));
}

}  // namespace
}  // namespace nk::testing
