// Keyboard and mouse.
// The arrow keys move the yellow box (UpKey, DownKey ... are 1 while held); KeyState reads
// any key by its code (57 is the space bar's). MouseX/MouseY give the pointer's position,
// MouseClick its buttons (1 left, 2 right, 4 middle, summed). The test run moves the box
// and the mouse through its input script.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(60);
    int x = 300, y = 220;
    int clicks = 0, lastButtons = 0;
    while (nk::LoopTest()) {
        if (nk::LeftKey()) x -= 4;
        if (nk::RightKey()) x += 4;
        if (nk::UpKey()) y -= 4;
        if (nk::DownKey()) y += 4;
        bool space = nk::KeyState(57);

        int mx = nk::MouseX(), my = nk::MouseY(), buttons = nk::MouseClick();
        if (buttons && !lastButtons) ++clicks;  // count presses, not frames held
        lastButtons = buttons;

        nk::Cls(nk::Rgb(24, 28, 40));
        nk::Ink(space ? nk::Rgb(255, 90, 90) : nk::Rgb(250, 210, 60), 0);
        nk::Box(x, y, x + 40, y + 40);

        // A cross-hair at the pointer, filled while a button is down.
        nk::Ink(nk::Rgb(120, 220, 255), 0);
        nk::Line(mx - 12, my, mx + 13, my);
        nk::Line(mx, my - 12, mx, my + 13);
        if (buttons) nk::Circle(mx, my, 8);

        char line[128];
        std::snprintf(line, sizeof line, "box %d,%d   mouse %d,%d   buttons %d   clicks %d   %s", x,
                      y, mx, my, buttons, clicks, space ? "space held" : "");
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(10, 10, "Arrow keys move the box, space colours it; move and click the mouse.");
        nk::Text(10, 30, line);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
