// The real game routine, headless, on the test clock, with keys injected at chosen passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"
#include "game/shooter.h"

namespace nk::test {
namespace {

// SDL scancodes of the keys the game reads.
constexpr int kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kSpace = 44, kEscape = 41;

// What one pass left behind, read at the end of the pass (inside its Sync).
struct PassRecord {
    int targetX, targetExists, shooterX, shooterY, shotY;
    bool exclamation;  // one of sounds 2 to 5 playing
};

class ShooterGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(chdir(NERIK_SOURCE_DIR "/game/media"), 0);
        os::SetTestClock(true, 1000, 1);
        WireModules();
        SetErrorCell(&error_);
        ASSERT_EQ(StartEngine(1, 640, 480, 32, nullptr, ""), 0);
        // Keys held at the end of an earlier test are let go before the game reads them.
        for (int key : {kRight, kLeft, kDown, kUp, kSpace, kEscape}) Key(key, false);
        ProcessMessages();
        // The input module's frame hook runs inside every Sync, after the pacing and before
        // the message pump: what it injects is seen by the next pass.
        game_ = this;
        original_ = Entries().input.FrameHook;
        Entries().input.FrameHook = [] { game_->EndOfPass(); };
    }
    void TearDown() override {
        Entries().input.FrameHook = original_;
        ShutdownEngine();
        SetErrorCell(nullptr);
        os::SetTestClock(false);
    }

    // Runs the game; at the end of pass p the script's action for p (if any) runs, so it
    // acts on pass p + 1. The game is closed after `passes` passes unless it ended before.
    void Play(int passes) {
        lastPass_ = passes;
        shooter::Play();
    }
    void At(int pass, std::function<void()> action) { script_[pass] = std::move(action); }
    static void Key(int scancode, bool down) { os::InjectEvent(os::Event::Key(scancode, down)); }

    void EndOfPass() {
        ++pass_;
        bool exclaim = false;
        for (int s = 2; s <= 5; ++s) exclaim |= SoundPlaying(s) != 0;
        record_.push_back({SpriteX(2), SpriteExist(2), SpriteX(3), SpriteY(3),
                           SpriteExist(4) ? SpriteY(4) : -1, exclaim});
        if (auto it = script_.find(pass_); it != script_.end()) it->second();
        if (pass_ == lastPass_) os::InjectEvent(os::Event::CloseBox());
    }
    const PassRecord& Pass(int pass) const { return record_.at(pass - 1); }

    static inline ShooterGame* game_ = nullptr;
    void (*original_)() = nullptr;
    int error_ = 0;
    int pass_ = 0, lastPass_ = 0;
    std::map<int, std::function<void()>> script_;
    std::vector<PassRecord> record_;
};

TEST_F(ShooterGame, TargetSweepsAndTurnsAtTheEnds) {
    Play(170);
    ASSERT_EQ(pass_, 170);
    EXPECT_EQ(Pass(1).targetX, 250);
    EXPECT_EQ(Pass(81).targetX, 650);
    EXPECT_EQ(Pass(82).targetX, 645);
    EXPECT_EQ(Pass(161).targetX, 250);
    for (const PassRecord& r : record_) {
        EXPECT_GE(r.targetX, 0);
        EXPECT_LE(r.targetX, 650);
    }
    // The music was loaded, set to volume 10 and loops.
    EXPECT_EQ(MusicLooping(1), 1);
    EXPECT_EQ(MusicVolume(1), 10);
}

TEST_F(ShooterGame, ShooterStaysInRangeAndTrailsItsStoredPosition) {
    At(1, [] { Key(kRight, true); });
    At(200, [] { Key(kRight, false), Key(kDown, true); });
    At(450, [] { Key(kDown, false), Key(kLeft, true); });
    At(700, [] { Key(kLeft, false), Key(kUp, true); });
    Play(950);
    // From x 200 the stored x goes 203, 206 ... 626 and the sprite trails by one step.
    EXPECT_EQ(Pass(199).shooterX, 623);
    EXPECT_EQ(Pass(449).shooterY, 419);
    EXPECT_EQ(Pass(699).shooterX, 2);
    EXPECT_EQ(Pass(949).shooterY, 1);
    for (const PassRecord& r : record_) {
        EXPECT_GE(r.shooterX, -1);
        EXPECT_LE(r.shooterX, 626);
        EXPECT_GE(r.shooterY, -1);
        EXPECT_LE(r.shooterY, 421);
    }
}

TEST_F(ShooterGame, SpaceFiresAgainOnlyOnThe26thPass) {
    At(1, [] { Key(kSpace, true); });  // held from pass 2 on
    Play(60);
    EXPECT_EQ(Pass(1).shotY, -1);
    // Fired at pass 2 from y 1 + 40, then 20 pixels a pass.
    EXPECT_EQ(Pass(2).shotY, 61);
    EXPECT_EQ(Pass(3).shotY, 81);
    EXPECT_EQ(Pass(26).shotY, 541);  // 25 passes in flight, then it stays
    EXPECT_EQ(Pass(27).shotY, 61);   // the 26th pass counting the firing one
}

TEST_F(ShooterGame, AShotInTheBandHitsTheTargetTwice) {
    // The target comes back left past x 250 at pass 161; a shot fired at pass 143 from
    // x 200 is at y 421 and 441 on its 19th and 20th passes (161, 162).
    At(142, [] { Key(kSpace, true); });
    At(143, [] { Key(kSpace, false); });
    Play(170);
    EXPECT_EQ(Pass(161).shotY, 421);
    EXPECT_EQ(Pass(162).shotY, 441);
    for (int pass : {161, 162}) {
        EXPECT_EQ(Pass(pass).targetExists, 0) << pass;
        EXPECT_TRUE(Pass(pass).exclamation) << pass;
    }
    EXPECT_EQ(Pass(160).targetExists, 1);
    EXPECT_EQ(Pass(163).targetExists, 1);  // made again by the next pass
}

TEST_F(ShooterGame, EscapeEndsTheLoopBeforeThatPassesSync) {
    At(5, [] { Key(kEscape, true), Key(kSpace, true); });
    Play(100);
    EXPECT_EQ(pass_, 5);  // pass 6 ran its logic (the shot) but not its Sync
    EXPECT_EQ(SoundPlaying(1), 1);
    EXPECT_EQ(error_, 302);  // the teardown deletes numbers that hold no sprite
    EXPECT_EQ(SpriteExist(1), 0);
    EXPECT_EQ(ImageExist(1), 0);
    EXPECT_EQ(ImageExist(2), 1);
}

TEST_F(ShooterGame, ClosingTheWindowEndsTheLoopAtTheNextLoopTest) {
    Play(7);
    EXPECT_EQ(pass_, 7);
    EXPECT_EQ(SoundPlaying(1), 0);
}

}  // namespace
}  // namespace nk::test
