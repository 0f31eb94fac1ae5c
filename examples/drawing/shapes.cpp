// 2D drawing: dots, lines, boxes, circles, ellipses and gradients.
// Drawing goes to the current bitmap (the screen unless SetCurrentBitmap chose another) in
// the ink colour. Box fills left..right-1, top..bottom-1; BoxGradient blends the colours of
// its four corners; Point reads a pixel back.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(0, 0, 0));

        // A gradient across the top: left-bottom, left-top, right-bottom, right-top.
        nk::BoxGradient(0, 0, 640, 120, nk::Rgb(20, 40, 120), nk::Rgb(120, 20, 80),
                        nk::Rgb(250, 200, 60), nk::Rgb(40, 160, 90));

        // A fan of lines.
        nk::Ink(nk::Rgb(200, 220, 255), 0);
        for (int i = 0; i <= 12; ++i) nk::Line(20, 460, 20 + i * 20, 200);

        // Boxes and outlines.
        nk::Ink(nk::Rgb(240, 90, 70), 0);
        nk::Box(300, 160, 380, 240);
        nk::Ink(nk::Rgb(250, 240, 120), 0);
        nk::Box(330, 190, 410, 270);

        // Circles and ellipses (outlines).
        nk::Ink(nk::Rgb(120, 240, 160), 0);
        for (int r = 10; r <= 60; r += 10) nk::Circle(520, 220, r);
        nk::Ink(nk::Rgb(250, 150, 240), 0);
        nk::Ellipse(460, 380, 140, 50);
        nk::Ellipse(460, 380, 50, 80);

        // Dots in a pattern, each in its own colour.
        for (int y = 300; y < 460; y += 6)
            for (int x = 300; x < 380; x += 6) nk::Dot(x, y, nk::Rgb(x - 120, y - 200, 200));

        // Reading a pixel back.
        unsigned c = nk::Point(340, 200);
        char line[64];
        std::snprintf(line, sizeof line, "Point(340, 200): %d, %d, %d", nk::RgbR(c), nk::RgbG(c),
                      nk::RgbB(c));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(300, 130, line);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
