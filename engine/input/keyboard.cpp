// Keyboard commands and typed text.
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/input/input.h"
#include "engine/input/state.h"
#include "engine/platform/input/keycodes.h"

namespace nk {
namespace inputmodule {

void ReadKeys() {
    InputState& s = State();
    // A failed read (no keyboard, or the window in the background) leaves every key up.
    if (!s.keyboard || !input::ReadKeyboard(s.keys)) std::memset(s.keys, 0, sizeof s.keys);
}

namespace {

// The named keys: a key seen down clears the whole state, so the next command reads afresh.
int NamedKey(std::initializer_list<int> codes, uint8_t mask = 0x80) {
    InputState& s = State();
    ReadKeys();
    for (int code : codes) {
        if (s.keys[code] & mask) {
            std::memset(s.keys, 0, sizeof s.keys);
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace inputmodule

using namespace inputmodule;

int UpKey() { return NamedKey({input::kKeyUp}); }
int DownKey() { return NamedKey({input::kKeyDown}); }
int LeftKey() { return NamedKey({input::kKeyLeft}); }
int RightKey() { return NamedKey({input::kKeyRight}); }
int ControlKey() { return NamedKey({input::kKeyLeftControl, input::kKeyRightControl}); }
int ShiftKey() { return NamedKey({input::kKeyLeftShift, input::kKeyRightShift}); }
int SpaceKey() { return NamedKey({input::kKeySpace}, 0xFF); }  // any non-zero byte counts
int EscapeKey() { return NamedKey({input::kKeyEscape}); }
int ReturnKey() { return NamedKey({input::kKeyReturn}); }

int KeyState(int keyCode) {
    ReadKeys();
    if (keyCode < 0 || keyCode > 255) return 0;
    return (State().keys[keyCode] & 0x80) ? 1 : 0;
}

int ScanCode() {
    ReadKeys();
    for (int code = 0; code < 256; ++code)
        if (State().keys[code]) return code;
    return 0;
}

char* Entry(char* previous, int applyBackspace) {
    CoreData* core = State().link.core;
    const char* buffer = core ? core->entryBuffer : nullptr;
    if (!buffer) {
        FreeText(previous);  // nothing typed yet
        return nullptr;
    }
    std::string text;
    for (const char* p = buffer; *p; ++p) {
        if (applyBackspace == 1 && *p == '\b') {
            if (!text.empty()) text.pop_back();
        } else {
            text += *p;
        }
    }
    return TextResult(previous, text);
}

char* Entry(char* previous) { return Entry(previous, 0); }

void ClearEntry() {
    CoreData* core = State().link.core;
    if (core && core->entryBuffer) core->entryBuffer[0] = 0;
}

}  // namespace nk
