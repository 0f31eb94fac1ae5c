/*
 * Walks folder trees without ever entering a link to a folder, using lstat or the listing's link
 * flag. DeleteTree empties a real folder depth first and removes it only when every entry inside
 * went. ListTreeFiles recurses, joining names with '\' and keeping only files that open for
 * reading and fit a block.
 */
#include "engine/file/walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/os/files.h"

namespace nk::file {

namespace {

// That is 2^31 - 1 bytes, so a file of exactly 2 GiB is already skipped.
constexpr uint64_t kLargestBlockFile = (uint64_t(1) << 31) - 1;  // a block's size is an int32

bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empties the folder; true when everything in it went.
bool DeleteContent(const std::string& folder) {
    std::vector<os::FolderEntry> entries;
    if (!os::SearchFolder(folder, entries)) return false;
    bool all = true;
    for (const os::FolderEntry& e : entries) {
        if (e.name == "." || e.name == "..") continue;
        const std::string path = folder + "/" + e.name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The child's content goes before its rmdir, and all is tested last so that one
            // failure never stops the deletions after it.
            all = DeleteContent(path) && rmdir(path.c_str()) == 0 && all;
        } else if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
            all = false;  // read-only
        } else {
            all = unlink(path.c_str()) == 0 && all;
        }
    }
    return all;
}

void ListInto(const std::string& folder, const std::string& prefix, std::vector<TreeFile>& out) {
    std::vector<os::FolderEntry> entries;
    if (!os::SearchFolder(folder, entries)) return;
    for (const os::FolderEntry& e : entries) {
        if (e.name == "." || e.name == "..") continue;
        const std::string path = folder + "/" + e.name;
        if (e.folder) {
            // A file c in folder b gets the name b\c.
            if (!e.link) ListInto(path, prefix + e.name + "\\", out);
            continue;
        }
        if (e.size > kLargestBlockFile) continue;
        const int fd = os::OpenRegularFile(path);
        // The open is only a probe for readability.
        if (fd < 0) continue;
        close(fd);
        out.push_back({prefix + e.name, path});
    }
}

}  // namespace

void DeleteTree(const std::string& folder) {
    if (folder.empty() || !IsRealFolder(folder)) return;
    char real[4096];
    // The check runs on the resolved path, so a name such as "/tmp/.." is refused too.
    if (!realpath(folder.c_str(), real) || std::string(real) == "/") return;
    if (DeleteContent(folder)) rmdir(folder.c_str());
}

std::vector<TreeFile> ListTreeFiles(const std::string& folder) {
    std::vector<TreeFile> out;
    if (!folder.empty() && os::ResolvePath(folder.c_str()).size()) ListInto(folder, "", out);
    return out;
}

}  // namespace nk::file
