/*
 * Tests the force-feedback commands against a test wheel whose created effects the testing hooks
 * record. ForceTest attaches a force-capable "Wheel" and selects it before each test. On teardown
 * it shuts the input module down before detaching the wheel. Each test issues Force commands and
 * then inspects the recorded effects: kind, direction, magnitude, duration, how many times each
 * was started or updated, and whether it was released. Failures are read back with TakeError.
 */
#include "engine/platform/input/testing.h"
#include "fixture.h"

namespace nk::test {
namespace {

using input::EffectKind;
using input::kInfiniteDuration;

class ForceTest : public InputTest {
  protected:
    // The SetUp assertions stop the test if the wheel cannot be attached or selected. Then no
    // Force command runs against a missing device.
    void SetUp() override {
        InputTest::SetUp();
        id = input::AttachTestController("Wheel", true);
        ASSERT_GE(id, 0);
        SetControlDevice("Wheel");
        ASSERT_EQ(TakeError(), 0);
    }
    // The effects and the selection must be released while the device still exists, so the module
    // destructor runs before the detach.
    void TearDown() override {
        Entries().module[kModuleInput].Destructor();
        input::DetachTestController(id);
        InputTest::TearDown();
    }
    std::vector<input::TestEffect> Effects() { return input::TestEffects(id); }
    int id = -1;
};

// This test uses the plain fixture, so no controller is attached. The missing force-feedback
// device is reported as 4101 before any argument is looked at.
TEST_F(InputTest, ForceWithoutForceFeedbackDevice) {
    ForceUp(50);
    EXPECT_EQ(TakeError(), 4101);
    ForceAngle(500, 999, -1);  // the device check comes first
    EXPECT_EQ(TakeError(), 4101);
    ForceAutoCenterOn();
    EXPECT_EQ(TakeError(), 4101);
}

// Magnitude is checked first (4102), then angle (4104), then delay (4103). ForceAngle(101, 361,
// -5) has all three wrong and reports 4102. The angle 360 passes and 361 and -1 do not, so the
// accepted angles run from 0 to 360.
TEST_F(ForceTest, ChecksInOrder) {
    struct Case {
        void (*command)();
        int error;
    } cases[] = {
        {[] { ForceAngle(50, 361, 0); }, 4104},
        {[] { ForceAngle(50, 361, -5); }, 4104},  // the angle whatever the delay
        {[] { ForceAngle(50, -1, 0); }, 4104},
        {[] { ForceAngle(101, 361, -5); }, 4102},
        {[] { ForceAngle(50, 360, -5); }, 4103},
        {[] { ForceUp(101); }, 4102},
        {[] { ForceRight(-1); }, 4102},
        {[] { ForceSteady(100, -1); }, 4103},
        {[] { ForcePeriodicFast(101, -1); }, 4102},
        {[] { ForceDamper(10, -1); }, 4103},
    };
    for (const Case& c : cases) {
        c.command();
        EXPECT_EQ(TakeError(), c.error);
    }
    EXPECT_TRUE(Effects().empty());  // nothing reached the device
}

// Directions are polar, in hundredths of a degree: Up is 18000, Down 0, Left 9000 and Right 27000.
// A strength of 40 becomes a magnitude of 4000, and these commands play for 100000 µs.
TEST_F(ForceTest, DirectionalForces) {
    struct Case {
        void (*command)(int);
        int polar;
    } cases[] = {{ForceUp, 18000}, {ForceDown, 0}, {ForceLeft, 9000}, {ForceRight, 27000}};
    for (const Case& c : cases) c.command(40);
    auto effects = Effects();
    ASSERT_EQ(effects.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& e = effects[i];
        EXPECT_EQ(e.params.kind, EffectKind::kConstant);
        EXPECT_FALSE(e.params.cartesian);
        EXPECT_EQ(e.params.direction[0], cases[i].polar);
        EXPECT_EQ(e.params.magnitude, 4000);
        EXPECT_EQ(e.params.durationUs, 100000u);
        EXPECT_EQ(e.starts, 1);
        EXPECT_EQ(e.iterations, 1u);
    }
    // Up's recorded effect (index 0) gets one update and a second start, and still only four
    // effects exist.
    ForceUp(70);  // the same effect object, updated and started again
    effects = Effects();
    ASSERT_EQ(effects.size(), 4u);
    EXPECT_EQ(effects[0].updates, 1);
    EXPECT_EQ(effects[0].starts, 2);
    EXPECT_EQ(effects[0].params.magnitude, 7000);
}

// A delay of 0 gives an infinite duration. A delay of 250 gives 300000 µs. The slow periodic
// effect has a 100000 µs period and the fast one 50000 µs.
TEST_F(ForceTest, DurationsFromTheDelay) {
    ForceAngle(50, 90, 0);
    ForceSteady(20, 1500);
    ForcePeriodicSlow(30, 0);
    ForcePeriodicFast(30, 250);
    auto e = Effects();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].params.direction[0], 9000);
    EXPECT_EQ(e[0].params.durationUs, kInfiniteDuration);
    EXPECT_EQ(e[1].params.durationUs, 1550000u);
    EXPECT_EQ(e[1].params.magnitude, 2000);
    EXPECT_EQ(e[1].starts, 1);
    EXPECT_EQ(e[2].params.kind, EffectKind::kPeriodic);
    EXPECT_EQ(e[2].params.periodUs, 100000u);
    EXPECT_EQ(e[2].params.durationUs, kInfiniteDuration);
    EXPECT_EQ(e[3].params.periodUs, 50000u);
    EXPECT_EQ(e[3].params.durationUs, 300000u);

