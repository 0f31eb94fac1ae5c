#include "engine/platform/os/window.h"
#include "engine/system/state.h"
#include "engine/system/system.h"

namespace nk {

namespace {

CoreData* Core() { return system::State().link.core; }

// Replaces a text field of the record with a copy of text; null keeps the field as it is.
void StoreText(char*& field, const char* text) {
    if (!text) return;
    system::FreeText(field);
    field = system::NewText(text);
}

}  // namespace

void DisableEscapeKey() {
    if (CoreData* core = Core()) core->escapeEnabled = 0;
}

void EnableEscapeKey() {
    if (CoreData* core = Core()) core->escapeEnabled = 1;
}

// The desktop's shortcuts (switching windows, the system key) reach the program instead
// while its window holds the keyboard.
void DisableSystemKeys() {
    CoreData* core = Core();
    if (!core) return;
    os::GrabKeyboard(core->mainWindow, true);
    core->systemKeysFlag = 0;
}

void EnableSystemKeys() {
    CoreData* core = Core();
    if (!core) return;
    os::GrabKeyboard(core->mainWindow, false);
    core->systemKeysFlag = 1;
}

void SetExitPrompt(const char* text, const char* caption) {
    CoreData* core = Core();
    if (!core) return;
    StoreText(core->exitMessageText, text);
    StoreText(core->exitMessageCaption, caption);
}

}  // namespace nk
