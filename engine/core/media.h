// Opening a media file the way every module does.
#pragma once
#include <cstring>
#include <string>

#include "engine/core/coredata.h"
#include "engine/platform/os/files.h"

namespace nk {

// The name (at most 259 characters, as the engine's name buffers hold) goes through the
// core's media-path service; the file is unscrambled for the read and rescrambled after
// it. `open` gets the file's path on this platform and its result is returned.
template <typename Open>
auto OpenMediaFile(const CoreData* core, const char* fileName, Open&& open) {
    char name[780] = {};  // the media-path service may write up to 780 bytes
    if (fileName) std::strncpy(name, fileName, 259);
    if (core && core->ResolveMediaPath) core->ResolveMediaPath(name);
    if (core && core->UnscrambleMediaFile) core->UnscrambleMediaFile(name);
    auto result = open(os::ResolvePath(name));
    if (core && core->RescrambleMediaFile) core->RescrambleMediaFile(name);
    return result;
}

}  // namespace nk
