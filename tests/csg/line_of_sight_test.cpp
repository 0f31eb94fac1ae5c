// GetStaticLineOfSight: the walk from start to end, the boxes grown by the radius it meets and
// the path point it leaves.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/csg/walk.h"
#include "tests/csg/fixture.h"

namespace nk::test {
namespace {

const Box kUnitAt5{{5, 0, -1}, {6, 1, 1}};  // across the path y = 0.5, z = 0 at x 5 to 6

// One walk: the boxes to store, the walk's inputs, and the result and path point it must leave.
struct Case {
    std::string name;
    std::vector<Box> stored;
    Vec3 start, end;
    float radius, step;
    int result;
    Vec3 point;
};

// Each case starts from an empty list. Boxes are made here without checking their result, unlike
// Make.
void Check(const std::vector<Case>& cases, const std::function<Sight(const Case&)>& look) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        csg::DeleteStaticCollisionBoxes();
        for (const Box& b : c.stored)
            MakeStaticCollisionBox(b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z);
        const Sight s = look(c);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.point, c.point);
    }
}

Sight LookAt(const Case& c) {
    Sight s;
    s.result = GetStaticLineOfSight(c.start.x, c.start.y, c.start.z, c.end.x, c.end.y, c.end.z,
                                    c.radius, c.step);
    s.point = {GetStaticLineOfSightX(), GetStaticLineOfSightY(), GetStaticLineOfSightZ()};
    return s;
}

TEST_F(StaticBoxTest, LineOfSightEdgeCases) {
    // The path runs along x at y 0.5, so with step 1 the walk visits x = 0, 1, ... 10. A hit
    // leaves the point one step before the first one inside a box: kUnitAt5 is entered at x 5,
    // giving 4.
    const Vec3 from{0, 0.5f, 0}, to{10, 0.5f, 0};
    const Box around{{-1, 0, -1}, {1, 1, 1}};
    const Vec3 end{10.5f, 3.3f, -2.7f};  // from (0.5, 0, 0): m = 10
    const Box atEnd{end, end};
    // pastEnd starts one float beyond end.x, so a walk that stops exactly at the end never reaches
    // it.
    const Box pastEnd{{std::nextafter(end.x, 11.0f), end.y, end.z}, {11, end.y, end.z}};
    // Radius 1.5 grows the box at y 2 to 3 down to y 0.5 and out to x 3.5, so x 4 is inside and 3
    // is reported; 1.4 only reaches y 0.6 and misses. Radius -0.25 shrinks kUnitAt5 to x 5.25 to
    // 5.75, between the steps at 5 and 6. The end-point case reports step 9 of 10: (0.5 + 9, 0.9 *
    // 3.3, 0.9 * -2.7) = (9.5, 2.97, -2.43).
    Check(
        {
            {"empty list", {}, from, to, 0, 1, 0, from},
            {"a box on the path", {kUnitAt5}, from, to, 0, 1, 1, {4, 0.5f, 0}},
            {"the earliest box wins, not the first made",
             {{{7, 0, -1}, {8, 1, 1}}, {{4.5f, 0, -1}, {5, 1, 1}}},
             from,
             to,
             0,
             1,
             1,
             {4, 0.5f, 0}},
            {"straight up through a box", {around}, {0, -5, 0}, {0, 5, 0}, 0, 1, 0, {0, -5, 0}},
            {"starting inside a box", {around}, from, to, 0, 1, 0, from},
            {"starting inside, meeting another box", {around, kUnitAt5}, from, to, 0, 1, 1, from},
            {"the radius reaches the path",
             {{{5, 2, -1}, {6, 3, 1}}},
             from,
             to,
             1.5f,
             1,
             1,
             {3, 0.5f, 0}},
            {"the radius falls short", {{{5, 2, -1}, {6, 3, 1}}}, from, to, 1.4f, 1, 0, from},
            {"a negative radius shrinks the box between the steps",
             {kUnitAt5},
             from,
             to,
             -0.25f,
             1,
             0,
             from},
            {"a max-first box", {{kUnitAt5.max, kUnitAt5.min}}, from, to, 0, 1, 0, from},
            {"step 1 with whole-number m ends at the end point",
             {atEnd},
             {0.5f, 0, 0},
             end,
             0,
             1,
             1,
             {9.5f, 2.97f, -2.43f}},
            {"and not past it", {pastEnd}, {0.5f, 0, 0}, end, 0, 1, 0, {0.5f, 0, 0}},
            {"less than one unit in x and z",
             {{{0.5f, -1, -1}, {1, 1, 1}}},
             {0, 0, 0},
             {0.9f, 0, 0},
             0,
             1,
             0,
             {0, 0, 0}},
        },
        LookAt);
}

