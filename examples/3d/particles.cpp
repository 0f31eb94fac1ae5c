// Sparks bursting on a floor beside falling snow.
// An emitter sprays orange sparks that arc up, fall, fade and burst into four fragments where
// they meet the floor; beside it a snow system drops flakes through a box. Each system moves by
// its own step in every frame drawn, never by the clock.
#include <nerik/nerik.h>

enum { kDot = 1, kTiles = 2, kFloor = 1, kSparks = 1, kSnow = 2 };

static void Example() {
    nk::SyncOn();
    nk::AutoCamOff();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, nk::Rgb(8, 10, 24));
    nk::LoadImage("spark.png", kDot);
    nk::LoadImage("tiles.png", kTiles);

    nk::MakeObjectPlane(kFloor, 24, 16);
    nk::XRotateObject(kFloor, 90);
    nk::TextureObject(kFloor, kTiles);

    // Size 6: the emitter's own units are 6 world units, its sprites at most 6 pixels across.
    // Its floor is its own y = 0, here the floor's; sparks start 1 unit above it.
    nk::MakeParticles(kSparks, kDot, 64, 6.0f);
    nk::PositionParticles(kSparks, -3, 0, 0);
    nk::PositionParticleEmissions(kSparks, 0, 1, 0);
    nk::SetParticleColor(kSparks, 255, 150, 40);
    nk::SetParticleVelocity(kSparks, 3);
    nk::SetParticleSpeed(kSparks, 0.012f);
    nk::SetParticleEmissions(kSparks, 6);

    // 3,000 flakes in a 7 x 8 x 5 box standing on the floor to the right.
    nk::MakeSnowParticles(kSnow, kDot, 3000, 4, 4, 0, 7, 8, 5);

    nk::PositionCamera(0, 0, 5, -12);
    nk::PointCamera(0, 0, 2.5f, 0);
    while (nk::LoopTest()) nk::Sync();
}

int main() { return nk::RunProgram(Example); }
