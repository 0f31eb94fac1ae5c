/*
 * Maps SDL scancodes, which name physical key positions, to the virtual-key codes the message
 * layer carries, labelled as on a US layout.
 */
#include "engine/platform/os/keymap.h"

#include <SDL_scancode.h>

#include "engine/platform/os/messages.h"

namespace nk::os {

uint32_t VirtualKeyFromScancode(int sc) {
    // Letters are contiguous in both numberings, so an offset maps them: SDL_SCANCODE_C is two
    // past A and gives 'C'.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    // SDL puts 0 after 9, so only 1 to 9 are offset here and 0 is mapped in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::kF1 + (sc - SDL_SCANCODE_F1);
    // F13 to F24 form a separate SDL range that continues after F12 in virtual-key order: F13
    // gives kF1 + 12.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return vk::kF1 + 12 + (sc - SDL_SCANCODE_F13);
    // Keypad 0 follows keypad 9 in SDL, so keypad 1 to 9 start one past kNumpad0: KP_3 gives
    // kNumpad0 + 3.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return vk::kNumpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_KP_0: return vk::kNumpad0;
        // The main and keypad Enter keys both give kReturn and cannot be told apart.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return vk::kReturn;
        case SDL_SCANCODE_ESCAPE: return vk::kEscape;
        case SDL_SCANCODE_BACKSPACE: return vk::kBack;
        case SDL_SCANCODE_TAB: return vk::kTab;
        case SDL_SCANCODE_SPACE: return vk::kSpace;
        case SDL_SCANCODE_MINUS: return vk::kOemMinus;
        // Punctuation maps by the key's US legend, so the = key gives kOemPlus.
        case SDL_SCANCODE_EQUALS: return vk::kOemPlus;
        case SDL_SCANCODE_LEFTBRACKET: return vk::kOem4;
        case SDL_SCANCODE_RIGHTBRACKET: return vk::kOem6;
        case SDL_SCANCODE_BACKSLASH: return vk::kOem5;
        case SDL_SCANCODE_NONUSBACKSLASH: return vk::kOem102;
        case SDL_SCANCODE_SEMICOLON: return vk::kOem1;
        case SDL_SCANCODE_APOSTROPHE: return vk::kOem7;
        case SDL_SCANCODE_GRAVE: return vk::kOem3;
        case SDL_SCANCODE_COMMA: return vk::kOemComma;
        case SDL_SCANCODE_PERIOD: return vk::kOemPeriod;
        case SDL_SCANCODE_SLASH: return vk::kOem2;
        case SDL_SCANCODE_CAPSLOCK: return vk::kCapital;
        case SDL_SCANCODE_PRINTSCREEN: return vk::kSnapshot;
        case SDL_SCANCODE_SCROLLLOCK: return vk::kScroll;
        case SDL_SCANCODE_PAUSE: return vk::kPause;
        case SDL_SCANCODE_INSERT: return vk::kInsert;
        case SDL_SCANCODE_HOME: return vk::kHome;
        case SDL_SCANCODE_PAGEUP: return vk::kPrior;
        case SDL_SCANCODE_DELETE: return vk::kDelete;
        case SDL_SCANCODE_END: return vk::kEnd;
        case SDL_SCANCODE_PAGEDOWN: return vk::kNext;
        case SDL_SCANCODE_RIGHT: return vk::kRight;
        case SDL_SCANCODE_LEFT: return vk::kLeft;
        case SDL_SCANCODE_DOWN: return vk::kDown;
        case SDL_SCANCODE_UP: return vk::kUp;
        case SDL_SCANCODE_NUMLOCKCLEAR: return vk::kNumLock;
        case SDL_SCANCODE_KP_DIVIDE: return vk::kDivide;
        case SDL_SCANCODE_KP_MULTIPLY: return vk::kMultiply;
        case SDL_SCANCODE_KP_MINUS: return vk::kSubtract;
        case SDL_SCANCODE_KP_PLUS: return vk::kAdd;
        case SDL_SCANCODE_KP_PERIOD: return vk::kDecimal;
        case SDL_SCANCODE_APPLICATION: return vk::kApps;
        // Left and right Control, Shift and Alt collapse to one code each, so the side is lost.
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return vk::kControl;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return vk::kShift;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return vk::kMenu;
        // The GUI keys keep their side.
        case SDL_SCANCODE_LGUI: return vk::kLWin;
        case SDL_SCANCODE_RGUI: return vk::kRWin;
        // Keys with no virtual-key code give 0.
        default: return 0;
    }
}

}  // namespace nk::os
