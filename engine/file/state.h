// The file module's one state and its internal helpers.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/module.h"
#include "engine/file/channel.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/shared_memory.h"

namespace nk::file {

inline constexpr int kChannels = 64;           // numbered 1..64
inline constexpr size_t kLongestLine = 65535;  // ReadString gives longer lines in pieces

struct Search {
    bool open = false;
    std::vector<os::FolderEntry> entries;
    size_t at = 0;  // the current entry; entries.size() once the search has ended
    bool AtEnd() const { return at >= entries.size(); }
    // The entry of the last success; readable after the end too.
    const os::FolderEntry* Last() const;
};

struct FileState {
    ModuleLink link;
    Channel channels[kChannels + 1];         // [0] unused
    std::string storedNames[kChannels + 1];  // OpenToRead's media names, rescrambled at close
    Search search;
    int waitedProcess = 0;
    // Blocks stay mapped while the program runs, so other programs can open them by name.
    std::map<std::string, std::unique_ptr<os::SharedMemory>> sharedBlocks;
};

FileState& State();

// Runtime-error codes of this module.
enum : int {
    kFileMissing = 105,
    kFindPastEnd = 8002,
    kFolderNotEntered = 8003,
    kChannelOpen = 8203,
    kChannelClosed = 8204,
    kMemblockReadFailed = 8211,
    kMemblockWriteFailed = 8212,
    kChannelOutOfRange = 8213,
    kMemblockOutOfRange = 5101,
    kMemblockMissing = 5103,
    kMemblockNotMade = 5104,
};

// The open channel of that number; null when out of range or closed.
Channel* OpenChannel(int channel);

// A text result: frees previous and returns a new text through the core's text service.
char* TextResult(char* previous, const std::string& text);

// The name after the core's media path service, as the engine's name buffers hold it.
std::string MediaName(const char* name);

// Closes the search.
void CloseSearch();

}  // namespace nk::file
