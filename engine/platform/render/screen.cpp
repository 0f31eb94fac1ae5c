/*
 * Adapts the os display and window layer for the renderer: it lists display modes, reports the
 * desktop mode and a window's client size, copies a pixel buffer into a window, and paces frames.
 * If video can't start or the os reports headless, modes and the desktop come from fixed values
 * and frame pacing is skipped.
 */
#include "engine/platform/render/screen.h"

#include "engine/platform/os/clock.h"
#include "engine/platform/os/window.h"

namespace nk::render::screen {

namespace {

bool Headless() { return !os::StartVideo() || os::IsHeadless(); }

}  // namespace

std::vector<Mode> Modes() {
    if (Headless())
        return {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 1024, 32, 60}};
    std::vector<Mode> out;
    for (const os::DisplayMode& m : os::DisplayModes())
        out.push_back({m.width, m.height, m.bitsPerPixel, m.refreshRate});
    // An empty os list falls back to the desktop mode alone, so the result is never empty.
    if (out.empty()) out.push_back(Desktop());
    return out;
}

Mode Desktop() {
    if (Headless()) return {1024, 768, 32, 60};
    os::DisplayMode m = os::DesktopMode();
    // Any depth other than 16 is reported as 32, and a zero refresh rate as 60.
    return {m.width, m.height, m.bitsPerPixel == 16 ? 16 : 32, m.refreshRate ? m.refreshRate : 60};
}

void ClientSize(os::Window* window, int& width, int& height) {
    width = height = 0;
    if (window) os::ClientSize(window, width, height);
}

bool Show(os::Window* window, const uint32_t* pixels, int width, int height, int pitch,
          const Rect* source, const Rect* dest) {
    if (!window) return false;
    os::Rect s, d;
    if (source) s = os::Rect{source->left, source->top, source->right, source->bottom};
    if (dest) d = os::Rect{dest->left, dest->top, dest->right, dest->bottom};
    return os::PresentPixels(window, pixels, width, height, pitch, source ? &s : nullptr,
                             dest ? &d : nullptr);
}

void WaitForFrame(uint32_t& last) {
    if (Headless()) return;
    // A display frame lasts about 16 ms; waiting out the rest of it paces presents.
    uint32_t now = os::Milliseconds();
    // Unsigned subtraction stays right across counter wrap: last 0xFFFFFFF8 and now 4 give 12, so
    // it sleeps 4 ms.
    uint32_t since = now - last;
    if (since < 16) {
        os::Sleep(16 - since);
        now = os::Milliseconds();
    }
    last = now;
}

}  // namespace nk::render::screen
