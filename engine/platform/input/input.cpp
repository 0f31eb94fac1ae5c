// Service start-up, the mouse read and the clipboard.
#include "engine/platform/input/input.h"

#include <SDL.h>

#include "engine/platform/os/os.h"

namespace nk::input {
namespace {

constexpr int kWheelStep = 120;  // one wheel notch, as programs for this engine count it
// Counts nested Opens, so the one-time set-up below runs only on the first Open and haptic
// shut-down only on the last Close.
int gOpenCount = 0;
bool gHaptic = false;

}  // namespace

bool Open() {
    // Controllers are read in the background too, and polled rather than queued as events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Runs on every Open; each of these inits is paired with the QuitSubSystem in Close.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
    if (gOpenCount++ == 0) {
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
        // A failed haptic start is only recorded here, so Open still succeeds.
        gHaptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    }
    return true;
}

void Close() {
    if (gOpenCount == 0) return;
    // The haptic service is stopped only on the last Close, and only if it had started.
    if (--gOpenCount == 0 && gHaptic) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        gHaptic = false;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

bool KeyboardAvailable() { return os::StartVideo(); }
bool MouseAvailable() { return os::StartVideo(); }

bool ReadMouse(MouseState& state) {
    state = MouseState{};
    int dx = 0, dy = 0, dwheel = 0;
    // Taken before the focus check, so movement made while unfocused is drained and dropped.
    os::TakeMouseMotion(dx, dy, dwheel);
    if (!os::HasKeyboardFocus()) return false;
    state.x = dx;
    state.y = dy;
    // Notches are scaled by 120: two notches up give 240.
    state.z = dwheel * kWheelStep;
    uint32_t buttons = os::MouseButtons();
    // Bit b of the os button mask becomes buttons[b].
    for (int b = 0; b < 4; ++b) state.buttons[b] = (buttons >> b) & 1 ? 0x80 : 0;
    return true;
}

bool SetClipboardText(const char* text) {
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text ? text : "") == 0;
}

bool HasClipboardText() {
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText() == SDL_TRUE;
}

std::string ClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // Frees SDL's copy after it has been copied into result.
    SDL_free(text);
    return result;
}

}  // namespace nk::input
