// The main window's procedure: quit requests, keys and characters, the mouse,
// the host's window texts, and repaint.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/host.h"
#include "engine/core/state.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/devices.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/os/window.h"

namespace nk::core {

namespace {

// Sets the core's quitRequested flag and posts a quit message so the message loop ends as well.
void RequestQuit() {
    State().quitRequested = 1;
    os::PostQuitMessage(0);
}

void Repaint(os::Window* window) {
    CoreData& c = *GetCoreData();
    EntryTable& t = Entries();
    CoreState& s = State();
    // A text module canvas, when one exists, paints the window; otherwise, when presentRectCount
    // is above 0, the whole client area is filled with the button face colour.
    if (Call(t.text.HasCanvas)) {
        Call(t.text.PaintCanvas, window);
    } else if (c.presentRectCount > 0) {
        // Around the presented rectangles the window shows the button face colour.
        static const uint32_t kButtonFace = 0xF0F0F0;
        int w = 0, h = 0;
        os::ClientSize(window, w, h);
        os::Rect all{0, 0, w, h};
        os::PresentPixels(window, &kButtonFace, 1, 1, 4, nullptr, &all);
    }
    // In window mode 1 with the display started, the scene is ended, presented and begun again so
    // the repaint shows the latest frame; all three display entries must be set.
    if (s.displayStarted && c.windowMode == 1 && t.display.EndScene && t.display.Present &&
        t.display.BeginScene) {
        t.display.EndScene();
        t.display.Present();
        t.display.BeginScene();
    }
}

void AppendToEntryBuffer(char ch) {
    CoreData& c = *GetCoreData();
    CoreState& s = State();
    // A buffer whose first byte was cleared is treated as empty, so the length starts again at 0.
    if (c.entryBuffer && c.entryBuffer[0] == 0) s.entryLength = 0;
    if (!c.entryBuffer) {
        c.entryBuffer = static_cast<char*>(std::calloc(32, 1));
        if (!c.entryBuffer) return;
        s.entryCapacity = 32;
        s.entryLength = 0;
    }
    // Growth keeps room for the new character and its terminator: with capacity 32 the buffer
    // doubles to 64 once the length reaches 29, and the old contents are copied over.
    if (s.entryLength > s.entryCapacity - 4) {
        auto* grown = static_cast<char*>(std::calloc(static_cast<size_t>(s.entryCapacity) * 2, 1));
        if (!grown) return;
        std::memcpy(grown, c.entryBuffer, static_cast<size_t>(s.entryLength));
        std::free(c.entryBuffer);
        c.entryBuffer = grown;
        s.entryCapacity *= 2;
    }
    c.entryBuffer[s.entryLength++] = ch;
    c.entryBuffer[s.entryLength] = 0;
}

// Mouse position in display pixels: the client area may be stretched.
void TrackMouse(os::Window* window, intptr_t lParam) {
    CoreData& c = *GetCoreData();
    int x = os::PointX(lParam), y = os::PointY(lParam);
    int cw = 0, ch = 0;
    os::ClientSize(window, cw, ch);
    // Client coordinates are scaled to the display size: with windowWidth 640 and a client 1280
    // wide, x 400 becomes 200. A zero client size leaves the coordinate unscaled.
    if (cw > 0)
        x = static_cast<int>(static_cast<float>(c.windowWidth) / static_cast<float>(cw) * x);
    if (ch > 0)
        y = static_cast<int>(static_cast<float>(c.windowHeight) / static_cast<float>(ch) * y);
    c.mouseX = x;
    c.mouseY = y;
}

}  // namespace

intptr_t WindowProc(os::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    CoreData& c = *GetCoreData();
    CoreState& s = State();
    switch (message) {
        case os::kWmDestroy: RequestQuit(); break;
        case os::kWmClose:
            RequestQuit();
            return 1;  // the window stays; the program decides when to end
        case os::kWmMove:
        case os::kWmSize:
        case os::kWmPaint:
        case os::kWmSizing:
        case os::kWmMoving: Repaint(window); return 1;
        case os::kWmEraseBackground: return 1;
        case os::kWmSetText: {
            const char* text = reinterpret_cast<const char*>(lParam);
            // Only the first PARENT|<number> text sets parentWindow; returning 0 keeps that text
            // from reaching the default procedure.
            if (!c.parentWindow && text && std::strlen(text) > 7 &&
                strncasecmp(text, "PARENT|", 7) == 0) {
                c.parentWindow = static_cast<intptr_t>(std::strtoll(text + 7, nullptr, 10));
                return 0;
            }
            break;
        }
        case os::kWmActivate:
            // Activation counts only for this window or a null lParam, and only for the active or
            // click states in the low word of wParam.
            if ((lParam == 0 || lParam == reinterpret_cast<intptr_t>(window)) &&
                ((wParam & 0xFFFF) == os::kActivateActive ||
                 (wParam & 0xFFFF) == os::kActivateClick))
                c.activated = 1;
            break;
        case os::kWmKeyDown:
            s.lastKeyCode = static_cast<uint16_t>(wParam & 0xFFFF);
            // Escape sets the host's stop cell to 1, and ends the program only when escape is
            // enabled.
            if (wParam == os::vk::kEscape) {
                if (s.stopCell) *s.stopCell = 1;
                if (c.escapeEnabled) RequestQuit();
            }
            return 1;
        case os::kWmKeyUp:
            // Releasing any key clears the last key code and inkeyChar, while lastChar keeps the
            // last character.
            s.inkeyChar = 0;
            s.lastKeyCode = 0;
            return 1;
        // System key downs go on to the default procedure so the system still handles them.
        case os::kWmSysKeyDown: s.lastKeyCode = static_cast<uint16_t>(wParam & 0xFFFF); break;
        case os::kWmSysKeyUp: s.lastKeyCode = 0; return 1;
        case os::kWmChar:
            AppendToEntryBuffer(static_cast<char>(wParam & 0xFF));
            s.lastChar = s.inkeyChar = static_cast<uint8_t>(wParam & 0xFF);
            return 1;
        case os::kWmMouseMove:
            TrackMouse(window, lParam);
            // The current cursor is applied again on every move.
            os::SetCursor(s.currentCursor);
            break;
        case os::kWmLButtonDown: c.mouseButtons |= 1; break;
        case os::kWmLButtonUp: c.mouseButtons &= ~1; break;
        case os::kWmRButtonDown: c.mouseButtons |= 2; break;
        case os::kWmRButtonUp: c.mouseButtons &= ~2; break;
        case os::kWmUser + 1:
            // wParam 0 hides and 1 shows the cursor; other values are ignored.
            if (wParam == 0) os::ShowCursor(false);
            if (wParam == 1) os::ShowCursor(true);
            return 1;
        default: break;
    }
    return os::DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace nk::core
