// Bitmap effects: blur and fade.
// A bitmap is an off-screen picture. LoadBitmap fills one from a file; CopyBitmap copies
// between bitmaps (0 is the screen). BlurBitmap softens a bitmap (1..9), FadeBitmap scales
// its colours toward black (percent kept). The same picture is shown plain, blurred and faded.
#include <nerik/nerik.h>

// Draws the test picture into the current bitmap.
static void DrawPicture() {
    nk::Cls(nk::Rgb(250, 250, 250));
    nk::Ink(nk::Rgb(200, 40, 40), 0);
    nk::Box(20, 20, 100, 100);
    nk::Ink(nk::Rgb(40, 90, 200), 0);
    nk::Circle(130, 120, 50);
    nk::Ink(nk::Rgb(0, 0, 0), 0);
    nk::Text(20, 160, "Nerik");
    nk::Line(0, 199, 199, 0);
}

static void Example() {
    nk::SyncOn();
    // Three 200 x 200 bitmaps holding the same picture.
    for (int b = 1; b <= 3; ++b) {
        nk::CreateBitmap(b, 200, 200);  // the new bitmap becomes current
        DrawPicture();
    }
    nk::BlurBitmap(2, 4);
    nk::FadeBitmap(3, 40);    // 40% of each colour is kept
    nk::SetCurrentBitmap(0);  // back to the screen

    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(60, 60, 70));
        // CopyBitmap(from, left, top, right, bottom, to, toLeft, toTop, toRight, toBottom)
        for (int b = 1; b <= 3; ++b)
            nk::CopyBitmap(b, 0, 0, 200, 200, 0, 10 + (b - 1) * 210, 120, 210 + (b - 1) * 210, 320);
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(10, 330, "plain");
        nk::Text(220, 330, "BlurBitmap 4");
        nk::Text(430, 330, "FadeBitmap 40");
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
