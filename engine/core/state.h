// The core's own runtime state (internal to engine/core).
#pragma once
#include <cstdint>

#include "engine/core/coredata.h"

namespace nk {
namespace os {
struct Cursor;
struct Window;
}  // namespace os

namespace core {

struct CoreState {
    // Frame loop.
    uint8_t autoSync = 1;
    uint8_t presentAllowed = 1;
    uint8_t presentFirst = 1;
    uint32_t syncMask = 0xFFFFFFFFu;
    uint8_t sleepWhenIdle = 0;
    uint8_t sceneOpen = 0;
    uint32_t frameInterval = 0;
    uint32_t skipInterval = 0;
    uint8_t quitSeen = 0;
    uint8_t displayStarted = 0;
    uint8_t engineStarted = 0;
    uint8_t spritesFirst = 0;
    uint32_t lastSyncTime = 0;
    int quitRequested = 0;

    // Keys, characters and the entry buffer (the buffer itself is in CoreData).
    const char* commandLine = nullptr;
    uint16_t lastKeyCode = 0;
    uint8_t lastChar = 0;
    uint8_t inkeyChar = 0;
    int entryLength = 0;
    int entryCapacity = 0;

    int screenWidth = 0, screenHeight = 0;
    os::Cursor* arrowCursor = nullptr;
    os::Cursor* busyCursor = nullptr;
    os::Cursor* pointerCursors[32] = {};  // slots 2..31 used
    os::Cursor* currentCursor = nullptr;

    // Host link.
    int* stopCell = nullptr;
    int* pauseCell = nullptr;

    // Random numbers.
    uint32_t randomState = 0;
};

CoreState& State();
// Back to the initial values (WireModules starts every run with this).
void ResetState();

// Fills the service entries of the record (text, pump, print, media, cursor).
void FillServices(CoreData& core);
// Allocates a text result of size bytes through the text service, after freeing previous.
char* NewTextResult(char* previous, uint32_t size);
// Frees every cursor StartEngine loaded.
void FreeCursors();
// Loads the cursor files, with the system cursors as fallbacks.
void LoadCursors();
// The window procedure of the main window.
intptr_t WindowProc(os::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Frees the checklist's strings and array.
void FreeChecklist();

}  // namespace core
}  // namespace nk
