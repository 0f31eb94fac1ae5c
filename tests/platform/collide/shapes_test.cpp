// Single-triangle tests and pairs of shapes, each a table of cases placed where a careless
// test goes wrong: exactly touching, just apart, and the axes only an edge pair can find.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/collide/collide.h"

namespace nk::collide {
namespace {

using math::Matrix;

constexpr float kNaN = NAN;

// The triangle has legs 1 in the plane z = 0, and t is the fraction of delta travelled. From z =
// -1 with delta z = 2 the plane is met at t = 0.5, and from z = 1 with delta z = -4 at t = 0.25,
// so both faces are hit. The long edge is x + y = 1, so (0.6, 0.6) is outside, and a delta z of
// 0.9 stops at z = -0.1.
TEST(RayTriangle, Cases) {
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct Case {
        const char* name;
        Vec3 origin, delta;
        bool hit;
        float t;
    } cases[] = {
        {"inside, from the front", {0.25f, 0.25f, -1}, {0, 0, 2}, true, 0.5f},
        {"inside, from the back", {0.25f, 0.25f, 1}, {0, 0, -4}, true, 0.25f},
        {"on an edge", {0.5f, 0, -1}, {0, 0, 2}, true, 0.5f},
        {"on the long edge", {0.5f, 0.5f, -1}, {0, 0, 2}, true, 0.5f},
        {"on a corner", {1, 0, -1}, {0, 0, 2}, true, 0.5f},
        {"outside", {0.6f, 0.6f, -1}, {0, 0, 2}, false, 0},
        {"too short", {0.25f, 0.25f, -1}, {0, 0, 0.9f}, false, 0},
        {"pointing away", {0.25f, 0.25f, -1}, {0, 0, -2}, false, 0},
        {"in the plane", {-1, 0.25f, 0}, {3, 0, 0}, false, 0},
        {"NaN origin", {kNaN, 0.25f, -1}, {0, 0, 2}, false, 0},
        {"NaN motion", {0.25f, 0.25f, -1}, {0, kNaN, 2}, false, 0},
        {"no motion", {0.25f, 0.25f, 0}, {0, 0, 0}, false, 0},
    };
    for (const Case& k : cases) {
        // Starting at -1 means a hit that never writes t fails the EXPECT_NEAR.
        float t = -1;
        EXPECT_EQ(RayTriangle(k.origin, k.delta, a, b, c, 1, &t), k.hit) << k.name;
        if (k.hit) { EXPECT_NEAR(t, k.t, 1e-6f) << k.name; }
    }
    // A triangle with no area is never hit, however it lies.
    float t;
    // All three corners lie on the x axis, so the crossing at (0.5, 0, 0) is on the triangle's
    // line yet must not count.
    EXPECT_FALSE(RayTriangle({0.5f, 0, -1}, {0, 0, 2}, a, b, {2, 0, 0}, 1, &t));
    EXPECT_FALSE(RayTriangle({0, 0, -1}, {0, 0, 2}, a, a, a, 1, &t));
}

// The turn is applied before the translation, so the box turns about its own centre and then moves
// to centre; the scale-turn-move test shows this order, with its centre landing at x = 10.
Box Turned(Vec3 centre, Vec3 half, const Matrix& turn) {
    return BoxFromBounds(-half, half, turn * math::Translation(centre.x, centre.y, centre.z));
}

TEST(ShapePairs, Table) {
    const Box unit = Turned({0, 0, 0}, {1, 1, 1}, Matrix::Identity());
    // Two unit cubes, one turned 45 degrees about z, the other about y: their nearest parts
    // are an edge along z and an edge along y, parted only by the cross axis x (1.4142 apart
    // at the touch).
    const Matrix aboutZ = math::RotationZ(0.7853982f), aboutY = math::RotationY(0.7853982f);
    // Each cube has side 1, so an edge turned 45 degrees stands 0.7071 from its centre. The same
    // 0.7071 puts the turned cube's near edge at 1.7 - 0.7071 = 0.9929, inside the face x = 1, and
    // at 1.72 - 0.7071 = 1.0129, beyond it.
    const Vec3 half{0.5f, 0.5f, 0.5f};
    // The sphere at (1.7, 1.7, 0) is 0.7 * 1.4142 = 0.9899 from the box edge at (1, 1), so radius
    // 1 reaches it and 0.98 does not. Every corner of the triangle by the box corner has x >= 1.2,
    // so all of it lies past x = 1.
    struct Case {
        const char* name;
        bool expected, actual;
    } cases[] = {
        {"spheres at exactly the sum", true, SpheresTouch({{0, 0, 0}, 1}, {{3, 0, 0}, 2})},
        {"spheres just apart", false, SpheresTouch({{0, 0, 0}, 1}, {{3.001f, 0, 0}, 2})},
        {"sphere into a box edge", true, SphereBoxTouch({{1.7f, 1.7f, 0}, 1}, unit)},
        {"sphere by a box edge", false, SphereBoxTouch({{1.7f, 1.7f, 0}, 0.98f}, unit)},
        {"sphere on a face", true, SphereBoxTouch({{0, 2, 0}, 1}, unit)},
        {"sphere inside", true, SphereBoxTouch({{0.1f, 0, 0}, 0.1f}, unit)},
        {"boxes face to face", true,
         BoxesTouch(unit, Turned({2, 0, 0}, {1, 1, 1}, Matrix::Identity()))},
        {"boxes at 45 degrees, edges apart", false,
         BoxesTouch(Turned({0, 0, 0}, half, aboutZ), Turned({1.43f, 0, 0}, half, aboutY))},
        {"boxes at 45 degrees, edges crossing", true,
         BoxesTouch(Turned({0, 0, 0}, half, aboutZ), Turned({1.40f, 0, 0}, half, aboutY))},
        {"corner into a face at 45 degrees", true,
         BoxesTouch(unit, Turned({1 + 0.7f, 0, 0}, {0.5f, 0.5f, 0.5f}, aboutZ))},
        {"corner short of a face at 45 degrees", false,
         BoxesTouch(unit, Turned({1 + 0.72f, 0, 0}, {0.5f, 0.5f, 0.5f}, aboutZ))},
        {"triangle through a box", true,
         TriangleBoxTouch({-5, 0, -5}, {5, 0, -5}, {0, 0, 5}, unit)},
        {"triangle by a box corner", false,
         TriangleBoxTouch({1.2f, 1.2f, 1.2f}, {3, 1.2f, 0}, {1.2f, 3, 0}, unit)},
        {"triangle on a sphere", true,
         TriangleSphereTouch({-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {{0, 1, 0.5f}, 1})},
        {"triangle under a sphere", false,
         TriangleSphereTouch({-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {{0, 1.01f, 0.5f}, 1})},
    };
    for (const Case& k : cases) EXPECT_EQ(k.actual, k.expected) << k.name;

    // The long edge here is x + y = 2. The overlapping triangle's corner (1, 1) sits on it, while
    // every corner of the apart one has x + y >= 2.2, a gap that only a direction within the plane
    // reveals.
    const Vec3 flat[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    struct TriangleCase {
        const char* name;
        Vec3 other[3];
        bool touch;
    } triangles[] = {
        {"piercing", {{0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {3, 3, 0}}, true},
        {"above", {{0.5f, 0.5f, 0.1f}, {1, 0.5f, 1}, {0.5f, 1, 1}}, false},
        {"coplanar, overlapping", {{1, 1, 0}, {3, 1, 0}, {1, 3, 0}}, true},
        {"coplanar, apart across the long edge",
         {{1.1f, 1.1f, 0}, {3, 1.1f, 0}, {1.1f, 3, 0}},
         false},
    };
    for (const TriangleCase& k : triangles)
        EXPECT_EQ(TrianglesTouch(flat, k.other), k.touch) << k.name;
}

// Along world x the box spans the z half 3 around 10, giving 7 to 13, and along z the doubled x
// half 2. The tolerance allows for the float quarter turn's cosine not being exactly zero.
TEST(ShapePairs, BoxFromBoundsFollowsScaleAndTurn) {
    const Box b = BoxFromBounds(
        {-1, -2, -3}, {1, 2, 3},
        math::Scaling(2, 1, 1) * math::RotationY(1.5707964f) * math::Translation(10, 0, 0));
    // x (scaled to half 2) now runs along -z, z (half 3) along x.
    const Aabb box = BoundsOf(b);
    EXPECT_NEAR(box.min.x, 7, 1e-5f);
    EXPECT_NEAR(box.max.x, 13, 1e-5f);
    EXPECT_NEAR(box.max.y, 2, 1e-5f);
    EXPECT_NEAR(box.max.z, 2, 1e-5f);
}

TEST(SortAndSweep, PairsMatchEveryPairOverFrames) {
    // The fixed seed repeats the same boxes on every run. Between frames each box drifts by up to
    // 0.5 per axis, so the sweep must follow moved boxes.
    std::srand(7);
    auto rnd = [] { return float(std::rand()) / RAND_MAX; };
    std::vector<Aabb> boxes(300);
    for (Aabb& b : boxes) {
        const Vec3 p{rnd() * 50, rnd() * 50, rnd() * 50};
        b = {p, p + Vec3{rnd() * 4, rnd() * 4, rnd() * 4}};
    }
    boxes[5].min.x = kNaN;              // takes no part
    boxes[6] = {{1, 1, 1}, {0, 0, 0}};  // inverted: none either
    SortAndSweep sweep;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (int frame = 0; frame < 5; ++frame) {
        sweep.Update(boxes);
        sweep.Pairs(pairs);
        // Sorting frees the report order, but expected holds each pair as (lower, higher), so the
        // sweep must report the lower index first.
        std::sort(pairs.begin(), pairs.end());
        std::vector<std::pair<uint32_t, uint32_t>> expected;
        for (uint32_t i = 0; i < boxes.size(); ++i)
            for (uint32_t j = i + 1; j < boxes.size(); ++j)
                if (i != 5 && j != 5 && i != 6 && j != 6 && boxes[i].Overlaps(boxes[j]))
                    expected.push_back({i, j});
        ASSERT_EQ(pairs, expected) << "frame " << frame;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (i == 5 || i == 6) continue;
            const Vec3 step{rnd() - 0.5f, rnd() - 0.5f, rnd() - 0.5f};
            boxes[i] = {boxes[i].min + step, boxes[i].max + step};
        }
    }
}

}  // namespace
}  // namespace nk::collide
