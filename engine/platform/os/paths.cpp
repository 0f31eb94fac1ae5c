/*
 * Turns file names written for Windows into paths this system can open, and finds the temporary
 * folder, the per-user data folder and the running program's own path. ResolvePath first swaps '\'
 * for '/' and drops a "C:" drive, then walks the name one element at a time, correcting each
 * element's case against the directory listing. SystemFolder creates its folder, and any missing
 * parents, before returning it.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"

namespace nk::os {

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty folder yields the bare element, a relative path; a folder ending in '/' (such as "/")
// gets no second slash.
std::string Join(const std::string& folder, const std::string& element) {
    return folder.empty() || folder.back() == '/' ? folder + element : folder + "/" + element;
}

// The entry of folder whose name matches element without regard to case.
bool MatchElement(const std::string& folder, const std::string& element, std::string& found) {
    // An empty folder means the current one. Entries come in readdir order, so when two entries
    // differ only in case, the first one listed wins.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool ok = false;
    while (dirent* d = readdir(dir)) {
        if (EqualsIgnoringCase(d->d_name, element)) {
            found = d->d_name;
            ok = true;
            break;
        }
    }
    closedir(dir);
    return ok;
}

// Drops a leading "C:"; false for any other drive letter.
bool DropDrive(std::string& path) {
    // Names without a drive pass untouched. "D:/x" is refused, while "C:/Data/a.txt" becomes
    // "/Data/a.txt" and "C:foo" becomes "foo".
    if (path.size() < 2 || path[1] != ':') return true;
    const char letter = path[0];
    if (letter != 'c' && letter != 'C') {
        const bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
        return !isLetter;  // "1:x" is an ordinary name
    }
    path.erase(0, 2);
    // A bare "C:" would leave nothing, so it stands for the current folder.
    if (path.empty()) path = ".";
    return true;
}

// Makes the folder and any missing parents.
bool MakeFolders(const std::string& path, mode_t mode) {
    // The search starts at index 1 so a leading '/' is not split off: "/a/b" makes "/a", then
    // "/a/b". An existing part gives EEXIST and is passed over.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST is also returned when a plain file has the name, so the last element is checked to be
    // a folder.
    return IsFolder(path);
}

}  // namespace

std::string ResolvePath(const char* name) {
    if (!name) return {};
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!DropDrive(path)) return {};
    // A name that exists as written is returned without scanning any folder.
    if (path.empty() || Exists(path)) return path;

    std::string built;
    size_t pos = 0;
    if (path[0] == '/') {
        built = "/";
        pos = 1;
    }
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string element = path.substr(pos, slash - pos);
        if (element.empty() || element == ".") {
            pos = slash + 1;
            continue;
        }
        std::string next = Join(built, element);
        // ".." is joined as written. Example: "Data/Maps/L1.MAP" on a disk holding
        // "data/maps/l1.map" builds "data", then "data/maps", then "data/maps/l1.map".
        if (element != ".." && !Exists(next)) {
            std::string match;
            // Past the part that exists, the name is kept as written.
            if (!MatchElement(built, element, match)) return Join(built, path.substr(pos));
            next = Join(built, match);
        }
        built = next;
        pos = slash + 1;
    }
    return built.empty() ? path : built;
}

std::string TemporaryPath() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only when it is absolute and names a folder. Trailing slashes are trimmed, but
    // a lone "/" stays.
    std::string path = tmp && tmp[0] == '/' && IsFolder(tmp) ? tmp : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string SystemFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    // XDG_DATA_HOME wins when it is absolute; otherwise HOME plus "/.local/share" is used. A
    // relative value is ignored.
    if (data && data[0] == '/')
        base = data;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    std::string folder = Join(base, "nerik");
    // Returns "" when the folder cannot be made or is not a folder.
    return MakeFolders(folder, 0700) ? folder : std::string();
}

std::string ProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminator. A result that fills the whole buffer may be cut short, so it
    // is refused.
    if (n <= 0 || size_t(n) >= sizeof buffer) return {};
    return std::string(buffer, size_t(n));
}

}  // namespace nk::os
