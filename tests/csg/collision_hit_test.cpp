// GetStaticCollisionHit: which stored boxes a moving box touches and the hit vector they leave.
#include <cmath>
#include <string>
#include <vector>

#include "tests/csg/fixture.h"

namespace nk::test {
namespace {

const Box kUnit{{0, 0, 0}, {1, 1, 1}};
const Box kUnitMaxFirst{{1, 1, 1}, {0, 0, 0}};
const Box kWall{{2, 0, 0}, {3, 5, 5}};            // met through its -x face below
const Box kNearerWall{{1.75f, 0, 0}, {3, 5, 5}};  // likewise, writing another x
const Box kFloor{{0, -1, 0}, {5, 0, 5}};          // met through its +y face below

Box Shifted(const Box& b, Vec3 by) { return {b.min + by, b.max + by}; }

struct Case {
    std::string name;
    std::vector<Box> stored;
    Box old, moved;
    int result;
    Vec3 hit;
};

TEST_F(StaticBoxTest, TouchesAndHitVectors) {
    const Box corner{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    const Box inside{{0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}};
    const Box over{{-1, -1, -1}, {2, 2, 2}};
    // Moving +x and -y: into the wall's -x face and the floor's +y face at once.
    const Box from{{0.5f, 0.5f, 1}, {1.5f, 1.5f, 2}}, to{{1.25f, -0.25f, 1}, {2.25f, 0.75f, 2}};
    const float justPast1 = std::nextafter(1.0f, 2.0f);
    const std::vector<Case> cases = {
        {"empty list", {}, Shifted(corner, {-1, 0, 0}), corner, 0, {0, 0, 0}},
        {"over a corner", {kUnit}, Shifted(corner, {-1, 0, 0}), corner, 1, {0.5f, 0, 0}},
        {"max-first box, over a corner",
         {kUnitMaxFirst},
         Shifted(corner, {-1, 0, 0}),
         corner,
         0,
         {0, 0, 0}},
        {"max-first box, inside it",
         {kUnitMaxFirst},
         Shifted(inside, {-1, 0, 0}),
         inside,
         0,
         {0, 0, 0}},
        // The six tests do let a box reaching over both of its corners touch it.
        {"max-first box, reached over",
         {kUnitMaxFirst},
         Shifted(over, {-5, 0, 0}),
         over,
         1,
         {0, 1, 0}},
        {"face contact in x",
         {kUnit},
         {{1.5f, 0, 0}, {2.5f, 1, 1}},
         {{1, 0, 0}, {2, 1, 1}},
         1,
         {0, 0, 0}},
        {"face contact in y",
         {kUnit},
         {{0, 1.5f, 0}, {1, 2.5f, 1}},
         {{0, 1, 0}, {1, 2, 1}},
         1,
         {0, 0, 0}},
        {"corner contact",
         {kUnit},
         {{1.5f, 1.5f, 1.5f}, {2.5f, 2.5f, 2.5f}},
         {{1, 1, 1}, {2, 2, 2}},
         1,
         {0, 0, 0}},
        {"a float apart",
         {kUnit},
         {{1.5f, 0, 0}, {2.5f, 1, 1}},
         {{justPast1, 0, 0}, {2, 1, 1}},
         0,
         {0, 0, 0}},
        {"two faces, two components", {kWall, kFloor}, from, to, 1, {0.25f, -0.25f, 0}},
        {"a later box writes over an earlier one",
         {kWall, kFloor, kNearerWall},
         from,
         to,
         1,
         {0.5f, -0.25f, 0}},
        {"in list order", {kNearerWall, kFloor, kWall}, from, to, 1, {0.25f, -0.25f, 0}},
        {"NaN in the new box", {kUnit}, corner, {{NAN, 0, 0}, {0.5f, 0.5f, 0.5f}}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        csg::DeleteStaticCollisionBoxes();
        for (const Box& b : c.stored) Make(b);
        const Hit h = Collide(c.old, c.moved);
        EXPECT_EQ(h.result, c.result);
        EXPECT_EQ(h.vector, c.hit);
    }
}

// The face is the nearest of six distances between the old box and the stored box's sides;
// equal distances go to the earlier face.
TEST_F(StaticBoxTest, EntryFaceTiesGoToTheEarlierDistance) {
    const Box stored{{0, 0, 0}, {10, 10, 10}};
    Make(stored);
    struct Row {
        float d[6];
        int face;
    };
    const Row rows[] = {
        {{1, 1, 5, 5, 5, 5}, 0}, {{2, 1, 5, 5, 5, 5}, 1}, {{5, 1, 1, 5, 5, 5}, 1},
        {{5, 5, 1, 1, 5, 5}, 2}, {{5, 5, 5, 1, 1, 5}, 3}, {{5, 5, 5, 5, 1, 1}, 4},
        {{5, 5, 5, 5, 5, 1}, 5}, {{1, 1, 1, 1, 1, 1}, 0}, {{3, 2, 2, 1, 1, 1}, 3},
    };
    // The new box is the stored one, so face f writes +-10 into its axis.
    const Vec3 written[6] = {{10, 0, 0},  {-10, 0, 0}, {0, 10, 0},
                             {0, -10, 0}, {0, 0, 10},  {0, 0, -10}};
    for (const Row& r : rows) {
        // An old box placed at exactly these distances (its corners need not be in order).
        const Box old{{10 - r.d[1], 10 - r.d[3], 10 - r.d[5]}, {r.d[0], r.d[2], r.d[4]}};
        const Hit h = Collide(old, stored);
        EXPECT_EQ(h.result, 1);
        EXPECT_EQ(h.vector, written[r.face])
            << "distances " << r.d[0] << ' ' << r.d[1] << ' ' << r.d[2] << ' ' << r.d[3] << ' '
            << r.d[4] << ' ' << r.d[5];
    }
}

TEST_F(StaticBoxTest, HitVectorIsClearedAtEachCall) {
    Make(kWall);
    Make(kFloor);
    const Box from{{0.5f, 0.5f, 1}, {1.5f, 1.5f, 2}};
    EXPECT_EQ(Collide(from, Shifted(from, {0.75f, 0, 0})).vector, Vec3(0.25f, 0, 0));
    // Down onto the floor only: the x of the last call is gone.
    EXPECT_EQ(Collide(from, Shifted(from, {0, -0.75f, 0})).vector, Vec3(0, -0.25f, 0));
    EXPECT_EQ(Collide(from, from).result, 0);
    EXPECT_EQ(Collide(from, from).vector, Vec3(0, 0, 0));
}

// The collision getters also report the static world's ray query, whichever ran last; the
// path point is apart.
TEST_F(StaticBoxTest, CollisionGettersShowTheLastQueryOfEitherKind) {
    Make(kWall);
    const Box from{{0.5f, 0.5f, 1}, {1.5f, 1.5f, 2}};
    ASSERT_EQ(Collide(from, Shifted(from, {0.75f, 0, 0})).vector, Vec3(0.25f, 0, 0));
    ASSERT_EQ(Look({0, 1, 1}, {10, 1, 1}, 0, 1).point, Vec3(1, 1, 1));
    csg::SetStaticCollisionResult({7, 8, 9});
    EXPECT_EQ(GetStaticCollisionX(), 7);
    EXPECT_EQ(GetStaticCollisionY(), 8);
    EXPECT_EQ(GetStaticCollisionZ(), 9);
    EXPECT_EQ(Vec3(GetStaticLineOfSightX(), GetStaticLineOfSightY(), GetStaticLineOfSightZ()),
              Vec3(1, 1, 1));
    EXPECT_EQ(Collide(from, Shifted(from, {0.75f, 0, 0})).vector, Vec3(0.25f, 0, 0));
}

TEST_F(StaticBoxTest, DeletingEmptiesTheListAndLaterBoxesCount) {
    const Box probe{{0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}};
    Make(kUnit);
    EXPECT_EQ(Collide(probe, probe).result, 1);
    csg::DeleteStaticCollisionBoxes();
    EXPECT_EQ(Collide(probe, probe).result, 0);
    // A box made after a query is seen by the next one.
    Make(kWall);
    EXPECT_EQ(Collide(probe, probe).result, 0);
    Make(kUnit);
    EXPECT_EQ(Collide(probe, probe).result, 1);
    // The module's end empties the list too.
    Entries().module[kModuleCsg].Destructor();
    EXPECT_EQ(Collide(probe, probe).result, 0);
}

}  // namespace
}  // namespace nk::test
