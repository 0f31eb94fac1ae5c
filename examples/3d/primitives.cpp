// Every built-in primitive side by side.
// Top row: sphere, cube, box, pyramid and cylinder; bottom row: cone, plane and triangle.
// Each is made by one command, textured (the pyramid carries vertex colours instead), lit by
// one point light and turned slowly so that its faces catch the light in turn.
#include <nerik/nerik.h>

enum { kTiles = 1 };
enum {
    kSphere = 1,
    kCube,
    kBox,
    kPyramid,
    kCylinder,
    kCone,
    kPlane,
    kTriangle,
    kCount = kTriangle
};

static void Example() {
    nk::SyncOn();
    nk::AutoCamOff();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, nk::Rgb(25, 30, 45));
    nk::LoadImage("tiles.png", kTiles);

    nk::MakeObjectSphere(kSphere, 2);
    nk::MakeObjectCube(kCube, 1.8f);
    nk::MakeObjectBox(kBox, 2.2f, 1, 1.4f);
    nk::MakeObjectPyramid(kPyramid, 1.8f);
    nk::MakeObjectCylinder(kCylinder, 1.6f);
    nk::MakeObjectCone(kCone, 1.8f);
    nk::MakeObjectPlane(kPlane, 2.0f, 1.6f);
    nk::MakeObjectTriangle(kTriangle, -1, -0.8f, 0, 1, -0.8f, 0, 0, 1, 0);
    for (int n = 1; n <= kCount; ++n) {
        bool top = n <= kCylinder;
        int column = top ? n - 1 : n - kCone;
        nk::PositionObject(n, top ? -6.0f + 3.0f * column : -3.0f + 3.0f * column,
                           top ? 1.8f : -1.8f, 0);
        if (n != kPyramid) nk::TextureObject(n, kTiles);
    }

    nk::MakeLight(1);
    nk::SetPointLight(1, -4, 6, -8);
    nk::SetLightRange(1, 60);
    nk::PositionCamera(0, 0, 0, -11);
    nk::PointCamera(0, 0, 0, 0);

    float t = 0;
    while (nk::LoopTest()) {
        t += 0.5f;
        // The plane is made turned half round to face the camera: keep that turn.
        for (int n = 1; n <= kCount; ++n) nk::RotateObject(n, 20, 30 + t + (n == kPlane) * 180, 0);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
