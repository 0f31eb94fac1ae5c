// Split screen with a monitor.
// Cameras 1 and 2 share the screen side by side, looking at a ring of turning cubes; camera
// 3 draws into image 1, which a sprite shows as a monitor in the middle. Each camera's
// backdrop takes the colour of the sky or ground it looks at. Text drawn between two Syncs
// lands on the frame the cameras drew, before it is shown.
#include <nerik/nerik.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

enum { kLeft = 1, kRight = 2, kMonitor = 3, kMonitorImage = 1, kMonitorSprite = 1 };
constexpr int kCubes = 8;
constexpr uint32_t kColours[kCubes] = {0xE04830, 0xF0C030, 0x40C060, 0x30A0E0,
                                       0x8050E0, 0xE050A0, 0xF08040, 0xC0C0C0};

// Sky above the horizon, ground below, brighter towards the sun (along +x).
static uint32_t SkyColour(float lookX, float lookY) {
    float sun = std::fmax(0.0f, lookX);
    if (lookY >= 0) {
        float up = std::fmin(1.0f, lookY * 1.5f);
        return nk::Rgb(int(60 + 150 * sun), int(110 + 80 * sun - 40 * up), int(230 - 80 * up));
    }
    float down = std::fmin(1.0f, -lookY * 1.5f);
    return nk::Rgb(int(90 + 60 * sun - 50 * down), int(140 + 40 * sun - 70 * down), int(50));
}

static void Backdrop(int camera) {
    nk::ColorBackdrop(camera, SkyColour(nk::CameraLookX(camera), nk::CameraLookY(camera)));
}

static void Example() {
    nk::SyncOn();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, nk::Rgb(20, 20, 30));

    nk::MakeCamera(kLeft);
    nk::SetCameraView(kLeft, 0, 0, 318, 480);
    nk::SetCameraAspect(kLeft, 318.0f / 480);  // a view keeps its aspect until told
    nk::MakeCamera(kRight);
    nk::SetCameraView(kRight, 322, 0, 640, 480);
    nk::SetCameraAspect(kRight, 318.0f / 480);
    // Kind 1: drawn into a target of its own, copied into the image after each frame.
    nk::MakeCamera(kMonitor);
    nk::SetCameraToImage(kMonitor, kMonitorImage, 192, 144, 1);
    nk::Sprite(kMonitorSprite, 224, 300, kMonitorImage);

    // Objects 1 to 8: a ring of cubes of radius 12 around the cameras, which stand at its centre.
    for (int i = 0; i < kCubes; ++i) {
        const int cube = 1 + i;
        const float a = float(i) * 6.2831853f / kCubes;
        nk::MakeObjectCube(cube, 3);
        nk::PositionObject(cube, 12 * std::sin(a), -1 + 2 * float(i % 2), 12 * std::cos(a));
        nk::ColorObject(cube, kColours[i]);
    }
    nk::SetDirectionalLight(0, 0.5f, -0.6f, 0.6f);  // the sun, low over the +x side
    nk::PositionCamera(0, 0, 0,
                       0);  // the first object moved camera 0 to look at it: back to the centre

    float t = 0;
    while (nk::LoopTest()) {
        t += 0.02f;
        nk::TurnCameraLeft(kLeft, 1.5f);                   // the left player spins on the spot
        nk::RotateCamera(kRight, 40 * std::sin(t), 0, 0);  // the right one nods
        nk::PointCamera(kMonitor, std::cos(t), std::sin(2 * t), 1);
        for (int c : {kLeft, kRight, kMonitor}) Backdrop(c);
        for (int cube = 1; cube <= kCubes; ++cube) nk::TurnObjectLeft(cube, 2);
        nk::Sync();

        char line[80];
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        for (int c : {kLeft, kRight}) {
            int x = c == kLeft ? 10 : 332;
            // + 0.0f: no "-0" for an angle just below zero.
            std::snprintf(line, sizeof line, "camera %d  angles %.0f %.0f %.0f", c,
                          nk::CameraAngleX(c) + 0.0f, nk::CameraAngleY(c) + 0.0f,
                          nk::CameraAngleZ(c) + 0.0f);
            nk::Text(x, 10, line);
            std::snprintf(line, sizeof line, "looks %.2f %.2f %.2f", nk::CameraLookX(c),
                          nk::CameraLookY(c), nk::CameraLookZ(c));
            nk::Text(x, 30, line);
        }
        nk::Text(224, 280, "camera 3 into image 1");
        nk::Line(222, 298, 417, 298);
        nk::Line(222, 445, 417, 445);
        nk::Line(222, 298, 222, 445);
        nk::Line(417, 298, 417, 445);
    }
}

int main() { return nk::RunProgram(Example); }
