#include "engine/platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/platform/os/names.h"

namespace nk::os {

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string Join(const std::string& folder, const std::string& element) {
    return folder.empty() || folder.back() == '/' ? folder + element : folder + "/" + element;
}

// The entry of folder whose name matches element without regard to case.
bool MatchElement(const std::string& folder, const std::string& element, std::string& found) {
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

ReadError ErrorOf(int err) {
    return err == ENOENT || err == ENOTDIR ? ReadError::kMissing : ReadError::kCannotRead;
}

bool WriteAll(int fd, std::span<const uint8_t> data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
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
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string element = path.substr(pos, slash - pos);
        if (element.empty() || element == ".") {
            pos = slash + 1;
            continue;
        }
        std::string next = Join(built, element);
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

bool CanReadFile(const char* name) {
    if (!name) return false;
    int fd = OpenRegularFile(ResolvePath(name));
    if (fd < 0) return false;
    close(fd);
    return true;
}

int OpenRegularFile(const std::string& path, ReadError* error) {
    ReadError dummy;
    ReadError& e = error ? *error : dummy;
    struct stat st {};
    // Looked at before opening: opening a device or a FIFO can block or act.
    if (stat(path.c_str(), &st) != 0) return e = ErrorOf(errno), -1;
    if (!S_ISREG(st.st_mode)) return e = ReadError::kNotFile, -1;
    // Non-blocking, in case the name was swapped for a FIFO since; checked again below.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return e = ErrorOf(errno), -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return e = ReadError::kNotFile, -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    e = ReadError::kNone;
    return fd;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, ReadError* reason) {
    out.clear();
    ReadError dummy;
    ReadError& error = reason ? *reason : dummy;
    int fd = OpenRegularFile(path, &error);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < 0)
        error = ReadError::kCannotRead;
    else if (uint64_t(st.st_size) > limit)
        error = ReadError::kTooLarge;
    if (error != ReadError::kNone) {
        close(fd);
        return false;
    }
    // Sized from the file's length, and read on to its real end in case it grew.
    out.resize(size_t(st.st_size));
    size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > limit) {
                error = ReadError::kTooLarge;
                break;
            }
            out.resize(have + std::min<size_t>(65536, limit - have) + 1);
        }
        ssize_t n = read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = ReadError::kCannotRead;
        if (n <= 0) break;
        have += size_t(n);
    }
    close(fd);
    if (error != ReadError::kNone) {
        out.clear();
        return false;
    }
    out.resize(have);
    return true;
}

bool WriteFile(const std::string& path, std::span<const uint8_t> data, unsigned mode) {
    if (path.empty()) return false;
    std::string temp = path + ".nk-write";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);  // makes the rename itself durable
        close(dir);
    }
    return true;
}

bool ListFolder(const std::string& path, std::vector<FolderEntry>& out) {
    out.clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir) return false;
    while (dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry{name};
        struct stat st {};
        if (fstatat(dirfd(dir), d->d_name, &st, 0) == 0) {
            entry.folder = S_ISDIR(st.st_mode);
            entry.size = entry.folder ? 0 : uint64_t(st.st_size);
        }
        out.push_back(std::move(entry));
    }
    closedir(dir);
    return true;
}

}  // namespace nk::os
