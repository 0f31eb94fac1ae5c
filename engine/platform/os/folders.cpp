#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/platform/os/files.h"

namespace nk::os {

namespace {

// Describes the entry name of the folder dir; links are followed for kind, size and times.
void Describe(int dir, const char* name, FolderEntry& entry) {
    struct statx sx {};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    if (statx(dir, name, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) return;
    entry.link = S_ISLNK(sx.stx_mode);
    if (entry.link && statx(dir, name, 0, mask, &sx) != 0) return;  // a link to nothing
    entry.folder = S_ISDIR(sx.stx_mode);
    entry.size = entry.folder ? 0 : sx.stx_size;
    entry.written = sx.stx_mtime.tv_sec;
    entry.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : entry.written;
}

bool ReadEntries(const std::string& path, std::vector<FolderEntry>& out, bool dots) {
    out.clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir) return false;
    while (dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (!dots && (name == "." || name == "..")) continue;
        FolderEntry entry{name};
        Describe(dirfd(dir), d->d_name, entry);
        out.push_back(std::move(entry));
    }
    closedir(dir);
    return true;
}

// "." first, ".." next, then names compared with ASCII letters folded to lower case.
int Rank(const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; }

bool Before(const FolderEntry& a, const FolderEntry& b) {
    if (Rank(a.name) != Rank(b.name)) return Rank(a.name) < Rank(b.name);
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        int x = lower(static_cast<unsigned char>(a.name[i]));
        int y = lower(static_cast<unsigned char>(b.name[i]));
        if (x != y) return x < y;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;  // names that differ only in case: a fixed order all the same
}

}  // namespace

bool ListFolder(const std::string& path, std::vector<FolderEntry>& out) {
    return ReadEntries(path, out, false);
}

bool SearchFolder(const std::string& path, std::vector<FolderEntry>& out) {
    if (!ReadEntries(path, out, true)) return false;
    std::sort(out.begin(), out.end(), Before);
    return true;
}

}  // namespace nk::os
