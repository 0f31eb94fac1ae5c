// Keyboard and mouse state kept by the os layer from the events it pumps
// (injected ones included). Read it after PeekMessage has run.
#pragma once
#include <cstdint>

namespace nk::os {

struct Window;

// Number of entries of KeyboardState().
inline constexpr int kScancodeCount = 512;

// Indexed by SDL scancode; non-zero while the key is down. Cleared when the
// program loses the keyboard focus, so no key stays stuck.
const uint8_t* KeyboardState();
// True while one of this program's windows has the keyboard focus. Headless
// drivers report no focus changes, so a window counts as focused once shown
// there (until an injected focus-lost event).
bool HasKeyboardFocus();

// Relative mouse motion and wheel notches accumulated since the last call;
// the call resets them.
void TakeMouseMotion(int& dx, int& dy, int& dwheel);
// Bit 0 left, bit 1 right, bit 2 middle, bit 3 X1, bit 4 X2.
uint32_t MouseButtons();
// Last known pointer position in the client area of the window under it.
void MousePosition(int& x, int& y);
// Moves the pointer to a client position (no effect headless).
void WarpMouse(Window* window, int x, int y);
// Shows or hides the pointer over this program's windows.
void ShowCursor(bool show);
bool CursorShown();

}  // namespace nk::os
