// The commands through the started engine: codes and their order, what each form makes, the
// frame advancing only what it draws, and absurd arguments.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "tests/particles/fixture.h"

namespace nk::testing {
namespace {

// A quiet NaN, passed to the place and speed setters in the absurd-argument table; after three
// frames that table checks that the emitter is still finite.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Commands = ParticleTest;

// System 1 and vector 7 exist before the table runs, so every case sees them. The system-number
// cases and the vector cases both depend on that.
TEST_F(Commands, CodesInTheirOrder) {
    MakeParticles(1, 0, 8, 1.0f);
    MakeVector3(7);
    ASSERT_EQ(gErrorCell, 0);
    struct Case {
        const char* what;
        std::function<void()> run;
        int code;
    };
    // The codes show the checks in order. A number out of range (7104) is caught before a missing
    // system (7102), except in SetParticleSpeed, which only checks existence. Vector commands
    // check the system before the vector (7801). The batch cases all use number 2.
    const Case table[] = {
        {"made twice", [] { MakeParticles(1, 0, 8, 1.0f); }, 7101},
        {"snow on an emitter", [] { MakeSnowParticles(1, 0, 5, 0, 0, 0, 1, 1, 1); }, 7101},
        {"range before existence", [] { SetParticleGravity(0, 1); }, 7104},
        {"missing", [] { SetParticleGravity(5, 1); }, 7102},
        {"no range check", [] { SetParticleSpeed(0, 1); }, 7102},
        {"colour out of range", [] { SetParticleColor(22000001, 1, 2, 3); }, 7104},
        {"colour percent of none", [] { SetParticleColorPercent(5, 1, 2, 3); }, 0},
        {"rotate out of range", [] { RotateParticles(-1, 0, 0, 0); }, 7104},
        {"delete missing", [] { DeleteParticles(5); }, 7102},
        {"quiet delete of none", [] { DeleteParticlesQuiet(5); }, 0},
        {"query missing", [] { ParticlesPositionX(5); }, 7102},
        {"vector: range first", [] { PositionParticlesByVector(0, 99); }, 7104},
        {"vector: system next", [] { RotateParticlesByVector(5, 99); }, 7102},
        {"vector missing", [] { PositionParticlesByVector(1, 99); }, 7801},
        {"write to a missing vector", [] { SetVector3ToParticlesRotation(99, 1); }, 7801},
        {"vector found", [] { SetVector3ToParticlesPosition(7, 1); }, 0},
        {"batch 0", [] { MakeParticles(2, 0, 0, 1.0f); }, 7105},
        {"batch -1", [] { MakeParticles(2, 0, -1, 1.0f); }, 7105},
        {"ring below a batch", [] { MakeParticles(2, 4, 3, 1.0f, 0); }, 7105},
        {"absurd batch", [] { MakeParticles(2, 0, 10000000, 1.0f); }, 7105},
    };
    // The cell is zeroed before each case, so the code it holds afterwards comes from that case's
    // calls alone.
    for (const Case& c : table) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
    }
    // None of the four refused batch sizes left a system 2 behind.
    EXPECT_EQ(ParticlesExist(2), 0);
    DeleteVector3(7);
}

TEST_F(Commands, PlacesThroughVectors) {
    MakeParticles(1, 0, 8, 2.0f);
    MakeVector3(7);
    SetVector3(7, 1, 2, 3);
    PositionParticlesByVector(1, 7);
    RotateParticles(1, 10, 20, 30);
    SetVector3ToParticlesRotation(7, 1);
    // The position comes from vector 7's (1, 2, 3), and the rotation is written back into the same
    // vector.
    EXPECT_EQ(ParticlesPositionX(1), 1);
    EXPECT_EQ(ParticlesPositionY(1), 2);
    EXPECT_EQ(GetXVector3(7), 10);
    EXPECT_EQ(GetZVector3(7), 30);
    // The world transform: scaled by the size, moved to the position.
    const math::Matrix& w = Record(1)->block.world;
    // The translation sits in row 3, so points are multiplied as row vectors.
    EXPECT_EQ(w.m[3][0], 1);
    EXPECT_EQ(w.m[3][2], 3);
    RotateParticles(1, 0, 0, 0);
    // With no rotation, the diagonal holds the size given to MakeParticles, 2.0.
    EXPECT_EQ(Record(1)->block.world.m[0][0], 2);
    EXPECT_EQ(gErrorCell, 0);
    DeleteVector3(7);
}

// The ring form gives no 7101. It replaces snow system 1 and then its own first ring, so only one
// system remains. That system has the last ring length (22) and its snow flag cleared.
TEST_F(Commands, TheRingFormReplacesASystemOfItsNumber) {
    MakeSnowParticles(1, 0, 10, 0, 0, 0, 4, 4, 4);
    MakeParticles(1, 4, 10, 1.0f, 0);
    MakeParticles(1, 4, 22, 1.0f, 0);
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(particles::S().systems.Size(), 1u);
    EXPECT_EQ(Record(1)->ringLength, 22);
    EXPECT_FALSE(Record(1)->snow);
    DeleteParticles(1);
    EXPECT_EQ(ParticlesExist(1), 0);
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(Commands, EachDrawnFrameAdvancesByTheStepAndHiddenOnesWait) {
    MakeParticles(1, 0, 16, 1.0f);
    SetParticleFloor(1, 0);
    Sync();
    Sync();
    Sync();
    // After three frames, 12 particles are live, so 4 were added each frame.
    EXPECT_EQ(Record(1)->liveCount, 12);
    // Each drawn frame adds the speed plus 0.00003 to the time. With a speed of 0.005, three
    // frames give 3 × 0.00503 = 0.01509.
    EXPECT_FLOAT_EQ(Record(1)->time, 3 * (0.005f + 0.00003f));
    HideParticles(1);
    Sync();
    EXPECT_EQ(Record(1)->liveCount, 12);
    ShowParticles(1);
    SetParticleSpeed(1, 0.5f);
    SetParticleEmissions(1, 100);
    Sync();
    // With 100 emissions a frame, 12 + 100 = 112.
    EXPECT_EQ(Record(1)->liveCount, 112);
    // At speed 0.5 one step is 0.50003, so the time is 0.01509 + 0.50003 = 0.51512.
    EXPECT_FLOAT_EQ(Record(1)->time, 3 * (0.005f + 0.00003f) + 0.50003f);
}

TEST_F(Commands, GhostWithAPercentOutsideTheRangeChangesNothing) {
    MakeParticles(1, 0, 8, 1.0f);
    GhostParticlesOff(1);
    GhostParticlesOn(1, 3, 150);
    // A percent of 150 leaves the state GhostParticlesOff set: ghost off, mode -1, transparency
    // -1.
    EXPECT_FALSE(Record(1)->ghost);
    EXPECT_EQ(Record(1)->ghostMode, -1);
    EXPECT_EQ(Record(1)->transparency, -1);
    GhostParticlesOn(1, 3, 50);
    EXPECT_TRUE(Record(1)->ghost);
    EXPECT_EQ(Record(1)->ghostMode, 3);
    Sync();
    uint32_t factor = 0;
    Device()->GetRenderState(render::kRsTextureFactor, &factor);
    // The top byte of the texture factor is the alpha. Fifty percent of 255 is 127.5, read back as
    // 127.
    EXPECT_EQ(factor >> 24, 127u);
}

TEST_F(Commands, SnowWithoutFlakesStaysEmpty) {
    for (int count : {0, -1}) {
        MakeSnowParticles(1, 0, count, 0, 0, 0, 10, 10, 10);
        // A count of 0 or -1 still makes the system without raising a code; only its flake count
        // stays at zero.
        ASSERT_EQ(ParticlesExist(1), 1);
        for (int i = 0; i < 5; ++i) Sync();
        EXPECT_EQ(Record(1)->snowstorm->Count(), 0) << count;
        DeleteParticles(1);
    }
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(Commands, SnowFillsItsBoxAndCountsTwoTrianglesAFlake) {
    MakeSnowParticles(1, 0, 300, 0, 0, 20, 8, 6, 4);
    const particles::CSnowstorm& snow = *Record(1)->snowstorm;
    ASSERT_EQ(snow.Count(), 300);  // the box filled before the first frame
    for (int i = 0; i < snow.Count(); ++i) {
        const math::Vec3 p = snow.At(i).position;
        // The box is 8 × 6 × 4 around the emitter. Half-widths give |x| ≤ 4 with 2 allowed for
        // drift, and y ≤ 3. The lower bound of -5 leaves room for falling.
        EXPECT_LE(std::fabs(p.x), 4 + 2.0f) << i;  // the spread, and the drift since
        EXPECT_LE(p.y, 3) << i;
        EXPECT_GT(p.y, -5) << i;
    }
    const int before = snow.Count();
    Sync();
    // After one Sync, the polygon counter reads twice the flake count.
    EXPECT_EQ(GetCoreData()->polygonCounter, 2 * before);
}

TEST_F(Commands, RisingFlakesMoveUpAndLeaveAtTheTop) {
    MakeRisingParticles(1, 0, 200, 0, 0, 20, 8, 6, 4);
    const particles::CSnowstorm& snow = *Record(1)->snowstorm;
    ASSERT_GT(snow.Count(), 0);
    const float y0 = snow.At(0).position.y;
    const math::Vec3 v = snow.At(0).velocity;
    EXPECT_GT(v.y, 0);
    Sync();
    // One frame moves a flake by its velocity times the 0.005 step.
    EXPECT_FLOAT_EQ(snow.At(0).position.y, y0 + v.y * 0.005f);
    for (int frame = 0; frame < 50; ++frame) {
        // No flake ever reaches the box top at y = 3, so a flake that rises past it must be taken
        // away or placed again.
        for (int i = 0; i < snow.Count(); ++i) ASSERT_LT(snow.At(i).position.y, 3) << i;
        Sync();
    }
}

TEST_F(Commands, AbsurdArgumentsGiveACodeOrNothing) {
    struct Case {
        const char* what;
        std::function<void()> run;
        int code;
        // Note that a snow count of -1 makes a system, while 10,000,000 makes none, and neither
        // raises a code.
        bool made;  // system 1 exists afterwards
    };
    const Case table[] = {
        {"batch 0", [] { MakeParticles(1, 0, 0, 1.0f); }, 7105, false},
        {"batch -1 in the ring form", [] { MakeParticles(1, -1, 10, 1.0f, 0); }, 7105, false},
        {"ring of INT_MAX", [] { MakeParticles(1, 4, INT_MAX, 1.0f, 0); }, 7105, false},
        {"batch past the ring's limit", [] { MakeParticles(1, 0, INT_MAX, 1.0f); }, 7105, false},
        {"odd ring", [] { MakeParticles(1, 4, 10, 1.0f, 0); }, 0, true},
        {"odd ring, batch 3", [] { MakeParticles(1, 3, 7, 1.0f, 0); }, 0, true},
        {"count -1", [] { MakeSnowParticles(1, 0, -1, 0, 0, 0, 1, 1, 1); }, 0, true},
        {"count 10,000,000", [] { MakeSnowParticles(1, 0, 10000000, 0, 0, 0, 1, 1, 1); }, 0, false},
        {"size 0",
         [] {
             MakeParticles(1, 0, 8, 0.0f);
             PositionParticleEmissions(1, 1, 2, 3);
         },
         0, true},
        {"NaN place",
         [] {
             MakeParticles(1, 0, 8, 1.0f);
             PositionParticles(1, kNaN, 0, 0);
             PositionParticleEmissions(1, kNaN, 0, kNaN);
         },
         0, true},
        {"NaN speeds",
         [] {
             MakeParticles(1, 0, 8, 1.0f);
             SetParticleVelocity(1, kNaN);
             SetParticleSpeed(1, kNaN);
             SetParticleGravity(1, kNaN);
             SetParticleChaos(1, kNaN);
         },
         0, true},
        {"huge numbers",
         [] {
             MakeParticles(1, 0, 8, 1.0f);
             SetParticleEmissions(1, INT_MAX);
             SetParticleSpeed(1, 1e30f);
             SetParticleLife(1, INT_MIN);
         },
         0, true},
        {"sprites larger than the screen", [] { MakeParticles(1, 0, 8, 1e30f); }, 0, true},
        {"snow at absurd rates",
         [] {
             MakeSnowParticles(1, 0, 50, kNaN, 1e30f, 0, kNaN, 1e30f, -1);
             SetParticleEmissions(1, INT_MAX);
         },
         0, true},
    };
    for (const Case& c : table) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
        EXPECT_EQ(ParticlesExist(1), c.made ? 1 : 0) << c.what;
        // Three frames run even when nothing was made, so the frame has to cope with a missing
        // system.
        for (int i = 0; i < 3; ++i) Sync();
        if (c.made) {
            const math::Vec3 at = Record(1)->emitter;
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
                << c.what;
            // Ordinary systems stay at or below 2048 live particles, even at INT_MAX emissions.
            if (!Record(1)->snow) { EXPECT_LE(Record(1)->liveCount, 2048) << c.what; }
        }
        // The quiet delete raises no code for a missing system, so it clears up after both
        // outcomes.
        DeleteParticlesQuiet(1);
    }
}

}  // namespace
}  // namespace nk::testing
