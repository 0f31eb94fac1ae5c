// Drawing into a bitmap, then copying it.
// Draw once into an off-screen bitmap, then copy it to the screen each frame: whole, into a
// smaller rectangle (scaled), or a part of it. Here a tiled floor with a drawn path is made
// once; each frame copies it as the background and shows a scrolling window onto it.
#include <nerik/nerik.h>

static void Example() {
    nk::SyncOn();

    // Bitmap 1: the tiles picture, loaded into a new bitmap of its size.
    nk::CreateBitmap(1, 320, 240);
    nk::LoadBitmap("tiles.png", 1);
    // Draw on it: it is the current bitmap after CreateBitmap.
    nk::Ink(nk::Rgb(250, 210, 80), 0);
    for (int i = 0; i < 8; ++i) nk::Circle(40 + i * 34, 120 + (i % 2) * 40, 14);
    nk::Ink(nk::Rgb(255, 255, 255), 0);
    nk::Text(8, 8, "bitmap 1");
    nk::SetCurrentBitmap(0);  // draw on the screen again

    int frame = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(10, 10, 16));
        nk::CopyBitmap(1, 0, 0, 320, 240, 0, 0, 0, 320, 240);          // as it is
        nk::CopyBitmap(1, 0, 0, 320, 240, 0, 340, 20, 500, 140);       // half size
        int x = (frame * 2) % 240;                                     // a moving window
        nk::CopyBitmap(1, x, 60, x + 80, 180, 0, 340, 300, 500, 460);  // part of it, doubled
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(10, 250, "whole");
        nk::Text(340, 145, "scaled to half");
        nk::Text(340, 280, "a moving part, doubled");
        ++frame;
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
