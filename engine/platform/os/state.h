// The os layer's own state (internal to engine/platform/os).
#pragma once
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/os/devices.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/os/window.h"

namespace nk::os {

// A window handle. Callers hold the pointer, and id is the SDL window id that events carry.
// paintPending is set when an erase and paint pair is queued and cleared when a paint is sent, so
// a burst of invalidations queues only one pair.
struct Window {
    SDL_Window* sdl = nullptr;
    uint32_t id = 0;
    WindowProc proc = nullptr;
    std::string title;
    WindowStyle style = WindowStyle::Overlapped;
    bool visible = false;
    bool paintPending = false;
    void* userData = nullptr;
};

// One instance, reached through State(). keys is indexed by SDL scancode. headless stays true
// until video starts on a driver with a real display.
struct OsState {
    bool videoTried = false;
    bool videoReady = false;
    bool headless = true;
    std::vector<Window*> windows;  // creation order
    std::deque<Message> queue;
    bool quitPending = false;
    int quitCode = 0;

    uint8_t keys[kScancodeCount] = {};
    bool focus = false;
    int mouseX = 0, mouseY = 0;
    int motionX = 0, motionY = 0, wheel = 0;
    uint32_t buttons = 0;
    bool cursorShown = true;
};

OsState& State();
bool IsLiveWindow(const Window* window);
Window* WindowFromId(uint32_t id);  // null id or unknown: the first window
void TranslateEvent(const SDL_Event& e);

}  // namespace nk::os
