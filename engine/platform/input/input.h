// The input layer: keyboard and mouse state in the form the input module reads it, game
// controllers with force feedback, and clipboard text. Built on SDL2 and the os layer (which
// pumps the window's events and keeps the keyboard and mouse state). Works headless: with no
// display the keyboard and mouse read what tests inject through the os layer, and the
// controller list holds only virtual test devices (engine/platform/input/testing.h).
#pragma once
#include <cstdint>
#include <string>

namespace nk::input {

// Starts the joystick, game-controller and haptic services. False when the joystick service
// cannot start; the layer then lists no controllers. A haptic service that cannot start only
// means no device offers force feedback. Calls nest: each Open needs one Close.
bool Open();
// Closes what the matching Open started. Controllers must be released first.
void Close();

// --- Keyboard -------------------------------------------------------------------------------

// True when keyboard and mouse events can reach the program: the os layer's video service runs
// (headless included). False only when no video service can start at all.
bool KeyboardAvailable();
bool MouseAvailable();

// Fills state (256 bytes, indexed by KeyCode, keycodes.h) with 0x80 for every key held down
// and 0 for the others. Fails, leaving every byte 0, while the main window does not have the
// keyboard focus: a program in the background sees no keys.
bool ReadKeyboard(uint8_t state[256]);

// The key code of a key given by its SDL scancode, 0 for keys the table does not know.
int KeyCodeOfScancode(int scancode);

// --- Mouse ----------------------------------------------------------------------------------

// One mouse read: movement since the last read and the four buttons (0x80 while down:
// left, right, middle, first extra button). The wheel counts 120 per notch, up positive.
struct MouseState {
    int32_t x, y, z;
    uint8_t buttons[4];
};

// Takes the movement accumulated since the last read and the buttons. Fails while the main
// window does not have the focus: state is zeroed and the movement made meanwhile is dropped.
bool ReadMouse(MouseState& state);

// --- Clipboard ------------------------------------------------------------------------------

// Replaces the clipboard with text. False when there is no video service to hold it.
bool SetClipboardText(const char* text);
// True when the clipboard holds non-empty text.
bool HasClipboardText();
// The clipboard's text, "" when it holds none or there is no video service.
std::string ClipboardText();

}  // namespace nk::input
