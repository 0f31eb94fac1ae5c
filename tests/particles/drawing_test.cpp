// What the particle pass draws, as exact small pictures drawn with one device thread and with
// two (the generator reseeded and the systems made again for each).
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/image/services.h"
#include "tests/particles/fixture.h"

namespace nk::testing {
namespace {

// Image `image`: an 8 x 8 white dot fading out from the middle, in colour and alpha alike
// (an added sprite shows only its colour).
void SoftDot(int image) {
    render::Texture* t = image::CreateBlankImage(image, 8, 8);
    ASSERT_NE(t, nullptr);
    render::LockedRect r{};
    ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), render::kOk);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float d = std::hypot(x - 3.5f, y - 3.5f) / 4.5f;
            uint32_t a = uint32_t(255 * std::clamp(1 - d, 0.0f, 1.0f));
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] =
                a << 24 | a << 16 | a << 8 | a;
        }
    t->UnlockRect(0);
}

class Drawing : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SetCameraView(0, 0, 0, 160, 120);
        SoftDot(1);
    }
    void TearDown() override {
        DeleteImage(1);
        ParticleTest::TearDown();
    }
    // The 160 x 120 view after `frames` frames of the systems `make` sets up, drawn with one
    // device thread and again from the start with two, which must agree.
    Screen Draw(const std::function<void()>& make, int frames) {
        Screen pictures[2];
        for (int threads : {1, 2}) {
            DeleteAll();
            core::SharedCRandom().state = 1;
            render::testing::SetWorkerThreads(Device(), threads);
            make();
            for (int i = 0; i < frames; ++i) Sync();
            Sync();  // what a Sync draws in 3D shows after the next
            pictures[threads - 1] = Corner(160, 120);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        EXPECT_EQ(gErrorCell, 0);
        return pictures[0];
    }
};

TEST_F(Drawing, SparksBurstingOnTheFloorAfterAHundredFrames) {
    const Screen s = Draw(
        [] {
            MakeParticles(1, 1, 64, 6.0f);
            PositionParticles(1, 0, -2, 4);
            SetParticleColor(1, 255, 160, 40);
            SetParticleVelocity(1, 6);
        },
        100);
    EXPECT_FALSE(Lit(s).Empty());
    ExpectGolden(s, "sparks", "particles");
}

TEST_F(Drawing, SpritesShrinkWithDistance) {
    const Screen s = Draw(
        [] {
            for (int n : {1, 2}) {
                MakeParticles(n, 1, 16, 20.0f);
                SetParticleGravity(n, 0);
                SetParticleFloor(n, 0);
                SetParticleEmissions(n, 1);
                SetParticleVelocity(n, 0);
            }
            PositionParticles(1, -3, 0, 5);  // 15 units away
            PositionParticles(2, 3, 0, 30);  // 40 units away
        },
        1);
    const Bounds near = Lit(s, 0, 0, 80, 120), far = Lit(s, 80, 0, 160, 120);
    ASSERT_FALSE(near.Empty());
    ASSERT_FALSE(far.Empty());
    EXPECT_GT(near.right - near.left, far.right - far.left);
    ExpectGolden(s, "distance", "particles");
}

TEST_F(Drawing, SnowFalling) {
    const Screen s = Draw([] { MakeSnowParticles(1, 1, 150, 0, 0, -7, 4, 3, 1); }, 10);
    EXPECT_FALSE(Lit(s).Empty());
    ExpectGolden(s, "snow", "particles");
}

TEST_F(Drawing, GhostModeTwoAddsOverTheBackdrop) {
    ColorBackdrop(0, 0xFF203060);
    const Screen s = Draw(
        [] {
            MakeParticles(1, 0, 64, 4.0f);  // no texture: plain squares
            PositionParticles(1, 0, -1, 2);
            SetParticleColor(1, 40, 200, 90);
            GhostParticlesOn(1, 2);
        },
        40);
    ExpectGolden(s, "ghost2", "particles");
}

// The light module's fog fades sparks to black while it is on, and no longer once it is off
// (its mode stays set on the device).
TEST_F(Drawing, FogOnlyWhileTheProgramHasItOn) {
    auto lit = [&](bool fog) {
        FogDistance(1, 10);
        fog ? FogOn() : FogOff();
        return !Lit(Draw(
                        [] {
                            MakeParticles(1, 0, 64, 4.0f);
                            PositionParticles(1, 0, 0, 20);
                            SetParticleFloor(1, 0);
                        },
                        10))
                    .Empty();
    };
    EXPECT_FALSE(lit(true));
    EXPECT_TRUE(lit(false));
}

}  // namespace
}  // namespace nk::testing
