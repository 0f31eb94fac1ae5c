// Loading pictures with a colour key.
// While a picture loads, its pixels of the colour key become transparent. The key is opaque
// black until SetImageColorKey changes it; ball.bmp has a magenta background, so magenta is
// the key here. PNG pictures bring their own alpha and need no key (the ship).
#include <nerik/nerik.h>

static void Example() {
    nk::SyncOn();
    nk::SetImageColorKey(255, 0, 255);  // before loading: magenta becomes see-through
    nk::LoadImage("ball.bmp", 1);
    nk::LoadImage("ship.png", 2);
    nk::LoadImage("tiles.png", 3);

    // The same ball loaded without a key keeps its magenta square, for comparison.
    nk::SetImageColorKey(0, 0, 0);
    nk::LoadImage("ball.bmp", 4);

    // Sprites draw images at screen positions on every Sync, over what the program drew.
    nk::Sprite(1, 120, 200, 1);
    nk::Sprite(2, 260, 200, 4);
    nk::Sprite(3, 400, 208, 2);

    int frame = 0;
    while (nk::LoopTest()) {
        // A tiled floor, pasted at once (under the sprites), so the see-through parts show.
        for (int y = 0; y < 480; y += 240)
            for (int x = 0; x < 640; x += 320) nk::PasteImage(3, x, y);
        nk::Sprite(1, 120, 200 + int(20 * nk::Sin(float(frame * 6))), 1);
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(90, 300, "keyed");
        nk::Text(235, 300, "not keyed");
        nk::Text(390, 300, "PNG alpha");
        ++frame;
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