// Every step value walks the same path: each step moves (end - start) * step / m.
TEST_F(StaticBoxTest, StepValueScalesTheAdvance) {
    // Step 2 visits 0, 2, 4, 6, 8 and reports 6 on entering at 8. Step 0.5 enters at 7 and reports
    // 6.5. Step 3 visits 0, 3, 6, 9 and passes over x 7 to 8. Step 2.5 enters at10 at x 10 and
    // reports 7.5.
    const Vec3 from{0, 0, 0}, to{10, 0, 0};
    const Box at7{{7, -1, -1}, {8, 1, 1}}, past{{12, -1, -1}, {13, 1, 1}},
        at10{{9.5f, -1, -1}, {10, 1, 1}};
    Check(
        {
            {"step 1", {at7}, from, to, 0, 1, 1, {6, 0, 0}},
            {"step 2 reaches the second half", {at7}, from, to, 0, 2, 1, {6, 0, 0}},
            {"step 0.5", {at7}, from, to, 0, 0.5f, 1, {6.5f, 0, 0}},
            {"step 0 is step 1", {at7}, from, to, 0, 0, 1, {6, 0, 0}},
            {"a negative step is step 1", {at7}, from, to, 0, -3, 1, {6, 0, 0}},
            {"step 3 jumps over a thin box", {at7}, from, to, 0, 3, 0, from},
            {"step 2.5 ends at the end point", {at10}, from, to, 0, 2.5f, 1, {7.5f, 0, 0}},
            {"step 0.5 stops at the end point", {past}, from, to, 0, 0.5f, 0, from},
            {"a step longer than the path takes none", {at7}, from, to, 0, 20, 0, from},
        },
        LookAt);
}

// A step count no walk could finish is answered at once, as the walk would answer it.
TEST_F(StaticBoxTest, HugeStepCountsDoNotHang) {
    // With steps this small the walk would need around 1e31 of them, yet each case must give the
    // point a full walk would reach.
    const Vec3 from{0, 0.5f, 0}, to{10, 0.5f, 0};
    Check(
        {
            // The last step rounding below x = 5 is the float just below it.
            {"a tiny step",
             {kUnitAt5},
             from,
             to,
             0,
             1e-30f,
             1,
             {std::nextafter(5.0f, 0.0f), 0.5f, 0}},
            {"a tiny step past the box", {{{5, 2, -1}, {6, 3, 1}}}, from, to, 0, 1e-30f, 0, from},
            {"the smallest step",
             {kUnitAt5},
             from,
             to,
             0,
             std::numeric_limits<float>::denorm_min(),
             1,
             {std::nextafter(5.0f, 0.0f), 0.5f, 0}},
        },
        LookAt);
    csg::DeleteStaticCollisionBoxes();
    // A box 2e20 wide across a path from -1e30 to 1e30 at step 1. Floats that large are coarse, so
    // the hit point is only bounded to lie just outside the box's -1e20 face.
    MakeStaticCollisionBox(-1e20f, 0, -1, 1e20f, 1, 1);
    const Sight s = Look({-1e30f, 0.5f, 0}, {1e30f, 0.5f, 0}, 0, 1);
    EXPECT_EQ(s.result, 1);
    EXPECT_LT(s.point.x, -1e20f);
    EXPECT_GT(s.point.x, -1e21f);
}

// Any input that is not finite: no walk, result 0, the path point at the start as given.
TEST_F(StaticBoxTest, NonFiniteInputGivesNoHit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Make(kUnitAt5);
    struct Row {
        const char* name;
        Vec3 start, end;
        float radius, step;
    };
    const Vec3 from{0, 0.5f, 0}, to{10, 0.5f, 0};
    const Row rows[] = {
        {"NaN start", {nan, 0.5f, 0}, to, 0, 1},
        {"infinite start", {0, -inf, 0}, to, 0, 1},
        {"NaN end", from, {10, 0.5f, nan}, 0, 1},
        {"infinite end", from, {inf, 0.5f, 0}, 0, 1},
        {"NaN radius", from, to, nan, 1},
        {"infinite radius", from, to, inf, 1},
        {"NaN step", from, to, 0, nan},
        {"infinite step", from, to, 0, inf},
        {"minus infinite step", from, to, 0, -inf},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A valid look first leaves the point (4, 0.5, 0), so the check below shows the non-finite
        // call replaced it with the start.
        ASSERT_EQ(Look(from, to, 0, 1).result, 1);  // leaves a path point of its own
        const Sight s = Look(r.start, r.end, r.radius, r.step);
        EXPECT_EQ(s.result, 0);
        // memcmp compares bits, because a NaN start would never compare equal under ==.
        EXPECT_EQ(std::memcmp(&s.point, &r.start, sizeof s.point), 0);
    }
}

// The walk's own arithmetic: its last point with step 1 and a whole-number m is the end point.
TEST(StaticBoxWalk, LastPointIsTheEndPoint) {
    const Vec3 pairs[][2] = {
        {{0.5f, 0, 0}, {10.5f, 3.3f, -2.7f}},
        {{3, -7.25f, 1}, {-97, 1e-3f, 0.1f}},
        {{0.25f, 0.2f, 0.5f}, {0.75f, -5.9f, 1000.5f}},
        {{-1234.567f, 8, 91.5f}, {-1234.567f, -8, -2000.5f}},
        {{1e6f, 1e-6f, -1e6f}, {1e6f + 4096, -1e-6f, -1e6f + 64}},
    };
    for (const auto& p : pairs) {
        // Make's result is checked before use. Point(0) must be exactly the start and
        // Point(Steps()) exactly the end, despite rounding in the per-step advance.
        const auto walk = csg::Walk::Make(p[0], p[1], 1);
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->Point(walk->Steps()), p[1]);
        EXPECT_EQ(walk->Point(0), p[0]);
    }
}

}  // namespace
}  // namespace nk::test
