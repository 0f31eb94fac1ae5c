// A camera that cannot walk through things. AutomaticCameraCollision keeps it, a sphere of
// radius 1, out of the pillars and walls it is driven into: each frame it is swept from where
// it was to where it was sent and slides along whatever it meets. A ball rolling across the
// room does the same with AutomaticObjectCollision, and turns red while it touches a wall.
#include <nerik/nerik.h>

#include <cmath>
#include <cstdio>

enum { kTiles = 1 };
enum { kFloor = 1, kWalls = 2, kPillars = 10, kPillarCount = 9, kBall = 40 };

static void Example() {
    nk::SyncOn();
    nk::AutoCamOff();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, nk::Rgb(25, 30, 45));
    nk::LoadImage("tiles.png", kTiles);

    // The floor is no obstacle: the walk stays level.
    nk::MakeObjectBox(kFloor, 30, 1, 30);
    nk::PositionObject(kFloor, 0, -2, 0);
    nk::TextureObject(kFloor, kTiles);
    nk::SetObjectCollisionOff(kFloor);

    // Four walls round the room (boxes: their shape is their turned bounds).
    const float walls[4][4] = {{0, 15, 30, 1}, {0, -15, 30, 1}, {15, 0, 1, 30}, {-15, 0, 1, 30}};
    for (int w = 0; w < 4; ++w) {
        nk::MakeObjectBox(kWalls + w, walls[w][2], 4, walls[w][3]);
        nk::PositionObject(kWalls + w, walls[w][0], 0, walls[w][1]);
        nk::ColorObject(kWalls + w, nk::Rgb(90, 110, 150));
    }

    // Pillars on a grid: cubes turned 45 degrees, and cylinders met by their polygons.
    for (int p = 0; p < kPillarCount; ++p) {
        const int n = kPillars + p;
        const float x = -8.0f + 8.0f * (p % 3), z = -6.0f + 8.0f * (p / 3);
        if (p % 2) {
            nk::MakeObjectCube(n, 2);
            nk::ScaleObject(n, 100, 200, 100);
            nk::YRotateObject(n, 45);
        } else {
            nk::MakeObjectCylinder(n, 2.5f);
            nk::SetObjectCollisionToPolygons(n);
        }
        nk::PositionObject(n, x + 0.6f, 0, z);
        nk::TextureObject(n, kTiles);
    }

    nk::MakeObjectSphere(kBall, 1.6f);
    nk::SetObjectCollisionToSpheres(kBall);
    nk::AutomaticObjectCollision(kBall, 0.8f, 1);
    nk::PositionObject(kBall, 4, -0.7f, 11);

    nk::MakeLight(1);
    nk::SetPointLight(1, 0, 8, -4);
    nk::SetLightRange(1, 60);

    // The camera walks straight ahead into the first pillar and slides round it.
    nk::PositionCamera(0, 0, 0, -13);
    nk::RotateCamera(0, 10, 0, 0);
    nk::AutomaticCameraCollision(0, 1, 1);

    float t = 0;
    char line[96];
    while (nk::LoopTest()) {
        t += 1;
        nk::YRotateCamera(0, 8 * std::sin(t * 0.03f));
        nk::XRotateCamera(0, 10);
        nk::MoveCamera(0, 0.3f);
        nk::PositionCamera(0, nk::CameraPositionX(0), 0, nk::CameraPositionZ(0));

        // The ball is pushed into the far wall at a slant: it slides along it.
        nk::PositionObject(kBall, nk::ObjectPositionX(kBall) + 0.15f, -0.7f,
                           nk::ObjectPositionZ(kBall) + 0.2f);
        const bool touching = nk::ObjectCollision(kBall, kWalls) != 0;
        nk::ColorObject(kBall, touching ? nk::Rgb(230, 60, 40) : nk::Rgb(240, 220, 90));

        // Where the last frame's pass left the camera, and how far it pushed the ball back.
        std::snprintf(line, sizeof line, "camera %.1f %.1f   ball pushed back %.2f %.2f",
                      nk::CameraPositionX(0), nk::CameraPositionZ(0),
                      nk::GetObjectCollisionX(kBall), nk::GetObjectCollisionZ(kBall));
        nk::Text(8, 8, line);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
