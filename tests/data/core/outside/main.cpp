#include <nerik/nerik.h>

#include <cstdio>

static int frames = 0;
static int reported = -1;
static int cleared = -1;

static void Game() {
    nk::SyncOn();
    nk::SyncRate(0);
    while (nk::LoopTest() && frames < 5) {
        nk::Sync();
        ++frames;
    }
    // Sprite 0 is outside the sprite numbers: the program learns so from the error code.
    nk::DeleteSprite(0);
    reported = nk::RuntimeError();
    nk::ClearRuntimeError();
    cleared = nk::RuntimeError();
}

int main() {
    int result = nk::RunProgram(Game);
    std::printf("frames %d error %d cleared %d\n", frames, reported, cleared);
    return result;
}
