#include "game/shooter.h"

#include <ctime>

#include "engine/nerik.h"

namespace shooter {

namespace {

constexpr int kTargetRow = 420;
constexpr int kTargetTurnRight = 650;  // the target turns back on reaching these x values
constexpr int kTargetTurnLeft = 0;
constexpr int kShotReady = 50;  // projectile steps since the last shot; 50: none in flight

void LoadMedia() {
    // The backdrop loads while the colour key is still black; every later picture keys out white.
    nk::LoadImage("backdrop.bmp", 1);
    nk::Sprite(1, 0, 0, 1);
    nk::SetImageColorKey(255, 255, 255);
    nk::LoadImage("target.bmp", 2);
    nk::Sprite(2, 250, kTargetRow, 2);
    nk::LoadImage("shooter.bmp", 3);
    nk::Sprite(3, 200, 1, 3);
    nk::LoadImage("PROJ.bmp", 4);

    nk::LoadSound("lasergun.wav", 1);
    nk::LoadSound("ant-oomf.wav", 2);
    nk::LoadSound("ant-ee.wav", 3);
    nk::LoadSound("ant-hey.wav", 4);
    nk::LoadSound("ant-stop.wav", 5);

    nk::LoadMusic("MoveIt.mp3", 1);
    nk::SetMusicVolume(1, 10);
    nk::LoopMusic(1);
}

bool ShotHitsTarget() {
    return nk::SpriteY(4) >= 420 && nk::SpriteY(4) <= 460 &&
           nk::SpriteX(4) <= nk::SpriteX(2) + 60 && nk::SpriteX(4) >= nk::SpriteX(2) - 35;
}

}  // namespace

void Play() {
    nk::Randomize(static_cast<int>(std::time(nullptr)));
    nk::SyncOn();
    nk::SyncRate(60);
    nk::DisableEscapeKey();
    nk::Randomize(static_cast<int>(nk::Timer()));
    LoadMedia();

    int targetX = 250;
    int targetRight = 1;
    int shooterX = 200;
    int shooterY = 1;
    int shotTimer = kShotReady;

    while (nk::LoopTest()) {
        // The sprite goes where the target was before this pass's step.
        nk::Sprite(2, targetX, kTargetRow, 2);
        if (targetRight == 1) {
            targetX += 5;
            if (targetX == kTargetTurnRight) targetRight = 0;
        } else {
            targetX -= 5;
            if (targetX == kTargetTurnLeft) targetRight = 1;
        }

        if (nk::RightKey() && shooterX <= 625) {
            nk::Sprite(3, shooterX, shooterY, 3);
            shooterX += 3;
        }
        if (nk::LeftKey() && shooterX > 0) {
            nk::Sprite(3, shooterX, shooterY, 3);
            shooterX -= 3;
        }
        if (nk::UpKey() && shooterY > 0) {
            nk::Sprite(3, shooterX, shooterY, 3);
            shooterY -= 2;
        }
        if (nk::DownKey() && shooterY <= 420) {
            nk::Sprite(3, shooterX, shooterY, 3);
            shooterY += 2;
        }

        if (nk::SpaceKey() && shotTimer == kShotReady) {
            nk::PlaySound(1, 0);
            nk::Sprite(4, shooterX + 20, shooterY + 40, 4);
            shotTimer = 0;
        }
        // Two steps of 10 pixels down per pass, 25 passes in all.
        for (int step = 0; step < 2; ++step) {
            if (shotTimer < kShotReady) {
                nk::MoveSprite(4, -10.0f);
                shotTimer += 1;
            }
        }

        if (shotTimer < kShotReady && ShotHitsTarget()) {
            nk::DeleteSprite(2);
            nk::PlaySound(nk::RandomDraw() % 4 + 2, 0);
        }

        if (nk::EscapeKey()) break;
        nk::Sync();
    }

    for (int sprite = 1; sprite <= 29; ++sprite) nk::DeleteSprite(sprite);
    nk::DeleteImage(1);
}

}  // namespace shooter
