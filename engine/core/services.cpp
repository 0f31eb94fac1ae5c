// The services the core hands to modules through CoreData.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/encryptor.h"
#include "engine/core/host.h"
#include "engine/core/state.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/files.h"

namespace nk {

namespace core {

namespace {
// The text module's print, reached through its slot when it is called.
void PrintThroughTextModule(const char* text) { Call(Entries().text.PrintText, text); }
}  // namespace

// Points the record's service slots at the core's own functions; PrintText looks up the text
// module's slot at each call rather than binding a module function here.
void FillServices(CoreData& c) {
    c.CreateDeleteString = nk::CreateDeleteString;
    c.ProcessMessages = nk::ProcessMessages;
    c.PrintText = PrintThroughTextModule;
    c.ResolveMediaPath = nk::ResolveMediaPath;
    c.UnscrambleMediaFile = nk::UnscrambleMediaFile;
    c.RescrambleMediaFile = nk::RescrambleMediaFile;
    c.SetCursorByIndex = nk::SetCursorByIndex;
}

char* NewTextResult(char* previous, uint32_t size) {
    // The previous result is freed first; the new one is size zero-filled bytes from calloc.
    if (previous) CreateDeleteString(&previous, 0);
    char* text = nullptr;
    CreateDeleteString(&text, size);
    return text;
}

void LoadCursors() {
    CoreState& s = State();
    s.arrowCursor = os::LoadCursorFile("arrow.cur");
    if (!s.arrowCursor) s.arrowCursor = os::SystemCursor(os::SystemCursorKind::Arrow);
    s.busyCursor = os::LoadCursorFile("hourglass.cur");
    if (!s.busyCursor) s.busyCursor = os::SystemCursor(os::SystemCursorKind::Wait);
    // Slots 0 and 1 are taken by the arrow and busy cursors, so pointer2.cur to pointer31.cur fill
    // slots 2 to 31; a missing file leaves whatever LoadCursorFile returns in its slot.
    for (int n = 2; n < 32; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "pointer%d.cur", n);
        s.pointerCursors[n] = os::LoadCursorFile(name);
    }
    s.currentCursor = s.arrowCursor;
}

void FreeCursors() {
    CoreState& s = State();
    os::DestroyCursor(s.arrowCursor);
    os::DestroyCursor(s.busyCursor);
    for (auto*& c : s.pointerCursors) {
        os::DestroyCursor(c);
        c = nullptr;
    }
    s.arrowCursor = s.busyCursor = s.currentCursor = nullptr;
}

}  // namespace core

void CreateDeleteString(char** text, uint32_t size) {
    if (!text) return;
    // A positive size allocates zeroed bytes into *text; size 0 frees *text instead.
    if (size > 0)
        *text = static_cast<char*>(std::calloc(size, 1));
    else
        std::free(*text);
}

void SetCursorByIndex(unsigned index) {
    core::CoreState& s = core::State();
    // An index of 32 or more keeps the current cursor, which is still applied again below.
    if (index == 0)
        s.currentCursor = s.arrowCursor;
    else if (index == 1)
        s.currentCursor = s.busyCursor;
    else if (index < 32)
        s.currentCursor = s.pointerCursors[index];
    os::SetCursor(s.currentCursor);
}

void ResolveMediaPath(char* fileName) {
    const CoreData& c = *GetCoreData();
    // With no media folder names are used as given, relative to the working
    // folder (never looked up below a system folder).
    if (!fileName || !c.mediaFolder[0]) return;
    // With folder C:\game and name a.png the candidate is C:\game\media\a.png; it replaces the
    // name only when it fits in 780 bytes with its terminator and can be read, otherwise the name
    // stays as given.
    std::string built = std::string(c.mediaFolder) + "\\media\\" + fileName;
    if (built.size() < 780 && os::CanReadFile(built.c_str()))
        std::memcpy(fileName, built.c_str(), built.size() + 1);
}

namespace {
void Scramble(const char* fileName, int mode) {
    const CoreData& c = *GetCoreData();
    size_t folder = strnlen(c.mediaFolder, sizeof c.mediaFolder);
    // Only files whose path starts with the media folder, compared without case, are touched, and
    // only with a nonzero key; the wrappers below pass mode 0 to unscramble and 1 to rescramble.
    if (!fileName || c.scrambleKey == 0 || strncasecmp(fileName, c.mediaFolder, folder) != 0)
        return;
    Encryptor(c.scrambleKey).RunOnFile(fileName, mode);
}
}  // namespace

void UnscrambleMediaFile(const char* fileName) { Scramble(fileName, 0); }
void RescrambleMediaFile(const char* fileName) { Scramble(fileName, 1); }

}  // namespace nk
