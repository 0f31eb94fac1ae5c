// Windows, the desktop and putting pixels on screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/os/messages.h"

namespace nk::os {

struct Window;  // opaque

struct Rect {
    int left, top, right, bottom;
};

enum class WindowStyle {
    Overlapped,  // title bar, border, resizable
    Popup,       // no decoration
    Plain,       // title bar and border, fixed size
};

struct WindowDesc {
    const char* title = "";
    WindowStyle style = WindowStyle::Overlapped;
    int x = 0, y = 0;               // client-area position on the desktop
    int width = 640, height = 480;  // client-area size
    WindowProc proc = nullptr;      // null: DefaultWindowProc
};

// Starts the video layer when needed. With no usable display it falls back to
// a headless driver, so windows and messages still work (nothing is seen).
// False only when even that fails.
bool StartVideo();

// True when nothing can be seen: no display, or the dummy/offscreen driver.
bool IsHeadless();

// Creates a hidden window. Null when the video layer cannot start or the
// system refuses the window.
Window* CreateWindow(const WindowDesc& desc);

// Sends the destroy message to the window's procedure, then removes the window
// and the messages still queued for it. Null is ignored.
void DestroyWindow(Window* window);

// Show commands (the usual numeric values).
inline constexpr int kShowHide = 0, kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3,
                     kShowNoActivate = 4, kShow = 5, kShowMinimize = 6, kShowRestore = 9;
// Applies a show command; a window shown for the first time gets a paint message.
void ShowWindow(Window* window, int command);
bool IsWindowVisible(const Window* window);

// Moves and resizes the client area; show = true also shows it.
void SetWindowPlacement(Window* window, int x, int y, int width, int height, bool show);
void SetWindowStyle(Window* window, WindowStyle style);
// Full-screen at the window's size (the display switches mode) or back.
// False when the system refuses.
bool SetWindowFullscreen(Window* window, bool fullscreen);

// Client-area position on the desktop and size.
Rect WindowClientRect(const Window* window);
void ClientSize(const Window* window, int& width, int& height);

// Sets the title through the window procedure (a set-text message), so that a
// procedure can claim the text for itself, as the host link does.
void SetWindowText(Window* window, const char* text);
std::string WindowTitle(const Window* window);

// The first top-level window of this program with this title, or null. Windows
// of other programs are not visible from here, so tools that expect to find one
// by title (a debugger) are simply never found.
Window* FindTopLevelWindow(const char* title);

// Queues a paint message (once) / delivers a pending paint message now.
void InvalidateWindow(Window* window);
void UpdateWindow(Window* window);

// A value a program may attach to a window.
void SetWindowUserData(Window* window, void* data);
void* WindowUserData(const Window* window);

// While grabbed, the window takes every key the system lets it, its own shortcuts
// included, whenever it has the focus (the grab holds across focus changes).
// KeyboardGrabbed answers what was last asked. Dead windows are ignored (false).
void GrabKeyboard(Window* window, bool grab);
bool KeyboardGrabbed(const Window* window);

// Desktop size and the part of it not covered by panels. Headless: the
// headless driver's desktop (1024 x 768 with SDL's dummy driver).
void DesktopSize(int& width, int& height);
Rect WorkArea();

struct DisplayMode {
    int width, height, bitsPerPixel, refreshRate;
};
// Every full-screen mode of the first display, largest first; at least the
// desktop mode.
std::vector<DisplayMode> DisplayModes();
DisplayMode DesktopMode();

// Copies a 32-bit X8R8G8B8 image (B, G, R, x bytes in memory; pitch in bytes)
// into the window's client area, scaling source to dest when the sizes differ.
// source null = the whole image; dest null = the whole client area. Headless it
// does nothing and succeeds. False for bad arguments or when the system refuses.
bool PresentPixels(Window* window, const void* xrgb8888, int width, int height, int pitch,
                   const Rect* source, const Rect* dest);

}  // namespace nk::os
