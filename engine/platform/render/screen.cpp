#include "engine/platform/render/screen.h"

namespace nk::render::screen {

std::vector<Mode> Modes() {
    return {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 1024, 32, 60}};
}

Mode Desktop() { return {1024, 768, 32, 60}; }

void ClientSize(os::Window*, int& width, int& height) {
    width = 640;
    height = 480;
}

bool Show(os::Window*, const uint32_t*, int, int, int, const Rect*, const Rect*) { return true; }

void WaitForFrame(uint32_t&) {}

}  // namespace nk::render::screen
