// The current folder, searches, listings and the checklists of files and drives.
#include <unistd.h>

#include <ctime>
#include <string>

#include "engine/core/host.h"
#include "engine/file/file.h"
#include "engine/file/state.h"

namespace nk {

using file::State;

namespace {

std::string CurrentFolder() {
    char buffer[4096];
    // getcwd returns null when it fails, for example on a path longer than 4096 bytes, and that
    // gives "".
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// "Tue Dec 15 12:59:05 2026": the standard conversion to local time without its line end.
std::string TimeText(int64_t seconds) {
    const time_t t = time_t(seconds);
    char buffer[64] = {};
    if (!ctime_r(&t, buffer)) return {};
    // ctime_r writes 24 characters and a newline, as in "Tue Dec 15 12:59:05 2026\n"; stopping at
    // 24 drops the line end.
    return std::string(buffer, strnlen(buffer, 24));
}

void Print(const std::string& text) {
    CoreData* core = State().link.core;
    // Text is cut to 259 characters before it goes to the host.
    if (core && core->PrintText) core->PrintText(text.substr(0, 259).c_str());
}

// The entries of the current folder as a search gives them.
std::vector<os::FolderEntry> SearchCurrentFolder() {
    std::vector<os::FolderEntry> entries;
    os::SearchFolder("", entries);
    // Names are cut to 259 bytes, the same limit Print uses, and PerformChecklistForFiles sizes
    // its entries from these cut lengths.
    for (os::FolderEntry& e : entries)
        if (e.name.size() > 259) e.name.resize(259);
    return entries;
}

// Fills the checklist with texts and, when values is set, value a of each.
void FillChecklist(const std::vector<std::string>& names, const std::vector<int>& values,
                   bool hasValues, int room) {
    CoreData* core = State().link.core;
    if (!core) return;
    // Flags and the count are cleared first; checklistQuantity then counts only entries actually
    // written, so a break leaves a shorter list that is still marked valid.
    core->checklistValid = core->checklistHasValues = core->checklistHasStrings = 0;
    core->checklistQuantity = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = core->checklistQuantity;
        // The entry may still be missing or too small afterwards, so both are checked, and the
        // fill stops at the first one that fails.
        EnsureChecklistEntry(index, room);
        if (!core->checklist || index >= core->checklistCapacity) break;
        ChecklistEntry& entry = core->checklist[index];
        if (!entry.string || entry.stringCapacity < int(names[i].size()) + 1) break;
        std::memcpy(entry.string, names[i].c_str(), names[i].size() + 1);
        if (hasValues) entry.valueA = values[i];
        ++core->checklistQuantity;
    }
    core->checklistValid = 1;
    core->checklistHasValues = hasValues;
    core->checklistHasStrings = 1;
}

}  // namespace

char* AppName(char* previous) { return file::TextResult(previous, os::ProgramPath()); }
char* WindowsDir(char* previous) { return file::TextResult(previous, os::SystemFolder()); }
char* GetDir(char* previous) { return file::TextResult(previous, CurrentFolder()); }

void SetDir(const char* folder) {
    // A null folder, or one that resolves to an empty path, reports kFolderNotEntered in the same
    // way as a chdir refusal.
    const std::string path = folder ? os::ResolvePath(folder) : std::string();
    if (path.empty() || chdir(path.c_str()) != 0) State().link.Error(file::kFolderNotEntered);
}

void FindFirst() {
    file::Search& s = State().search;
    // The previous search is closed before its entries are replaced; with at at 0 the first entry
    // is current.
    file::CloseSearch();
    s.entries = SearchCurrentFolder();
    s.open = true;
    s.at = 0;
}

void FindNext() {
    file::Search& s = State().search;
    if (!s.open) return;
    // A FindNext after the last entry reports kFindPastEnd and leaves at unchanged.
    if (s.AtEnd()) return State().link.Error(file::kFindPastEnd);
    ++s.at;
}

char* GetFileName(char* previous) {
    const os::FolderEntry* e = State().search.Last();
    return file::TextResult(previous, e ? e->name : "");
}

int GetFileType() {
    const file::Search& s = State().search;
    // Returns -1 when no search is open, or once FindNext has moved past the last entry.
    if (!s.open || s.AtEnd()) return -1;
    return s.entries[s.at].folder ? 1 : 0;
}

char* GetFileDate(char* previous) {
    const os::FolderEntry* e = State().search.Last();
    return file::TextResult(previous, e ? TimeText(e->written) : "");
}

char* GetFileCreation(char* previous) {
    const os::FolderEntry* e = State().search.Last();
    return file::TextResult(previous, e ? TimeText(e->created) : "");
}

void Dir() {
    // Like PerformChecklistForFiles, Dir closes any open search before listing.
    file::CloseSearch();
    Print(CurrentFolder() + ":");
    for (const os::FolderEntry& e : SearchCurrentFolder())
        Print(e.folder ? "<dir>" + e.name : e.name);
}

void DriveList() { Print("C:"); }

void PerformChecklistForFiles() {
    file::CloseSearch();
    const std::vector<os::FolderEntry> entries = SearchCurrentFolder();
    std::vector<std::string> names;
    std::vector<int> folders;
    size_t longest = 0;
    for (const os::FolderEntry& e : entries) {
        names.push_back(e.name);
        folders.push_back(e.folder ? 1 : 0);
        longest = std::max(longest, e.name.size());
    }
    // The room of longest plus 1 leaves space for each name's terminating zero; a longest name of
    // 12 characters gives 13.
    FillChecklist(names, folders, true, int(longest) + 1);
}

void PerformChecklistForDrives() {
    // The first floppy drive is always listed, as programs expect; this system's one
    // drive follows.
    FillChecklist({"a:\\", "c:\\"}, {}, false, 255);
}

}  // namespace nk