    ForceAngle(50, 90, 2750);  // whole seconds of the delay, plus 50 ms
    EXPECT_EQ(Effects()[0].params.durationUs, 2050000u);
    ForceSteady(20, 2000000000);  // a huge delay stays finite
    EXPECT_EQ(Effects()[1].params.durationUs, kInfiniteDuration - 1);
}

// A damper is two cartesian condition effects, one along x (direction[0] = 1) and one along y
// (direction[1] = -1). Each is started once. A strength of 60 becomes a positive coefficient of
// 3000.
TEST_F(ForceTest, DamperPairStartsTogether) {
    ForceDamper(60, 0);
    auto e = Effects();
    ASSERT_EQ(e.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(e[i].params.kind, EffectKind::kDamper);
        EXPECT_TRUE(e[i].params.cartesian);
        EXPECT_EQ(e[i].params.condition.positiveCoefficient, 3000);
        EXPECT_EQ(e[i].params.condition.negativeCoefficient, 0);
        EXPECT_EQ(e[i].params.condition.positiveSaturation, 10000u);
        EXPECT_EQ(e[i].starts, 1);
    }
    EXPECT_EQ(e[0].params.direction[0], 1);
    EXPECT_EQ(e[1].params.direction[1], -1);
}

// When an update reports kRestart, the old effect is released and a new one is made with the new
// magnitude and started once. When it reports kFailed, no error is raised and the recorded effect
// keeps its earlier magnitude of 2000.
TEST_F(ForceTest, PartlyTakenEffectIsMadeAfresh) {
    ForceUp(10);
    input::SetTestEffectResult(id, input::EffectResult::kRestart);
    ForceUp(20);
    auto e = Effects();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].released);
    EXPECT_EQ(e[1].params.magnitude, 2000);
    EXPECT_EQ(e[1].starts, 1);
    input::SetTestEffectResult(id, input::EffectResult::kFailed);
    ForceUp(30);  // fails quietly
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Effects()[1].params.magnitude, 2000);
}

TEST_F(ForceTest, NoEffectStopsAllAndAutoCentre) {
    ForceUp(10);
    ForceSteady(10, 0);
    ForceNoEffect();
    for (const auto& e : Effects()) EXPECT_FALSE(e.playing);
    // Selecting a device switches its auto-centring off. ForceAutoCenterOn and ForceAutoCenterOff
    // then toggle it.
    EXPECT_EQ(input::TestAutoCenter(id), 0);  // switched off when selected
    ForceAutoCenterOn();
    EXPECT_EQ(input::TestAutoCenter(id), 1);
    ForceAutoCenterOff();
    EXPECT_EQ(input::TestAutoCenter(id), 0);
}

// Selecting another device releases the effects made on the old one. The next ForceUp makes its
// effect on the new device.
TEST_F(ForceTest, EffectsGoWithTheirController) {
    ForceUp(10);
    int other = input::AttachTestController("Wheel", true);
    SetControlDevice("Wheel", 1);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_TRUE(Effects()[0].released);
    ForceUp(10);
    EXPECT_EQ(input::TestEffects(other).size(), 1u);  // made anew on the new device
    // TearDown only detaches `id`, so the second wheel is released and detached here, in the same
    // order.
    Entries().module[kModuleInput].Destructor();
    input::DetachTestController(other);
}

}  // namespace
}  // namespace nk::test
