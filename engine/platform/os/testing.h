// What tests (and hosts driving the engine) do to the os layer: a clock they move
// themselves, and input events they inject. Not part of the layer's contract for modules.
#pragma once
#include <cstdint>

namespace nk::os {

struct Window;

// Switches the test clock on (starting at start, moving step ms after every
// read) or back to the real clock.
void SetTestClock(bool on, uint32_t start = 0, uint32_t step = 0);
void AdvanceTestClock(uint32_t ms);
bool TestClockOn();

// Events injected by tests (and by hosts). They go through the same
// translation as real events, after the real events already waiting, so the
// keyboard and mouse state follow them too. A null window means the first window.
struct Event {
    enum class Kind {
        KeyDown,
        KeyUp,
        Text,
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,
        Close,
        FocusGained,
        FocusLost,
        Expose
    };
    Kind kind = Kind::Close;
    Window* window = nullptr;
    int scancode = 0;    // keys: SDL scancode
    char text[32] = {};  // text: UTF-8 (Latin-1 characters reach the procedure)
    int x = 0, y = 0;    // mouse move: client position
    int dx = 0, dy = 0;  // mouse move: relative motion
    int button = 0;      // buttons: 0 left, 1 right, 2 middle, 3 X1, 4 X2
    int wheel = 0;       // wheel: notches, positive away from the user

    static Event Key(int scancode, bool down);
    static Event Typed(const char* utf8);
    static Event MouseMove(int x, int y, int dx, int dy);
    static Event Button(int button, bool down);
    static Event Wheel(int notches);
    static Event CloseBox(Window* window = nullptr);
    static Event Focus(bool gained);
};
// False when the video layer cannot start.
bool InjectEvent(const Event& event);

}  // namespace nk::os
