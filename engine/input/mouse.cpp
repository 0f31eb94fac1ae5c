// Mouse commands: movement and buttons from the mouse device, the position from the window.
#include "engine/input/input.h"
#include "engine/input/state.h"
#include "engine/platform/os/os.h"

namespace nk {
namespace inputmodule {

void ReadMouseDevice() {
    InputState& s = State();
    if (!s.mouse || !input::ReadMouse(s.mouseState)) {
        s.mouseState = {};  // nothing moved, nothing held
        return;
    }
    s.moveX += s.mouseState.x;
    s.moveY += s.mouseState.y;
    s.moveZ += s.mouseState.z;
    s.wheel += s.mouseState.z;
}

namespace {

int Take(int32_t& accumulator) {
    ReadMouseDevice();
    int value = accumulator;
    accumulator = 0;
    return value;
}

CoreData* Core() { return State().link.core; }

}  // namespace
}  // namespace inputmodule

using namespace inputmodule;

int MouseX() {
    ReadMouseDevice();
    return Core() ? Core()->mouseX : 0;
}

int MouseY() {
    ReadMouseDevice();
    return Core() ? Core()->mouseY : 0;
}

int MouseZ() {
    ReadMouseDevice();
    return State().wheel;
}

int MouseMoveX() { return Take(State().moveX); }
int MouseMoveY() { return Take(State().moveY); }
int MouseMoveZ() { return Take(State().moveZ); }

int MouseClick() {
    ReadMouseDevice();
    InputState& s = State();
    int result = 0;
    for (int b = 0; b < 4; ++b)
        if (s.mouseState.buttons[b] & 0x80) result += 1 << b;
    s.mouseState = {};
    return result;
}

void HideMouse() {
    CoreData* core = Core();
    if (!core || core->mouseVisible != 1) return;
    core->mouseVisible = 0;
    os::ShowCursor(false);
}

void ShowMouse() {
    CoreData* core = Core();
    if (!core || core->mouseVisible != 0) return;
    core->mouseVisible = 1;
    os::ShowCursor(true);
}

void PositionMouse(int x, int y) {
    CoreData* core = Core();
    if (!core || !core->mainWindow) return;
    // Display coordinates to the client area's, which may be scaled to a different size.
    int clientWidth = 0, clientHeight = 0;
    os::ClientSize(core->mainWindow, clientWidth, clientHeight);
    int cx = x, cy = y;
    if (clientWidth > 0 && clientHeight > 0 && core->windowWidth > 0 && core->windowHeight > 0) {
        cx = static_cast<int>(x / (static_cast<float>(core->windowWidth) / clientWidth));
        cy = static_cast<int>(y / (static_cast<float>(core->windowHeight) / clientHeight));
    }
    // The position MouseX and MouseY report from now on, as the window's own mouse-move
    // handling would set it for the new pointer position.
    core->mouseX = x;
    core->mouseY = y;
    os::WarpMouse(core->mainWindow, cx, cy);
}

void ChangeMouse(int index) {
    CoreData* core = Core();
    if (core && core->SetCursorByIndex) core->SetCursorByIndex(static_cast<unsigned>(index));
}

}  // namespace nk
