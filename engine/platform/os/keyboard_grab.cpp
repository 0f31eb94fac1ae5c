/*
 * Sets and queries the SDL keyboard grab of a window. A window that is not live or has no SDL
 * window is ignored, and it reads as not grabbed.
 */
#include "engine/platform/os/state.h"

namespace nk::os {

void GrabKeyboard(Window* window, bool grab) {
    if (!IsLiveWindow(window) || !window->sdl) return;
    SDL_SetWindowKeyboardGrab(window->sdl, grab ? SDL_TRUE : SDL_FALSE);
}

bool KeyboardGrabbed(const Window* window) {
    if (!IsLiveWindow(window) || !window->sdl) return false;
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_KEYBOARD_GRABBED) != 0;
}

}  // namespace nk::os
