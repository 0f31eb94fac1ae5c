/*
 * Windows are heap-allocated records listed in OsState::windows. Every call first looks the
 * pointer up in that list, so a destroyed or unknown window is ignored. SendMessage calls the
 * window's procedure directly, falling back to DefaultWindowProc, while PostMessage adds to the
 * shared queue. Painting goes through paintPending: InvalidateWindow queues one erase and paint
 * pair, and UpdateWindow turns a pending pair into direct calls. Windows start hidden, and the
 * first ShowWindow invalidates them.
 */
#include <algorithm>
#include <cstring>

#include "engine/platform/os/state.h"

namespace nk::os {

namespace {

uint32_t StyleFlags(WindowStyle style) {
    switch (style) {
        // Overlapped windows are resizable and Popup windows have no border. Plain gets neither
        // flag: it is bordered and of fixed size.
        case WindowStyle::Overlapped: return SDL_WINDOW_RESIZABLE;
        case WindowStyle::Popup: return SDL_WINDOW_BORDERLESS;
        case WindowStyle::Plain: return 0;
    }
    // Reached only by a style value outside the enumerators.
    return 0;
}

bool Alive(const Window* window) { return IsLiveWindow(window); }

}  // namespace

bool IsLiveWindow(const Window* window) {
    auto& w = State().windows;
    // This is a linear search by pointer identity, so a freed window is never dereferenced.
    return window && std::find(w.begin(), w.end(), window) != w.end();
}

Window* WindowFromId(uint32_t id) {
    auto& windows = State().windows;
    for (Window* w : windows)
        if (w->id == id) return w;
    // An unknown id falls back to the first window; null is returned only when no window exists.
    return windows.empty() ? nullptr : windows.front();
}

Window* CreateWindow(const WindowDesc& desc) {
    if (!StartVideo()) return nullptr;
    const char* title = desc.title ? desc.title : "";
    SDL_Window* sdl =
        SDL_CreateWindow(title, desc.x, desc.y, std::max(desc.width, 1), std::max(desc.height, 1),
                         SDL_WINDOW_HIDDEN | StyleFlags(desc.style));
    if (!sdl) return nullptr;
    auto* w = new Window;
    w->sdl = sdl;
    w->id = SDL_GetWindowID(sdl);
    w->proc = desc.proc;
    w->title = title;
    w->style = desc.style;
    State().windows.push_back(w);
    return w;
}

void DestroyWindow(Window* window) {
    if (!Alive(window)) return;
    // kWmDestroy is sent while the window is still listed, because SendMessage ignores windows
    // that are not.
    SendMessage(window, kWmDestroy);
    OsState& s = State();
    s.windows.erase(std::find(s.windows.begin(), s.windows.end(), window));
    // Queued messages for this window are dropped, so none reaches its procedure after the delete.
    std::erase_if(s.queue, [window](const Message& m) { return m.window == window; });
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void ShowWindow(Window* window, int command) {
    if (!Alive(window)) return;
    switch (command) {
        case kShowHide:
            SDL_HideWindow(window->sdl);
            window->visible = false;
            return;
        case kShowMinimized:
        // Both minimize commands take the same path, and each command except hide then shows the
        // window.
        case kShowMinimize: SDL_MinimizeWindow(window->sdl); break;
        case kShowMaximized: SDL_MaximizeWindow(window->sdl); break;
        case kShowRestore: SDL_RestoreWindow(window->sdl); break;
        default: break;
    }
    // Example: ShowWindow(w, kShowMaximized) on a hidden window maximizes and shows it, then
    // queues one erase and paint pair. A second call queues nothing new.
    bool first = !window->visible;
    SDL_ShowWindow(window->sdl);
    window->visible = true;
    if (first) {
        // Headless drivers send no focus events: a shown window has the focus there.
        if (State().headless) State().focus = true;
        InvalidateWindow(window);
    }
}

bool IsWindowVisible(const Window* window) { return Alive(window) && window->visible; }

void SetWindowPlacement(Window* window, int x, int y, int width, int height, bool show) {
    if (!Alive(window)) return;
    SDL_SetWindowSize(window->sdl, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(window->sdl, x, y);
    if (show) ShowWindow(window, kShow);
}

void SetWindowStyle(Window* window, WindowStyle style) {
    if (!Alive(window)) return;
    window->style = style;
    SDL_SetWindowBordered(window->sdl, style == WindowStyle::Popup ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(window->sdl, style == WindowStyle::Overlapped ? SDL_TRUE : SDL_FALSE);
}

bool SetWindowFullscreen(Window* window, bool fullscreen) {
    if (!Alive(window)) return false;
    return SDL_SetWindowFullscreen(window->sdl, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
}

Rect WindowClientRect(const Window* window) {
    if (!Alive(window)) return {0, 0, 0, 0};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    // Returns left, top, right and bottom in screen coordinates: position (10, 20) with size 100
    // by 50 gives {10, 20, 110, 70}.
    return {x, y, x + w, y + h};
}

void ClientSize(const Window* window, int& width, int& height) {
    width = height = 0;
    if (Alive(window)) SDL_GetWindowSize(window->sdl, &width, &height);
}

void SetWindowText(Window* window, const char* text) {
    if (!Alive(window)) return;
    // Goes through the procedure, so the stored title changes only when kWmSetText reaches
    // DefaultWindowProc.
    SendMessage(window, kWmSetText, 0, reinterpret_cast<intptr_t>(text ? text : ""));
}

std::string WindowTitle(const Window* window) { return Alive(window) ? window->title : ""; }

Window* FindTopLevelWindow(const char* title) {
    if (!title) return nullptr;
    for (Window* w : State().windows)
        if (w->title == title) return w;
    return nullptr;
}

void InvalidateWindow(Window* window) {
    if (!Alive(window) || window->paintPending) return;
    window->paintPending = true;
    PostMessage(window, kWmEraseBackground);
    PostMessage(window, kWmPaint);
}

void UpdateWindow(Window* window) {
    if (!Alive(window) || !window->paintPending) return;
    OsState& s = State();
    // The queued pair is removed, so the window is not painted a second time later.
    std::erase_if(s.queue, [window](const Message& m) {
        return m.window == window && (m.message == kWmPaint || m.message == kWmEraseBackground);
    });
    // The flag is cleared before sending, so an invalidation made inside the paint handler queues
    // a fresh pair.
    window->paintPending = false;
    SendMessage(window, kWmEraseBackground);
    SendMessage(window, kWmPaint);
}

void SetWindowUserData(Window* window, void* data) {
    if (Alive(window)) window->userData = data;
}
void* WindowUserData(const Window* window) { return Alive(window) ? window->userData : nullptr; }

intptr_t DefaultWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        // The default answer to a close request is to destroy the window.
        case kWmClose: DestroyWindow(window); return 0;
        case kWmSetText:
            if (Alive(window)) {
                const char* text = reinterpret_cast<const char*>(lParam);
                window->title = text ? text : "";
                SDL_SetWindowTitle(window->sdl, window->title.c_str());
            }
            return 1;
        default: return 0;
    }
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!Alive(window)) return 0;
    // A paint that arrives by any route clears the flag, so the next InvalidateWindow queues
    // again.
    if (message == kWmPaint) window->paintPending = false;
    WindowProc proc = window->proc ? window->proc : DefaultWindowProc;
    return proc(window, message, wParam, lParam);
}

bool PresentPixels(Window* window, const void* pixels, int width, int height, int pitch,
                   const Rect* source, const Rect* dest) {
    // Each pixel is 4 bytes, so a row needs at least width * 4 bytes.
    if (!Alive(window) || !pixels || width <= 0 || height <= 0 || pitch < width * 4) return false;
    Rect src = source ? *source : Rect{0, 0, width, height};
    if (src.left < 0 || src.top < 0 || src.right > width || src.bottom > height ||
        src.left >= src.right || src.top >= src.bottom)
        return false;
    // Headless, a valid request succeeds without drawing anything.
    if (State().headless) return true;
    SDL_Surface* target = SDL_GetWindowSurface(window->sdl);
    if (!target) return false;
    // The surface wraps the caller's pixels, so they must stay valid until the blit ends.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<void*>(pixels), width, height, 32, pitch, SDL_PIXELFORMAT_RGB888);
    if (!image) return false;
    SDL_Rect from{src.left, src.top, src.right - src.left, src.bottom - src.top};
    SDL_Rect to =
        dest ? SDL_Rect{dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top}
             : SDL_Rect{0, 0, target->w, target->h};
    // Equal sizes use a plain copy; otherwise the image is stretched. Example: a 320x240 source
    // into a 640x480 window with no dest is scaled twice.
    int rc = (from.w == to.w && from.h == to.h) ? SDL_BlitSurface(image, &from, target, &to)
                                                : SDL_BlitScaled(image, &from, target, &to);
    SDL_FreeSurface(image);
    return rc == 0 && SDL_UpdateWindowSurface(window->sdl) == 0;
}

}  // namespace nk::os
