#include <nerik/nerik.h>

#include <cstdio>

static int frames = 0;

static void Game() {
    nk::SyncOn();
    nk::SyncRate(0);
    while (nk::LoopTest() && frames < 5) {
        nk::Sync();
        ++frames;
    }
}

int main() {
    int result = nk::RunProgram(Game);
    std::printf("frames %d\n", frames);
    return result;
}
