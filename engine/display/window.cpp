// The game window's layout: style, caption, size, position, show state, title.
#include "engine/platform/os/window.h"
#include "engine/core/host.h"
#include "engine/display/display.h"
#include "engine/display/state.h"

namespace nk::display {

namespace {

// The window the module works on is targetWindow when set, else the core record's main window,
// else null when there is neither.
os::Window* Target() {
    DisplayState& d = State();
    if (d.targetWindow) return d.targetWindow;
    return d.link.core ? d.link.core->mainWindow : nullptr;
}

// Our windows come in three kinds: decorated and resizable, decorated, bare.
os::WindowStyle StyleOf(uint32_t style) {
    // Only the exact default value counts as overlapped; any other value with either caption bit
    // set is plain. For example, 0x80000000 gives Popup and 0x80C00000 gives Plain.
    if (style == 0x00CF0000) return os::WindowStyle::Overlapped;
    if (style & 0x00C00000) return os::WindowStyle::Plain;
    return os::WindowStyle::Popup;
}

}  // namespace

void ApplyWindowLayout(bool styleChange) {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    os::Window* w = Target();
    // Nothing is done without a window, or while the core record names a parent window.
    if (!w || (core && core->parentWindow)) return;
    // A show-state change only shows and repaints; a style change also applies the title, the
    // style and the placement.
    if (!styleChange) {
        os::ShowWindow(w, d.layout.showCommand);
    } else {
        if (!d.layout.title.empty()) os::SetWindowText(w, d.layout.title.c_str());
        os::SetWindowStyle(w, StyleOf(d.layout.style));
        // The position comes from the core record; without one the window goes to (0, 0).
        int x = core ? core->windowX : 0, y = core ? core->windowY : 0;
        // The outer size is the client size plus the border, which SetWindowLayout can leave
        // negative when a caption is added.
        os::SetWindowPlacement(w, x, y, d.layout.width + d.layout.borderWidth,
                               d.layout.height + d.layout.borderHeight, true);
        os::ShowWindow(w, d.layout.showCommand);
    }
    // Invalidating before updating makes the window repaint at once.
    os::InvalidateWindow(w);
    os::UpdateWindow(w);
}

}  // namespace nk::display

namespace nk {

using display::DisplayState;
using display::State;

void SetWindowLayout(int style, int caption, int icon) {
    DisplayState& d = State();
    display::WindowLayout& l = d.layout;
    // Style 1 restores the default value and leaves the border as it is. Styles 2 to 4 pick their
    // own values, any other number gives the bare 0x80000000, and all of these zero the border.
    if (style == 1) {
        l.style = 0x00CF0000;
    } else {
        l.borderWidth = l.borderHeight = 0;
        l.style = style == 2   ? 0x80CD0000
                  : style == 3 ? 0x80CB0000
                  : style == 4 ? 0x80CE0000
                               : 0x80000000;
    }
    // Caption 1 adds the caption bits, which StyleOf turns into at least Plain, and takes 2 off
    // each border. From style 2 the border becomes -2 by -2.
    if (caption == 1) {
        l.style |= 0x00C00000;
        l.borderWidth -= 2;
        l.borderHeight -= 2;
    }
    // Only recorded here; ApplyWindowLayout does not read it.
    l.ownIcon = icon == 1;
    display::ApplyWindowLayout(true);
}

void SetWindowPosition(int x, int y) {
    CoreData* core = State().link.core;
    // Without a core record the position is dropped, and ApplyWindowLayout places the window at
    // (0, 0).
    if (core) {
        core->windowX = x;
        core->windowY = y;
    }
    display::ApplyWindowLayout(true);
}

void SetWindowSize(int width, int height) {
    DisplayState& d = State();
    d.layout.width = width;
    d.layout.height = height;
    display::ApplyWindowLayout(true);
}

namespace {
// Show commands skip restyling: ApplyWindowLayout(false) only shows and repaints.
void Show(int command) {
    State().layout.showCommand = command;
    display::ApplyWindowLayout(false);
}
}  // namespace

void HideWindow() { Show(os::kShowHide); }
void ShowWindow() { Show(os::kShow); }
void MinimiseWindow() { Show(os::kShowMinimize); }
void MaximiseWindow() { Show(os::kShowMaximized); }
void RestoreWindow() { Show(os::kShowNormal); }

void SetWindowTitle(const char* title) {
    DisplayState& d = State();
    // A null title is stored as empty, which later style changes skip. The text is applied at
    // once, even under a parent window.
    d.layout.title = title ? title : "";
    os::Window* w =
        d.targetWindow ? d.targetWindow : (d.link.core ? d.link.core->mainWindow : nullptr);
    if (w) os::SetWindowText(w, d.layout.title.c_str());
}

// False for a null title; otherwise whether a top-level window with that exact title is found.
bool WindowExist(const char* title) { return title && os::FindTopLevelWindow(title) != nullptr; }

// Windows cannot be stacked behind others here; to the front means shown.
void WindowToBack() {}
void WindowToFront() {
    DisplayState& d = State();
    os::Window* w =
        d.targetWindow ? d.targetWindow : (d.link.core ? d.link.core->mainWindow : nullptr);
    if (w) os::ShowWindow(w, os::kShow);
}
void NamedWindowToBack(const char* title) {}
// A null title or no matching window does nothing.
void NamedWindowToFront(const char* title) {
    if (os::Window* w = title ? os::FindTopLevelWindow(title) : nullptr)
        os::ShowWindow(w, os::kShow);
}

}  // namespace nk
