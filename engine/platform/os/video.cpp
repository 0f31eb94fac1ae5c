#include <cstring>

#include "engine/platform/os/state.h"

namespace nk::os {

OsState& State() {
    static OsState state;
    return state;
}

bool StartVideo() {
    OsState& s = State();
    if (s.videoTried) return s.videoReady;
    s.videoTried = true;
    // Closing the last window is the program's business (a close message), not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Frames are drawn in memory: show them through shared memory, not a GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // No display reachable: keep working without one.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0 || SDL_VideoInit("dummy") != 0) return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    s.headless =
        !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
    s.videoReady = true;
    return true;
}

bool IsHeadless() { return !StartVideo() || State().headless; }

void DesktopSize(int& width, int& height) {
    DisplayMode m = DesktopMode();
    width = m.width;
    height = m.height;
}

DisplayMode DesktopMode() {
    SDL_DisplayMode mode{};
    if (StartVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        return {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
    return {1024, 768, 32, 60};
}

Rect WorkArea() {
    SDL_Rect r{};
    if (StartVideo() && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    DisplayMode m = DesktopMode();
    return {0, 0, m.width, m.height};
}

std::vector<DisplayMode> DisplayModes() {
    std::vector<DisplayMode> modes;
    if (StartVideo()) {
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
            // 24-bit colour formats with padding count as 32-bit modes, as
            // the programs listing them expect.
            int bpp = SDL_BITSPERPIXEL(m.format);
            if (bpp == 24 && SDL_BYTESPERPIXEL(m.format) == 4) bpp = 32;
            modes.push_back({m.w, m.h, bpp, m.refresh_rate});
        }
    }
    if (modes.empty()) modes.push_back(DesktopMode());
    return modes;
}

}  // namespace nk::os
