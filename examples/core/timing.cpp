// Timing: Timer gives milliseconds, SyncRate caps the frame rate.
// Motion written against the clock (pixels per second) moves at the same speed whatever the
// frame rate; motion written per frame runs faster or slower with it. Two bars show both.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(30);  // ask for 30 frames a second

    const unsigned start = nk::Timer();
    unsigned last = start;
    int frames = 0;
    float perFrameX = 0;
    while (nk::LoopTest()) {
        unsigned now = nk::Timer();
        float seconds = float(now - start) / 1000.0f;
        unsigned frameMs = now - last;  // how long the last frame took
        last = now;

        nk::Cls(nk::Rgb(16, 16, 24));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        char line[96];
        std::snprintf(line, sizeof line,
                      "Time since start: %.2f s   frames: %d   last frame: %u ms", seconds, frames,
                      frameMs);
        nk::Text(20, 20, line);
        nk::Text(20, 120, "100 pixels a second, from the clock:");
        nk::Text(20, 220, "4 pixels a frame:");

        // From the clock: x follows time, so it is right at any frame rate.
        int clockX = 20 + int(seconds * 100.0f) % 560;
        nk::Ink(nk::Rgb(80, 220, 120), 0);
        nk::Box(clockX, 150, clockX + 40, 180);

        // Per frame: x follows the frame count.
        perFrameX = perFrameX >= 560 ? 0 : perFrameX + 4;
        nk::Ink(nk::Rgb(240, 120, 60), 0);
        nk::Box(20 + int(perFrameX), 250, 60 + int(perFrameX), 280);

        ++frames;
        nk::Sync();  // waits, if need be, so frames come no faster than SyncRate asks
    }
}

int main() { return nk::RunProgram(Example); }
