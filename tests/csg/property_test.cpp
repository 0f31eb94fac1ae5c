// The tree-backed queries against the plain list walk (tests/csg/literal_walk.h) on random
// lists, paths and boxes: the same results and the same vectors, exactly.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/csg/static_boxes.h"
#include "tests/csg/fixture.h"
#include "tests/csg/literal_walk.h"

namespace nk::test {
namespace {

class Random {
  public:
    explicit Random(unsigned seed) : engine_(seed) {}
    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(engine_);
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    // Half the cases on whole (or half) units, so points land on faces and ties happen.
    float Coordinate(float range, bool snapped) {
        const float v = Uniform(-range, range);
        return snapped ? std::round(v * 2) / 2 : v;
    }
    Vec3 Point(float range, bool snapped) {
        return {Coordinate(range, snapped), Coordinate(range, snapped), Coordinate(range, snapped)};
    }
    Box Around(Vec3 at, float size, bool snapped) {
        const Vec3 extent{Coordinate(size, snapped), Coordinate(size, snapped),
                          Coordinate(size, snapped)};
        Box b{at, at + Vec3{std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)}};
        if (Below(20) == 0) std::swap(b.min, b.max);  // now and then one made maximum-first
        return b;
    }
    std::vector<Box> Boxes(int count, float range, float size, bool snapped) {
        std::vector<Box> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(Around(Point(range, snapped), size, snapped));
        return boxes;
    }

  private:
    std::mt19937 engine_;
};

const float kSteps[] = {1, 1, 1, 0.5f, 2, 0.3f, 0, -1, 1.7f, 0.25f};

// 10,000 cases of up to 40 boxes, and a few hundred against larger lists (deep trees).
TEST(StaticBoxProperty, LineOfSightMatchesTheLiteralWalk) {
    Random rng(38);
    int hits = 0, insides = 0;
    for (int c = 0; c < 10000; ++c) {
        const bool snapped = rng.Below(2) == 0;
        const bool large = c % 50 == 0;
        const std::vector<Box> list = rng.Boxes(large ? 600 : rng.Below(41), 30, 6, snapped);
        csg::StaticBoxes boxes;
        for (const Box& b : list) boxes.Append(b);
        for (int q = 0; q < (large ? 20 : 3); ++q) {
            const Vec3 start = rng.Point(32, snapped), end = rng.Point(32, snapped);
            const float radius = rng.Below(4) == 0 ? 0 : rng.Coordinate(1.5f, snapped);
            const float step = kSteps[rng.Below(std::size(kSteps))];
            Vec3 fast, slow;
            const bool a = boxes.LineOfSight(start, end, radius, step, &fast);
            const bool b = csg::literal::LineOfSight(list, start, end, radius, step, &slow);
            ASSERT_EQ(a, b) << "case " << c << " query " << q;
            ASSERT_EQ(fast, slow) << "case " << c << " query " << q;
            hits += a;
            insides += a && fast == start;
        }
    }
    // The cases are worth their time: many paths meet a box, some from inside one.
    EXPECT_GT(hits, 3000) << insides;
    EXPECT_GT(insides, 100);
}

TEST(StaticBoxProperty, CollisionHitMatchesTheListWalk) {
    Random rng(3838);
    int touched = 0, several = 0;
    for (int c = 0; c < 10000; ++c) {
        const bool snapped = rng.Below(2) == 0;
        const bool large = c % 50 == 0;
        const std::vector<Box> list = rng.Boxes(large ? 2000 : rng.Below(41), 20, 6, snapped);
        csg::StaticBoxes boxes;
        for (const Box& b : list) boxes.Append(b);
        for (int q = 0; q < (large ? 50 : 3); ++q) {
            const Box old = rng.Around(rng.Point(22, snapped), 4, snapped);
            const Vec3 move = rng.Point(3, snapped);
            const Box moved{old.min + move, old.max + move};
            Vec3 fast, slow;
            const bool a = boxes.CollisionHit(old, moved, &fast);
            const bool b = csg::literal::CollisionHit(list, old, moved, &slow);
            ASSERT_EQ(a, b) << "case " << c << " query " << q;
            ASSERT_EQ(fast, slow) << "case " << c << " query " << q;
            touched += a;
            several += (fast.x != 0) + (fast.y != 0) + (fast.z != 0) > 1;
        }
    }
    EXPECT_GT(touched, 5000) << several;
    EXPECT_GT(several, 500) << touched;
}

}  // namespace
}  // namespace nk::test
