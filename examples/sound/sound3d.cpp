// 3D sound moving around the listener.
// Load3DSound loads a mono WAV file as a sound placed in space; PositionSound moves it and
// PositionListener / RotateListener place the one listener. The mixer sets each ear's level
// and delay from where the sound is. Seen from above: the listener in the middle facing up
// (+z), the humming sound circling it.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(60);
    nk::Load3DSound("hum.wav", 1);
    const bool haveSound = nk::SoundExist(1);
    if (haveSound) nk::LoopSound(1);
    nk::PositionListener(0, 0, 0);
    nk::RotateListener(0, 0, 0);  // facing +z

    float angle = 0;
    while (nk::LoopTest()) {
        angle = nk::WrapValue(angle + 2);
        float x = nk::Sin(angle) * 300, z = nk::Cos(angle) * 300;
        if (haveSound) nk::PositionSound(1, x, 0, z);

        nk::Cls(nk::Rgb(14, 20, 30));
        nk::Ink(nk::Rgb(60, 70, 90), 0);
        nk::Circle(320, 260, 150);  // the path, 300 units around
        nk::Ink(nk::Rgb(120, 220, 255), 0);
        nk::Circle(320, 260, 12);  // the listener, its nose pointing up
        nk::Line(320, 248, 320, 236);
        int sx = 320 + int(x / 2), sy = 260 - int(z / 2);  // +z is up on the screen
        nk::Ink(nk::Rgb(250, 170, 60), 0);
        nk::Box(sx - 8, sy - 8, sx + 8, sy + 8);

        char line[96];
        std::snprintf(line, sizeof line, "sound at x %.0f, z %.0f   angle %.0f", x, z, angle);
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(20, 20, haveSound ? line : "No sound: hum.wav could not be played here.");
        nk::Text(20, 44, "Seen from above: the listener faces up the screen.");
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
