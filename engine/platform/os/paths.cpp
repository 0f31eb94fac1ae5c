#include "engine/platform/os/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nk::os {

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The entry of folder whose name matches element without regard to case.
bool MatchElement(const std::string& folder, const std::string& element, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool ok = false;
    while (dirent* d = readdir(dir)) {
        if (strcasecmp(d->d_name, element.c_str()) == 0) {
            found = d->d_name;
            ok = true;
            break;
        }
    }
    closedir(dir);
    return ok;
}

}  // namespace

std::string ResolvePath(const char* name) {
    if (!name) return {};
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || Exists(path)) return path;

    std::string built;
    size_t pos = 0;
    if (path[0] == '/') {
        built = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string element = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (element.empty() || element == ".") continue;
        std::string next =
            built.empty() || built.back() == '/' ? built + element : built + "/" + element;
        if (element != ".." && !Exists(next)) {
            std::string match;
            if (!MatchElement(built, element, match)) return path;
            next = built.empty() || built.back() == '/' ? built + match : built + "/" + match;
        }
        built = next;
    }
    return built.empty() ? path : built;
}

bool CanReadFile(const char* name) {
    if (!name) return false;
    std::string path = ResolvePath(name);
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

}  // namespace nk::os
