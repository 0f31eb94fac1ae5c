// The state cache: a second identical frame sets no state twice, and a pass leaves
// nothing of an object's flags to the next module.
#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

using StateCache = PipelineTest;

// Device state settings made by the object passes alone during one frame.
struct Counted {
    uint64_t calls = 0, repeated = 0;
};
Counted gCounted;

void (*gObjects)() = nullptr;
void (*gTransparency)() = nullptr;
void (*gLocked)() = nullptr;

void Measure(void (*entry)()) {
    auto before = render::testing::CountStateCalls(objects::S().device);
    entry();
    auto after = render::testing::CountStateCalls(objects::S().device);
    gCounted.calls += after.calls - before.calls;
    gCounted.repeated += after.repeated - before.repeated;
}

TEST_F(StateCache, SecondIdenticalFrameSetsNoStateTwice) {
    ImageOfColour(2, 0xFFFF0000);
    ImageOfColour(3, 0xFF00FF00);
    for (int i = 1; i <= 12; ++i) {
        Square(i, float(i % 4) * 2 - 3, float(i / 4) * 2 - 3, 0, i % 3 == 0 ? 0 : i % 3 + 1);
        if (i % 5 == 0) SetObjectWireframe(i, 1);
        if (i % 4 == 0) SetObjectCull(i, 0);
    }
    GhostObjectOn(7, 1);
    SetObjectTransparency(8, 4);
    LockObjectOn(9);
    auto& scene = Entries().scene;
    gObjects = scene.Objects, gTransparency = scene.Transparency, gLocked = scene.LockedPass;
    scene.Objects = [] { Measure(gObjects); };
    scene.Transparency = [] { Measure(gTransparency); };
    scene.LockedPass = [] { Measure(gLocked); };
    Sync();
    gCounted = {};
    Sync();
    Counted second = gCounted;
    gCounted = {};
    Sync();
    scene.Objects = gObjects, scene.Transparency = gTransparency, scene.LockedPass = gLocked;
    EXPECT_EQ(second.repeated, 0u);
    EXPECT_GT(second.calls, 0u);
    EXPECT_EQ(gCounted.calls, second.calls);
    EXPECT_EQ(gCounted.repeated, 0u);
}

TEST_F(StateCache, PassesEndOnTheirOwnStates) {
    Square(1, 0, 0, 0);
    SetObjectWireframe(1, 1);
    SetObjectCull(1, 0);
    GhostObjectOn(1, 0);
    Sync();
    uint32_t fill = 0, blend = 0;
    Device()->GetRenderState(render::kRsFillMode, &fill);
    Device()->GetRenderState(render::kRsAlphaBlendEnable, &blend);
    // The locked pass ran last and started from the solid, unblended states.
    EXPECT_EQ(fill, uint32_t(render::kFillSolid));
    EXPECT_EQ(blend, 0u);
}

}  // namespace
}  // namespace nk::testing
