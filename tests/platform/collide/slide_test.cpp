// Sweeps and slides: a sphere keeps its motion along a wall, stops in a corner, never passes
// a thin wall however fast, and an ellipsoid stands off by its own radii.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/collide/collide.h"

namespace nk::collide {
namespace {

// Walls as triangle pairs (each a quad a b c d), swept one by one.
class Walls : public SweepWorld {
  public:
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        triangles_.push_back({a, b, c});
        triangles_.push_back({a, c, d});
    }
    void Triangle(Vec3 a, Vec3 b, Vec3 c) { triangles_.push_back({a, b, c}); }
    // The plane x = at, large.
    void WallX(float at) { Quad({at, -50, -50}, {at, 50, -50}, {at, 50, 50}, {at, -50, 50}); }
    void WallZ(float at) { Quad({-50, -50, at}, {50, -50, at}, {50, 50, at}, {-50, 50, at}); }
    void Sweep(const SweepQuery& q, SweepHit& hit) const override {
        for (size_t i = 0; i < triangles_.size(); ++i)
            if (q.Triangle(triangles_[i].a, triangles_[i].b, triangles_[i].c, hit))
                hit.tag = int(i) + 1;
    }

  private:
    struct Tri {
        Vec3 a, b, c;
    };
    std::vector<Tri> triangles_;
};

TEST(Slide, AlongAWallKeepsTheTangentialMotion) {
    Walls walls;
    walls.WallX(5);
    const SlideResult r = SlideEllipsoid({0, 0, 0}, {10, 0, 10}, {1, 1, 1}, walls);
    EXPECT_TRUE(r.hit);
    EXPECT_TRUE(r.tag == 1 || r.tag == 2);  // one of the wall's two triangles
    EXPECT_NEAR(r.position.z, 10, 1e-4f);
    EXPECT_NEAR(r.position.x, 4 - 0.001f / std::sqrt(2.0f), 1e-4f);  // 0.001 short, along the way
    EXPECT_NEAR(r.position.y, 0, 1e-6f);
}

TEST(Slide, IntoACornerStops) {
    Walls walls;
    walls.WallX(5);
    walls.WallZ(5);
    const SlideResult r = SlideEllipsoid({0, 0, 0}, {10, 0, 12}, {1, 1, 1}, walls);
    EXPECT_TRUE(r.hit);
    EXPECT_LT(r.position.x, 4);
    EXPECT_LT(r.position.z, 4);
    EXPECT_GT(r.position.x, 3.99f);
    EXPECT_GT(r.position.z, 3.99f);
}

TEST(Slide, NothingPassesAThinWallAtAnySpeed) {
    Walls walls;
    walls.WallX(5);  // no thickness at all
    for (float to : {6.0f, 20.0f, 1e4f, 1e7f}) {
        const SlideResult r = SlideEllipsoid({0, 0, 0}, {to, 0, 0}, {0.25f, 0.25f, 0.25f}, walls);
        EXPECT_TRUE(r.hit) << to;
        EXPECT_LT(r.position.x, 5 - 0.25f) << to;
    }
    // From the other side, too: walls have no back.
    const SlideResult back = SlideEllipsoid({9, 0, 0}, {-100, 0, 0}, {1, 1, 1}, walls);
    EXPECT_GT(back.position.x, 6);
}

TEST(Slide, EllipsoidStandsOffByItsRadii) {
    Walls walls;
    walls.WallX(5);
    walls.Quad({-50, -3, -50}, {50, -3, -50}, {50, -3, 50}, {-50, -3, 50});  // a floor at y = -3
    // Falling and moving on: it rests its half height (2) above the floor, and its half
    // width (0.5) off the wall.
    const SlideResult r = SlideEllipsoid({0, 0, 0}, {10, -10, 0}, {0.5f, 2, 0.5f}, walls);
    EXPECT_NEAR(r.position.y, -1, 0.01f);
    EXPECT_NEAR(r.position.x, 4.5f, 0.01f);
}

TEST(Slide, OnEdgesAndCornersOfAStep) {
    // A box lying on the path: a sphere rolling at its edge height rides over its rim by the
    // curved contact, not through it, and ends beside or over it, never inside.
    Walls walls;
    Vec3 box[12][3];
    BoxTriangles(BoxFromBounds({-1, -1, -1}, {1, 1, 1}, math::Translation(5, 0, 0)), box);
    for (auto& t : box) walls.Triangle(t[0], t[1], t[2]);
    for (float y : {-0.5f, 0.9f, 1.5f, 1.99f}) {
        const SlideResult r = SlideEllipsoid({0, y, 0.3f}, {10, y, 0.3f}, {1, 1, 1}, walls);
        const Vec3 nearest = ClosestOnBox(
            r.position, BoxFromBounds({-1, -1, -1}, {1, 1, 1}, math::Translation(5, 0, 0)));
        EXPECT_GE(math::Length(nearest - r.position), 0.999f) << y;
    }
}

TEST(Slide, StartingInsideMovesOutButNotIn) {
    Walls walls;
    walls.WallX(5);
    // Overlapping the wall already: moving away is free, moving in is stopped.
    const SlideResult away = SlideEllipsoid({4.5f, 0, 0}, {2, 0, 0}, {1, 1, 1}, walls);
    EXPECT_FALSE(away.hit);
    EXPECT_NEAR(away.position.x, 2, 1e-5f);
    const SlideResult in = SlideEllipsoid({4.5f, 0, 0}, {8, 0, 3}, {1, 1, 1}, walls);
    EXPECT_NEAR(in.position.x, 4.5f, 1e-5f);
    EXPECT_NEAR(in.position.z, 3, 1e-4f);
}

TEST(Slide, BadInputStaysPut) {
    Walls walls;
    walls.WallX(5);
    const Vec3 start{1, 2, 3};
    struct Case {
        Vec3 end, radii;
    } cases[] = {{{NAN, 0, 0}, {1, 1, 1}},
                 {{10, 0, 0}, {0, 1, 1}},
                 {{10, 0, 0}, {-1, 1, 1}},
                 {{INFINITY, 0, 0}, {1, 1, 1}},
                 {{10, 0, 0}, {NAN, 1, 1}}};
    for (const Case& k : cases) {
        const SlideResult r = SlideEllipsoid(start, k.end, k.radii, walls);
        EXPECT_EQ(r.position, start);
    }
}

TEST(Sweep, SphereAgainstSphere) {
    SweepHit hit;
    ASSERT_TRUE(SweepUnitSphereSphere({0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 1, hit));
    EXPECT_NEAR(hit.t, 0.3f, 1e-6f);
    EXPECT_NEAR(hit.point.x, 4, 1e-5f);
    SweepHit miss;
    EXPECT_FALSE(SweepUnitSphereSphere({0, 2.01f, 0}, {10, 0, 0}, {5, 0, 0}, 1, miss));
}

TEST(Sweep, TreePlacedInTheWorld) {
    // A unit square in x y, turned to face x and moved to x = 5: a tree in its own space.
    const std::vector<Vec3> positions{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    TriangleTree tree;
    tree.Build(positions, indices);
    const math::Matrix world = math::RotationY(1.5707964f) * math::Translation(5, 0, 0);
    math::Matrix inverse;
    ASSERT_TRUE(math::Inverse(world, &inverse));
    struct Placed : SweepWorld {
        const TriangleTree* tree;
        math::Matrix world, inverse;
        void Sweep(const SweepQuery& q, SweepHit& hit) const override {
            SweepTree(*tree, world, inverse, q, hit);
        }
    } placed;
    placed.tree = &tree;
    placed.world = world;
    placed.inverse = inverse;
    const SlideResult through = SlideEllipsoid({0, 0, 0}, {10, 0, 0}, {0.5f, 0.5f, 0.5f}, placed);
    EXPECT_NEAR(through.position.x, 4.5f, 0.01f);
    const SlideResult past = SlideEllipsoid({0, 2, 0}, {10, 2, 0}, {0.5f, 0.5f, 0.5f}, placed);
    EXPECT_FALSE(past.hit);
}

}  // namespace
}  // namespace nk::collide
