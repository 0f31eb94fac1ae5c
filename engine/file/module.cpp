// The file module's state, its lifecycle entries and its shared helpers.
#include <cstring>

#include "engine/core/entries.h"
#include "engine/file/state.h"

namespace nk {

namespace file {

FileState& State() {
    static FileState state;
    return state;
}

const os::FolderEntry* Search::Last() const {
    if (!open || entries.empty()) return nullptr;
    return &entries[std::min(at, entries.size() - 1)];
}

Channel* OpenChannel(int channel) {
    if (channel < 1 || channel > kChannels) return nullptr;
    Channel& c = State().channels[channel];
    return c.IsOpen() ? &c : nullptr;
}

char* TextResult(char* previous, const std::string& text) {
    CoreData* core = State().link.core;
    if (!core || !core->CreateDeleteString) return nullptr;
    if (previous) core->CreateDeleteString(&previous, 0);
    char* block = nullptr;
    core->CreateDeleteString(&block, uint32_t(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

std::string MediaName(const char* name) {
    char buffer[780] = {};  // the media path service may write up to 780 bytes
    if (name) std::strncpy(buffer, name, 259);
    CoreData* core = State().link.core;
    if (core && core->ResolveMediaPath) core->ResolveMediaPath(buffer);
    return buffer;
}

void CloseSearch() {
    Search& s = State().search;
    s.open = false;
    s.entries.clear();
    s.at = 0;
}

namespace {

void CloseEverything() {
    CloseSearch();
    FileState& s = State();
    // Channels never closed by the program still get their bytes to the disk.
    for (int i = 1; i <= kChannels; ++i) {
        s.channels[i].Close();
        s.storedNames[i].clear();
    }
    s.waitedProcess = 0;
}

bool Constructor() {
    CloseEverything();
    return true;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

}  // namespace
}  // namespace file

// The module holds no device objects, so it has no RefreshD3D.
void WireFileModule(EntryTable& t) {
    t.module[kModuleFile] = {file::Constructor, file::CloseEverything, file::SetErrorHandler,
                             file::PassCoreData, nullptr};
}

}  // namespace nk
