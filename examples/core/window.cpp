// The smallest program: a window and its frame loop.
// Each pass of the loop builds one frame and Sync shows it. LoopTest turns false once the
// window is closed or Escape is pressed, and the program ends when its routine returns.
#include <nerik/nerik.h>

static void Example() {
    nk::SyncOn();      // draw a frame only when the program calls Sync
    nk::SyncRate(60);  // and at most 60 of them a second

    int frame = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(20, 30, 60));  // clear the screen to dark blue
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(20, 20, "Hello from Nerik. Escape or the close box ends the program.");

        // Something that moves, so the loop can be seen running.
        int x = 20 + (frame * 4) % 560;
        nk::Ink(nk::Rgb(250, 200, 40), 0);
        nk::Box(x, 200, x + 60, 260);

        ++frame;
        nk::Sync();  // show the frame, then read the keyboard, mouse and window
    }
}

int main() { return nk::RunProgram(Example); }
