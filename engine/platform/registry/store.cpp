// Reading and atomic writing of the store file.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/platform/os/names.h"
#include "engine/platform/registry/registry.h"

namespace nk::registry {
namespace {

using os::EqualsIgnoringCase;

std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool MakeFolders(const std::string& folder) {
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The whole file, or nothing when it cannot be read. A missing file is an empty store.
std::optional<std::string> ReadFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    std::string text;
    char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    if (n < 0) return std::nullopt;
    return text;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes text to a temporary file beside path, flushes it to disk and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    int dir = open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);  // makes the rename itself durable
        close(dir);
    }
    return true;
}

// Serialises writers of the same store, in this process and others.
class WriteLock {
  public:
    explicit WriteLock(const std::string& path)
        : fd_(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_;
};

}  // namespace

std::string DefaultStorePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/nerik/registry";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.config/nerik/registry";
}

bool Store::Write(Value value) {
    if (path_.empty() || !MakeFolders(Folder(path_))) return false;
    WriteLock lock(path_);
    if (!lock.Held()) return false;
    std::optional<std::string> text = ReadFile(path_);
    if (!text) return false;  // an unreadable store is left alone rather than overwritten
    std::vector<Value> values = ParseStore(*text);
    bool replaced = false;
    for (Value& v : values) {
        if (EqualsIgnoringCase(v.key, value.key) && EqualsIgnoringCase(v.name, value.name)) {
            v.isString = value.isString;
            v.dword = value.dword;
            v.text = std::move(value.text);
            replaced = true;
            break;
        }
    }
    if (!replaced) values.push_back(std::move(value));
    return ReplaceFile(path_, FormatStore(values));
}

std::optional<Value> Store::Read(std::string_view key, std::string_view name) const {
    if (path_.empty()) return std::nullopt;
    std::optional<std::string> text = ReadFile(path_);
    if (!text) return std::nullopt;
    for (Value& v : ParseStore(*text))
        if (EqualsIgnoringCase(v.key, key) && EqualsIgnoringCase(v.name, name)) return std::move(v);
    return std::nullopt;
}

bool Store::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    return Write(Value{std::string(key), std::string(name), false, value, {}});
}

bool Store::WriteString(std::string_view key, std::string_view name, std::string_view text) {
    return Write(Value{std::string(key), std::string(name), true, 0, std::string(text)});
}

std::optional<uint32_t> Store::ReadDword(std::string_view key, std::string_view name) const {
    auto v = Read(key, name);
    if (!v || v->isString) return std::nullopt;
    return v->dword;
}

std::optional<std::string> Store::ReadString(std::string_view key, std::string_view name) const {
    auto v = Read(key, name);
    if (!v || !v->isString) return std::nullopt;
    return v->text;
}

}  // namespace nk::registry
