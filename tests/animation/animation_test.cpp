/*
 * Checks the animation module's commands from outside: the order of their argument checks, that no
 * file or disc can be loaded, that PlayAnimationToImage checks its image number only after the
 * animation, and that the module is hooked into the frame update and the device refresh. Errors
 * are read and cleared through TakeError after each call. Where a test needs a present animation,
 * it sets a slot's exists flag in animation::State() directly, because no load succeeds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animation/state.h"
#include "engine/core/host.h"
#include "engine/nerik.h"
#include "tests/support/module_fixture.h"

namespace nk::test {
namespace {

// Starts the engine with the animation module, so each test begins from that module's fresh state.
class AnimationTest : public testing::ModuleTest {
  protected:
    AnimationTest() : ModuleTest(kModuleAnimation) {}
};

// Every command that needs an animation, called on number n.
const std::pair<const char*, std::function<int(int)>> kCommands[] = {
    {"DeleteAnimation", [](int n) { return DeleteAnimation(n), 0; }},
    {"PlayAnimation", [](int n) { return PlayAnimation(n), 0; }},
    {"PlayAnimation at", [](int n) { return PlayAnimation(n, 10, 20), 0; }},
    {"PlayAnimation in", [](int n) { return PlayAnimation(n, 0, 0, 64, 48), 0; }},
    {"PlayAnimationToImage", [](int n) { return PlayAnimationToImage(n, 1, 0, 0, 64, 48), 0; }},
    {"LoopAnimation", [](int n) { return LoopAnimation(n), 0; }},
    {"LoopAnimation in", [](int n) { return LoopAnimation(n, 0, 0, 64, 48), 0; }},
    {"StopAnimation", [](int n) { return StopAnimation(n), 0; }},
    {"PauseAnimation", [](int n) { return PauseAnimation(n), 0; }},
    {"ResumeAnimation", [](int n) { return ResumeAnimation(n), 0; }},
    {"PlaceAnimation", [](int n) { return PlaceAnimation(n, 0, 0, 64, 48), 0; }},
    {"SetAnimationVolume", [](int n) { return SetAnimationVolume(n, 50), 0; }},
    {"SetAnimationSpeed", [](int n) { return SetAnimationSpeed(n, 50), 0; }},
    {"PlayDVDChapter", [](int n) { return PlayDVDChapter(n, 1, 1), 0; }},
    {"AnimationPlaying", AnimationPlaying},
    {"AnimationPaused", AnimationPaused},
    {"AnimationLooping", AnimationLooping},
    {"AnimationPositionX", AnimationPositionX},
    {"AnimationPositionY", AnimationPositionY},
    {"AnimationWidth", AnimationWidth},
    {"AnimationHeight", AnimationHeight},
    {"AnimationVolume", AnimationVolume},
    {"AnimationSpeed", AnimationSpeed},
};

// Numbers 0, 33, 40 and -1 all give 2001 and 1, 5 and 32 all give 2004, so the valid range is 1 to
// 32 and the range is checked before the slot is looked up. Void commands are wrapped with the
// comma operator to return 0, so one table holds both commands and queries. Queries must also
// return 0 on error.
TEST_F(AnimationTest, EveryCommandChecksRangeThenExistence) {
    for (auto& [name, command] : kCommands) {
        for (int n : {0, 33, 40, -1}) {
            EXPECT_EQ(command(n), 0) << name << " " << n;
            EXPECT_EQ(TakeError(), 2001) << name << " " << n;
        }
        for (int n : {1, 5, 32}) {
            EXPECT_EQ(command(n), 0) << name << " " << n;
            EXPECT_EQ(TakeError(), 2004) << name << " " << n;
        }
    }
}

// A file name and a null name both fail with 2002, and the failed load leaves slot 1 absent.
// AnimationExist reports that absence with no error. For numbers 0 and 33, the range error 2001
// comes before any load attempt. A DVD load into slot 1 raises no error, but TotalDVDChapters then
// gives -1.
TEST_F(AnimationTest, NothingLoads) {
    LoadAnimation("movie.avi", 1);
    EXPECT_EQ(TakeError(), 2002);
    EXPECT_EQ(AnimationExist(1), 0);
    EXPECT_EQ(TakeError(), 0);
    LoadAnimation(nullptr, 2);
    EXPECT_EQ(TakeError(), 2002);
    for (int n : {0, 33}) {
        LoadAnimation("movie.avi", n);
        EXPECT_EQ(TakeError(), 2001);
        LoadDVDAnimation(n);
        EXPECT_EQ(TakeError(), 2001);
        EXPECT_EQ(AnimationExist(n), 0);
        EXPECT_EQ(TakeError(), 2001);
        EXPECT_EQ(TotalDVDChapters(n, 1), 0);
        EXPECT_EQ(TakeError(), 2001);
    }
    LoadDVDAnimation(1);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(TotalDVDChapters(1, 1), -1);
    EXPECT_EQ(TakeError(), 0);
}

// Before the slot exists the call fails on the animation (2004). Once it exists, images 0 and
// 22000001 fail with 501 and nothing starts. That makes 1 to 22000000 the image range.
TEST_F(AnimationTest, ImageNumberIsCheckedAfterTheAnimation) {
    PlayAnimationToImage(5, 0, 0, 0, 64, 48);
    EXPECT_EQ(TakeError(), 2004);
    animation::State().slots[5].exists = 1;  // as a decoder would leave it
    for (int image : {0, 22000001}) {
        PlayAnimationToImage(5, image, 0, 0, 64, 48);
        EXPECT_EQ(TakeError(), 501);
        EXPECT_EQ(AnimationPlaying(5), 0);
    }
    // The rectangle is given as corners (8, 4) to (72, 52), so the width read back is 72 - 8 = 64
    // and the y position is 4.
    PlayAnimationToImage(5, 22000000, 8, 4, 72, 52);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(AnimationPlaying(5), 1);
    EXPECT_EQ(AnimationWidth(5), 64);
    EXPECT_EQ(AnimationPositionY(5), 4);
}

// The per-frame update must be installed and must run with no animations. RefreshD3D(0) drops even
// a slot marked as existing, and RefreshD3D(1) points the module's link back at the core data.
TEST_F(AnimationTest, WiredIntoTheFrameAndTheDevice) {
    ASSERT_NE(Entries().update.Animation, nullptr);
    Entries().update.Animation();
    animation::State().slots[7].exists = 1;
    Entries().module[kModuleAnimation].RefreshD3D(0);
    EXPECT_EQ(AnimationExist(7), 0);
    Entries().module[kModuleAnimation].RefreshD3D(1);
    EXPECT_EQ(animation::State().link.core, GetCoreData());
    EXPECT_EQ(TakeError(), 0);
}

}  // namespace
}  // namespace nk::test
