// Lit, textured objects, their shadows and their reflection.
// A ring of cubes turns around a sphere over a tiled floor. The objects are drawn grouped by
// their texture; the two ghosts in front blend with what lies behind them, farthest first.
// The stencil buffer serves one effect at a time: every 300 frames a mirror laid on the
// floor comes or goes, and while it is away the cubes and the sphere cast stencil shadows
// from the point the light shines from.
#include <nerik/nerik.h>

#include <cmath>

enum { kTiles = 1, kCard = 2, kFloor = 1, kSphere = 2, kMirror = 3, kFirstCube = 10, kCubes = 6 };

static void Example() {
    nk::SyncOn();
    nk::AutoCamOff();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, nk::Rgb(30, 40, 70));
    nk::LoadImage("tiles.png", kTiles);
    nk::LoadImage("card.png", kCard);

    nk::MakeObjectPlane(kFloor, 30, 30);
    nk::XRotateObject(kFloor, 90);
    nk::TextureObject(kFloor, kTiles);
    // The mirror reflects what lies on the side its look axis points to: up.
    nk::MakeObjectPlane(kMirror, 16, 16);
    nk::XRotateObject(kMirror, -90);
    nk::PositionObject(kMirror, 0, 0.05f, 0);
    nk::MakeObjectSphere(kSphere, 2.5f, 16, 16);
    nk::PositionObject(kSphere, 0, 2, 0);
    nk::ColorObject(kSphere, nk::Rgb(220, 120, 60));
    nk::SetShadowShadingOn(kSphere);
    for (int i = 0; i < kCubes; ++i) {
        nk::MakeObjectCube(kFirstCube + i, 1.5f);
        nk::TextureObject(kFirstCube + i, i % 2 ? kTiles : kCard);
        nk::SetShadowShadingOn(kFirstCube + i);
    }
    // Two ghosts in front: added light, drawn after the solid objects.
    for (int g = 0; g < 2; ++g) {
        nk::MakeObjectCube(20 + g, 1);
        nk::PositionObject(20 + g, -1.5f + 3 * g, 1, -5);
        nk::TextureObject(20 + g, kCard);
        nk::GhostObjectOn(20 + g, g ? 0 : 2);
    }

    nk::MakeLight(1);
    nk::SetPointLight(1, 4, 9, -3);
    nk::SetLightRange(1, 60);
    nk::SetShadowPosition(1, 0, 0, 0);
    nk::SetShadowColor(0, 0, 30, 110);
    nk::PositionCamera(0, 0, 7, -12);
    nk::PointCamera(0, 0, 1, 0);

    float t = 0;
    bool mirror = false;
    for (int frame = 0; nk::LoopTest(); ++frame) {
        t += 0.02f;
        if (bool wanted = frame / 300 % 2 == 0; wanted != mirror) {
            mirror = wanted;
            if (mirror) {
                nk::ExcludeObjectOff(kMirror);
                nk::SetReflectionShadingOn(kMirror);
            } else {
                nk::SetShadowShadingOff(kMirror);
                nk::ExcludeObjectOn(kMirror);
            }
        }
        for (int i = 0; i < kCubes; ++i) {
            float a = t + float(i) * 6.2831853f / float(kCubes);
            nk::PositionObject(kFirstCube + i, 5 * std::cos(a), 1.5f + std::sin(2 * a),
                               5 * std::sin(a));
            nk::RotateObject(kFirstCube + i, t * 40, t * 70 + float(i) * 30, 0);
        }
        nk::YRotateObject(kSphere, t * 30);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
