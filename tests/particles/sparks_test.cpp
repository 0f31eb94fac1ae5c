// The spark simulation on its own: emission up to the limit, deaths by fade and by the floor,
// trails, colours and where each batch of points goes in the ring.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/particles/sparks.h"

namespace nk::particles {
namespace {

// Every live spark, head first.
std::vector<const SparkParticle*> Live(const ParticleEmitterRecord& e) {
    std::vector<const SparkParticle*> out;
    for (const SparkParticle* p = e.live; p; p = p->next) out.push_back(p);
    return out;
}

class Sparks : public ::testing::Test {
  protected:
    ParticleEmitterRecord e;
    core::CRandom random;
    void Advance(int frames = 1) {
        for (int i = 0; i < frames; ++i) AdvanceSparks(e, random);
    }
    // One spark started by the next advance, then no more.
    void StartOne() {
        e.emissions = 1;
        Advance();
        e.emissions = 0;
        ASSERT_EQ(e.liveCount, 1);
    }
    // Advances until no spark is left; how many it took (0 when they outlive `limit`).
    int AdvancesUntilEmpty(int limit) {
        for (int n = 1; n <= limit; ++n) {
            Advance();
            if (!e.live) return n;
        }
        return 0;
    }
};

TEST_F(Sparks, GrowByTheEmissionsEachFrameUpToTheLimit) {
    e.floor = 0;  // nothing dies before frame 800
    const std::pair<int, int> table[] = {{1, 4},      {2, 8},      {256, 1024}, {511, 2044},
                                         {512, 2048}, {513, 2048}, {900, 2048}};
    int frame = 0;
    for (auto [at, count] : table) {
        Advance(at - frame);
        frame = at;
        EXPECT_EQ(e.liveCount, count) << "frame " << at;
        EXPECT_EQ(int(Live(e).size()), count) << "frame " << at;
    }
}

TEST_F(Sparks, DeadSparksAreReusedBeforeNewOnesAreMade) {
    e.floor = 0;
    e.emissions = 4;
    Advance(1000);  // the first ones died at 800 and were replaced
    EXPECT_EQ(e.liveCount, 2048);
    EXPECT_EQ(e.store.size(), 2048u);
}

TEST_F(Sparks, FadeOutOfASparkAndOfAFragment) {
    e.floor = 0;
    StartOne();
    EXPECT_EQ(AdvancesUntilEmpty(2000), 800);  // 0.25 of the 0.005 step a frame

    // A spark emitted without speed falls below the floor at once and bursts.
    e.floor = 1;
    e.speed = 0;
    StartOne();
    Advance();
    ASSERT_EQ(Live(e).size(), 4u);
    e.floor = 0;
    EXPECT_EQ(AdvancesUntilEmpty(2000), 89);  // 2.25 of the step: nine times as fast
}

TEST_F(Sparks, ASparkBelowTheFloorBurstsIntoFourFragmentsOnIt) {
    e.speed = 0;
    e.emitter = {2, 0, -1};
    StartOne();
    const SparkParticle parent = *e.live;
    Advance();
    const auto live = Live(e);
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(e.liveCount, 0);  // fragments are not counted
    for (const SparkParticle* f : live) {
        EXPECT_EQ(f->spark, 1);
        EXPECT_EQ(f->startPosition.y, 0);
        const float t = e.time - parent.startTime;
        EXPECT_FLOAT_EQ(f->startPosition.x, parent.startPosition.x + parent.startVelocity.x * t);
        EXPECT_FLOAT_EQ(f->startPosition.z, parent.startPosition.z + parent.startVelocity.z * t);
        EXPECT_GE(f->startVelocity.y, 0);
        EXPECT_EQ(f->startTime, e.time);
        EXPECT_EQ(f->fade, 1);
    }
    // The parent went to the free list and is the next spark started.
    ASSERT_NE(e.free, nullptr);
    EXPECT_EQ(e.free->next, nullptr);
}

TEST_F(Sparks, FragmentsTakeTheColourTheirParentHadReached) {
    e.speed = 0;
    e.colour = {1, 0, 0, 1};
    StartOne();
    e.live->diffuse = {0, 0, 1, 1};  // fading from blue to red: halfway when the fade is 0.5
    e.live->fade = 0.5f + e.timeStep * 0.25f;
    Advance();
    ASSERT_NE(e.live, nullptr);
    const SparkParticle& f = *e.live;
    EXPECT_NEAR(f.diffuse.r, 0.5f, 1e-6);
    EXPECT_NEAR(f.diffuse.b, 0.5f, 1e-6);
    EXPECT_EQ(f.fadeColour.r, 1);
    EXPECT_EQ(f.fadeColour.b, 0);
}

TEST(SparkTrail, PointsBySquaredSpeed) {
    const std::pair<float, int> table[] = {
        {0, 2},      {0.999f, 2}, {1, 3},      {3.99f, 3}, {4, 4},      {8.99f, 4},  {9, 5},
        {12.24f, 5}, {12.25f, 6}, {15.99f, 6}, {16, 7},    {20.24f, 7}, {20.25f, 8}, {1e9f, 8},
    };
    for (auto [v, points] : table) EXPECT_EQ(TrailPoints(v), points) << v;
}

TEST(SparkColour, RoundsEachChannelAndClamps) {
    struct Case {
        Colour diffuse, fadeColour;
        float fade;
        uint32_t argb;
    };
    const Case table[] = {
        {{127.5f / 255, 127.49f / 255, 0.5f / 255, 1}, {}, 1, 0xFF807F01},
        {{1.5f, -0.25f, 1, 2}, {}, 1, 0xFFFF00FF},
        {{1, 1, 1, 1}, {0, 0, 0, 0}, 0.5f, 0x80808080},
        {{1, 1, 1, 1}, {0, 0, 1, 1}, 0, 0xFF0000FF},
    };
    for (const Case& c : table) {
        SparkParticle p;
        p.diffuse = c.diffuse;
        p.fadeColour = c.fadeColour;
        p.fade = c.fade;
        EXPECT_EQ(SparkColour(p), c.argb) << std::hex << c.argb;
    }
}

TEST(SparkRing, BatchesWrapBeforeRunningPastTheEnd) {
    struct Case {
        int batch, length;
        std::vector<RingLock> locks;
    };
    const Case table[] = {
        {4, 20, {{0, true}, {4, false}, {8, false}, {12, false}, {16, false}, {0, true}}},
        {4, 10, {{0, true}, {4, false}, {0, true}, {4, false}}},
        {3, 3, {{0, true}, {0, true}}},
        {1, 2, {{0, true}, {1, false}, {0, true}}},
    };
    for (const Case& c : table) {
        int position = c.length;  // a new emitter's ring starts full
        for (size_t i = 0; i < c.locks.size(); ++i) {
            RingLock at = NextBatch(position, c.batch, c.length);
            EXPECT_EQ(at.offset, c.locks[i].offset) << c.batch << "/" << c.length << " #" << i;
            EXPECT_EQ(at.discard, c.locks[i].discard) << c.batch << "/" << c.length << " #" << i;
            EXPECT_LE(at.offset + c.batch, c.length);
        }
    }
}

}  // namespace
}  // namespace nk::particles
