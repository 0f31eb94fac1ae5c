// System events into window messages, and the keyboard and mouse state.
#include <algorithm>
#include <cstring>

#include "engine/platform/os/keymap.h"
#include "engine/platform/os/state.h"
#include "engine/platform/os/testing.h"

namespace nk::os {

namespace {

bool AltDown() {
    const uint8_t* k = State().keys;
    return k[SDL_SCANCODE_LALT] || k[SDL_SCANCODE_RALT];
}

// Builds a mouse message's flags from the button bits and whether Shift or Control is held.
uintptr_t MouseKeyFlags() {
    OsState& s = State();
    uintptr_t f = 0;
    if (s.buttons & 1) f |= kMkLButton;
    if (s.buttons & 2) f |= kMkRButton;
    if (s.buttons & 4) f |= kMkMButton;
    if (s.buttons & 8) f |= kMkXButton1;
    if (s.buttons & 16) f |= kMkXButton2;
    if (s.keys[SDL_SCANCODE_LSHIFT] || s.keys[SDL_SCANCODE_RSHIFT]) f |= kMkShift;
    if (s.keys[SDL_SCANCODE_LCTRL] || s.keys[SDL_SCANCODE_RCTRL]) f |= kMkControl;
    return f;
}

// SDL button numbers to our bit index (left, right, middle, X1, X2).
int ButtonIndex(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}
int SdlButton(int index) {
    static const int map[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                              SDL_BUTTON_X2};
    // An index outside 0..4 becomes the left button.
    return index >= 0 && index < 5 ? map[index] : SDL_BUTTON_LEFT;
}

// Keys and buttons are cleared too, so nothing reads as held while their release goes to another
// program.
void LoseFocus() {
    OsState& s = State();
    s.focus = false;
    std::memset(s.keys, 0, sizeof s.keys);
    s.buttons = 0;
}

void TranslateKey(const SDL_KeyboardEvent& k, bool down) {
    OsState& s = State();
    Window* w = WindowFromId(k.windowID);
    int sc = k.keysym.scancode;
    // wasDown is read before the update, so a second down of a held key counts as a repeat even
    // without SDL's repeat flag; scancodes outside the table change nothing.
    bool wasDown = sc >= 0 && sc < kScancodeCount && s.keys[sc];
    if (sc >= 0 && sc < kScancodeCount) s.keys[sc] = down ? 1 : 0;
    uint32_t vkey = VirtualKeyFromScancode(sc);
    // A key with no virtual key, or with no window of ours, only updates the key table.
    if (!w || !vkey) return;
    // Alt combinations and F10 belong to the system, as their messages say.
    bool system = AltDown() || vkey == vk::kMenu || vkey == vk::kF1 + 9;
    // lParam carries a repeat count of 1, sets bit 30 when the key was already down, and on
    // release sets bit 31 along with bit 30.
    intptr_t lParam = 1;
    if (down && (k.repeat || wasDown)) lParam |= 1 << 30;
    if (!down) lParam |= (1 << 30) | (static_cast<intptr_t>(1) << 31);
    if (down)
        PostMessage(w, system ? kWmSysKeyDown : kWmKeyDown, vkey, lParam);
    else
        PostMessage(w, system ? kWmSysKeyUp : kWmKeyUp, vkey, lParam);
    // Keys that type a control character, which text input does not report.
    if (down && !system &&
        (vkey == vk::kReturn || vkey == vk::kBack || vkey == vk::kTab || vkey == vk::kEscape))
        PostMessage(w, kWmChar, vkey, lParam);
}

void TranslateText(const SDL_TextInputEvent& t) {
    Window* w = WindowFromId(t.windowID);
    if (!w) return;
    const auto* p = reinterpret_cast<const unsigned char*>(t.text);
    const auto* end = p + strnlen(t.text, sizeof t.text);
    // UTF-8 is decoded from the lead byte: é (C3 A9) gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9 and is
    // posted, while the euro sign (E2 82 AC) gives 0x20AC and is dropped. A sequence cut short by
    // the end is combined from the bytes that are there.
    while (p < end) {
        uint32_t c = *p;
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        ++p;
        for (int i = 0; i < extra && p < end; ++i, ++p) c = (c << 6) | (*p & 0x3F);
        // The character messages carry single bytes (Latin-1); others have no byte.
        if (c >= 1 && c <= 255) PostMessage(w, kWmChar, c, 1);
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    Window* w = WindowFromId(e.windowID);
    if (!w) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: PostMessage(w, kWmClose); break;
        case SDL_WINDOWEVENT_MOVED: PostMessage(w, kWmMove, 0, MakePoint(e.data1, e.data2)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostMessage(w, kWmSize, 0, MakePoint(e.data1, e.data2));
            break;
        // Exposure posts no message; it marks the window for repainting.
        case SDL_WINDOWEVENT_EXPOSED: InvalidateWindow(w); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            State().focus = true;
            PostMessage(w, kWmActivate, kActivateActive, 0);
            PostMessage(w, kWmSetFocus);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            LoseFocus();
            PostMessage(w, kWmActivate, kActivateInactive, 0);
            PostMessage(w, kWmKillFocus);
            break;
        default: break;
    }
}

}  // namespace

// Both real and injected events pass through here, updating the tracked key, mouse and focus state
// before posting the matching messages.
void TranslateEvent(const SDL_Event& e) {
    OsState& s = State();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(e.key, e.type == SDL_KEYDOWN); break;
        case SDL_TEXTINPUT: TranslateText(e.text); break;
        case SDL_MOUSEMOTION: {
            s.mouseX = e.motion.x;
            s.mouseY = e.motion.y;
            // Relative motion accumulates until TakeMouseMotion collects it.
            s.motionX += e.motion.xrel;
            s.motionY += e.motion.yrel;
            if (Window* w = WindowFromId(e.motion.windowID))
                PostMessage(w, kWmMouseMove, MouseKeyFlags(), MakePoint(e.motion.x, e.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int index = ButtonIndex(e.button.button);
            if (index < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down)
                s.buttons |= 1u << index;
            else
                s.buttons &= ~(1u << index);
            s.mouseX = e.button.x;
            s.mouseY = e.button.y;
            static const uint32_t downMsg[] = {kWmLButtonDown, kWmRButtonDown, kWmMButtonDown,
                                               kWmXButtonDown, kWmXButtonDown};
            uintptr_t wParam = MouseKeyFlags();
            // Both X buttons share one message pair; the high word of wParam tells them apart, 1
            // for X1 and 2 for X2.
            if (index >= 3) wParam |= static_cast<uintptr_t>(index - 2) << 16;
            if (Window* w = WindowFromId(e.button.windowID))
                PostMessage(w, downMsg[index] + (down ? 0 : 1), wParam,
                            MakePoint(e.button.x, e.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            // Flipped wheels are negated, so the sign does not depend on the device setting.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            s.wheel += notches;
            if (Window* w = WindowFromId(e.wheel.windowID))
                PostMessage(
                    w, kWmMouseWheel,
                    MouseKeyFlags() |
                        (static_cast<uintptr_t>(static_cast<uint16_t>(notches * kWheelDelta))
                         << 16),
                    MakePoint(s.mouseX, s.mouseY));
            break;
        }
        case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
        case SDL_QUIT:  // a signal asking the program to end: as if the close box was used
            // The quit request reaches only the first window, as a close; with no windows it is
            // dropped.
            if (!s.windows.empty()) PostMessage(s.windows.front(), kWmClose);
            break;
        default: break;
    }
}

namespace {
void PumpSystemEvents() {
    // Without video there are no system events, but posted messages are still returned.
    if (!StartVideo()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateEvent(e);
}
}  // namespace

bool PeekMessage(Message& out) {
    OsState& s = State();
    PumpSystemEvents();
    // Posted messages come first, so kWmQuit is returned only once the queue is empty, and once
    // per pending quit.
    if (!s.queue.empty()) {
        out = s.queue.front();
        s.queue.pop_front();
        return true;
    }
    if (s.quitPending) {
        s.quitPending = false;
        out = Message{nullptr, kWmQuit, static_cast<uintptr_t>(s.quitCode), 0};
        return true;
    }
    return false;
}

intptr_t DispatchMessage(const Message& m) {
    // Quit messages and messages with no window reach no window procedure and return 0.
    if (m.message == kWmQuit || !m.window) return 0;
    return SendMessage(m.window, m.message, m.wParam, m.lParam);
}

void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    State().queue.push_back(Message{window, message, wParam, lParam});
}

void PostQuitMessage(int code) {
    // Several calls before the quit is read leave one quit carrying the last code.
    State().quitPending = true;
    State().quitCode = code;
}

Event Event::Key(int scancode, bool down) {
    Event e;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.scancode = scancode;
    return e;
}
Event Event::Typed(const char* utf8) {
    Event e;
    e.kind = Kind::Text;
    std::strncpy(e.text, utf8 ? utf8 : "", sizeof e.text - 1);
    return e;
}
Event Event::MouseMove(int x, int y, int dx, int dy) {
    Event e;
    e.kind = Kind::MouseMove;
    e.x = x, e.y = y, e.dx = dx, e.dy = dy;
    return e;
}
Event Event::Button(int button, bool down) {
    Event e;
    e.kind = down ? Kind::ButtonDown : Kind::ButtonUp;
    e.button = button;
    return e;
}
Event Event::Wheel(int notches) {
    Event e;
    e.kind = Kind::Wheel;
    e.wheel = notches;
    return e;
}
Event Event::CloseBox(Window* window) {
    Event e;
    e.kind = Kind::Close;
    e.window = window;
    return e;
}
Event Event::Focus(bool gained) {
    Event e;
    e.kind = gained ? Kind::FocusGained : Kind::FocusLost;
    return e;
}

bool InjectEvent(const Event& ev) {
    if (!StartVideo()) return false;
    OsState& s = State();
    // An event without a window goes to the first window, or carries id 0 when there is none.
    Window* target = ev.window ? ev.window : (s.windows.empty() ? nullptr : s.windows.front());
    uint32_t id = target ? target->id : 0;
    SDL_Event e{};
    switch (ev.kind) {
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp: {
            bool down = ev.kind == Event::Kind::KeyDown;
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = static_cast<SDL_Scancode>(ev.scancode);
            e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
            break;
        }
        case Event::Kind::Text:
            e.type = SDL_TEXTINPUT;
            e.text.windowID = id;
            // The text is copied whole and its last byte forced to 0, so it stays terminated.
            std::memcpy(e.text.text, ev.text, sizeof e.text.text);
            e.text.text[sizeof e.text.text - 1] = 0;
            break;
        case Event::Kind::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.x = ev.x, e.motion.y = ev.y, e.motion.xrel = ev.dx, e.motion.yrel = ev.dy;
            break;
        case Event::Kind::ButtonDown:
        case Event::Kind::ButtonUp:
            e.type = ev.kind == Event::Kind::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.button = static_cast<uint8_t>(SdlButton(ev.button));
            e.button.state = ev.kind == Event::Kind::ButtonDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            // Injected clicks land at the last known pointer position, so inject a MouseMove first
            // to click elsewhere.
            e.button.x = s.mouseX, e.button.y = s.mouseY;
            break;
        case Event::Kind::Wheel:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = id;
            e.wheel.y = ev.wheel;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            break;
        case Event::Kind::Close:
        case Event::Kind::FocusGained:
        case Event::Kind::FocusLost:
        case Event::Kind::Expose:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = ev.kind == Event::Kind::Close         ? SDL_WINDOWEVENT_CLOSE
                             : ev.kind == Event::Kind::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                             : ev.kind == Event::Kind::FocusLost   ? SDL_WINDOWEVENT_FOCUS_LOST
                                                                   : SDL_WINDOWEVENT_EXPOSED;
            break;
    }
    // Real events that came first are translated first.
    PumpSystemEvents();
    // Translated directly rather than queued in SDL, so its state changes can be seen as soon as
    // InjectEvent returns.
    TranslateEvent(e);
    return true;
}

const uint8_t* KeyboardState() { return State().keys; }
bool HasKeyboardFocus() { return State().focus; }

void TakeMouseMotion(int& dx, int& dy, int& dwheel) {
    OsState& s = State();
    dx = s.motionX, dy = s.motionY, dwheel = s.wheel;
    s.motionX = s.motionY = s.wheel = 0;
}

uint32_t MouseButtons() { return State().buttons; }

void MousePosition(int& x, int& y) {
    x = State().mouseX;
    y = State().mouseY;
}

void WarpMouse(Window* window, int x, int y) {
    // Does nothing for a window that is no longer live, or when headless.
    if (!IsLiveWindow(window) || IsHeadless()) return;
    SDL_WarpMouseInWindow(window->sdl, x, y);
}

void ShowCursor(bool show) {
    // The setting is recorded even when video cannot start, so CursorShown still reports it.
    State().cursorShown = show;
    if (StartVideo()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
bool CursorShown() { return State().cursorShown; }

}  // namespace nk::os
