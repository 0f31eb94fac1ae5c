// The CSG module wired to a fresh state for each test, and the static box commands taking
// boxes and points as records.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/host.h"
#include "engine/csg/box.h"
#include "engine/csg/services.h"
#include "engine/nerik.h"
#include "tests/support/module_fixture.h"

namespace nk::math {
// Lets gtest print a Vec3 as (x, y, z) when an expectation on one fails.
inline void PrintTo(Vec3 v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
}  // namespace nk::math

namespace nk::test {

using csg::Box;
using math::Vec3;

struct Hit {
    int result;
    Vec3 vector;
};
struct Sight {
    int result;
    Vec3 point;
};

class StaticBoxTest : public testing::ModuleTest {
  protected:
    StaticBoxTest() : ModuleTest(kModuleCsg) {}
    void TearDown() override {
        ModuleTest::TearDown();
        // cell is inherited from ModuleTest, and no command used here may leave it nonzero.
        EXPECT_EQ(cell, 0) << "these commands raise no error";
    }

    // Every box made must report 1.
    static void Make(const Box& b) {
        EXPECT_EQ(MakeStaticCollisionBox(b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z), 1);
    }
    // Runs the hit test from old box o to new box n, then reads the hit vector back through the
    // three getters, which hold the last query's result.
    static Hit Collide(const Box& o, const Box& n) {
        Hit h;
        h.result = GetStaticCollisionHit(o.min.x, o.min.y, o.min.z, o.max.x, o.max.y, o.max.z,
                                         n.min.x, n.min.y, n.min.z, n.max.x, n.max.y, n.max.z);
        h.vector = {GetStaticCollisionX(), GetStaticCollisionY(), GetStaticCollisionZ()};
        return h;
    }
    // The same for the line of sight: radius grows the boxes, step scales the advance, and the
    // path point is read back.
    static Sight Look(Vec3 a, Vec3 b, float radius, float step) {
        Sight s;
        s.result = GetStaticLineOfSight(a.x, a.y, a.z, b.x, b.y, b.z, radius, step);
        s.point = {GetStaticLineOfSightX(), GetStaticLineOfSightY(), GetStaticLineOfSightZ()};
        return s;
    }
};

}  // namespace nk::test
