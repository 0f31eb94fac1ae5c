// The link to a host program (an editor or debugger that started the game).
#include <cstdio>
#include <cstring>

#include "engine/core/host.h"
#include "engine/core/state.h"
#include "engine/platform/os/dialog.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/os/shared_memory.h"
#include "engine/platform/os/window.h"

namespace nk {

// The host hands over cells it watches; the core writes 1 to the stop cell when Escape is pressed
// or debug text is sent, and 2 when the program ends.
void SetStopCell(int* cell) { core::State().stopCell = cell; }
void SetPauseCell(int* cell) { core::State().pauseCell = cell; }

// The value goes into the host's pause cell when there is one; a value of 1 returns 1 at once
// without pumping, and any other value (or no cell) goes on to PumpAndUpdate.
int PauseOrPump(int value) {
    if (int* cell = core::State().pauseCell) {
        *cell = value;
        if (*cell == 1) return 1;
    }
    return PumpAndUpdate();
}

int SendDebugMessage(int code, const void* data, int size) {
    // The shared block is a 4-byte length and then the payload, so size 5 takes 9 bytes; the
    // debugger window gets the code as wParam and its reply is returned, or 0 when the block or
    // the window is missing.
    if (size < 0 || (size > 0 && !data)) return 0;
    auto block = os::SharedMemory::Open("NERIKEDITORMESSAGE", static_cast<size_t>(size) + 4, true);
    if (!block) return 0;
    auto* bytes = static_cast<uint8_t*>(block->Data());
    uint32_t length = static_cast<uint32_t>(size);
    std::memcpy(bytes, &length, 4);
    if (size > 0) std::memcpy(bytes + 4, data, static_cast<size_t>(size));
    os::Window* debugger = os::FindTopLevelWindow("NerikDebugger");
    if (!debugger) return 0;
    return static_cast<int>(
        os::SendMessage(debugger, os::kWmUser + 10, static_cast<uintptr_t>(code), 0));
}

void SendDebugText(const char* text) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    SendDebugMessage(31, buffer, static_cast<int>(std::strlen(buffer)));
    if (int* cell = core::State().stopCell) *cell = 1;
}

int EndWithMessage() {
    core::CoreState& s = core::State();
    s.quitSeen = 1;
    if (s.stopCell) *s.stopCell = 2;
    CoreData& c = *GetCoreData();
    if (c.exitMessageText) {
        os::ShowMessageBox(c.exitMessageCaption ? c.exitMessageCaption : "", c.exitMessageText,
                           os::BoxIcon::None);
        CreateDeleteString(&c.exitMessageText, 0);
        if (c.exitMessageCaption) CreateDeleteString(&c.exitMessageCaption, 0);
        c.exitMessageText = nullptr;
        c.exitMessageCaption = nullptr;
    }
    return 0;
}

}  // namespace nk
