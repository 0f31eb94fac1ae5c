// Random numbers and the maths commands.
// Randomize seeds the generator, so the same seed gives the same stars every run; Rnd(n)
// draws 0..n. Sin and Cos take degrees; NewXValue and NewZValue step a distance along an
// angle (x by its sine, z by its cosine), and WrapValue keeps an angle in 0..360.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::Randomize(42);  // a fixed seed: the same picture every run

    // A field of stars, placed once.
    int starX[150], starY[150];
    for (int i = 0; i < 150; ++i) starX[i] = nk::Rnd(639), starY[i] = nk::Rnd(479);

    float angle = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(5, 5, 20));
        for (int i = 0; i < 150; ++i) nk::Dot(starX[i], starY[i], nk::Rgb(200, 200, 255));

        // A sine wave across the screen.
        nk::Ink(nk::Rgb(90, 200, 250), 0);
        for (int x = 0; x < 639; ++x)
            nk::Line(x, 360 + int(40 * nk::Sin(float(x * 2))), x + 1,
                     360 + int(40 * nk::Sin(float((x + 1) * 2))));

        // A spoke turning around a centre: the end point from the angle and a length.
        angle = nk::WrapValue(angle + 3);
        // The screen's y stands in for z here.
        float tipX = nk::NewXValue(320, angle, 120), tipY = nk::NewZValue(180, angle, 120);
        nk::Ink(nk::Rgb(250, 220, 90), 0);
        nk::Circle(320, 180, 120);
        nk::Line(320, 180, int(tipX), int(tipY));

        char line[96];
        std::snprintf(line, sizeof line, "angle %.0f   Sin %.3f   Cos %.3f   Sqrt(2) %.4f", angle,
                      nk::Sin(angle), nk::Cos(angle), nk::Sqrt(2));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(20, 20, line);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
