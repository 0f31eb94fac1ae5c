// Reading and atomic writing of the store file.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"
#include "engine/platform/registry/registry.h"

namespace nk::registry {
namespace {

using os::EqualsIgnoringCase;

// A store is a few hundred values; a larger file is not one of ours.
constexpr size_t kMaxStoreBytes = size_t(64) << 20;

// The folder part of a store path: "/a/b/registry" gives "/a/b", a file right under the root such
// as "/registry" gives "/" (a slash at 0 keeps one character), and a bare name with no slash gives
// ".".
std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Creates each prefix of the folder that ends just before a slash, then the whole folder, all with
// mode 0700. Starting at 1 skips the root, so "/h/u/.config" makes "/h", "/h/u" and "/h/u/.config"
// in that order. A prefix that already exists (EEXIST) counts as success, so repeated writes pass
// this step.
bool MakeFolders(const std::string& folder) {
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The whole file, or nothing when it cannot be read. A missing file is an empty store.
std::optional<std::string> ReadStore(const std::string& path) {
    std::vector<uint8_t> bytes;
    os::ReadError error = os::ReadError::kNone;
    if (!os::ReadFile(path, bytes, kMaxStoreBytes, &error))
        return error == os::ReadError::kMissing ? std::optional<std::string>("") : std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

// Serialises writers of the same store, in this process and others.
class WriteLock {
  public:
    // The lock lives in its own file beside the store (the path plus ".lock"), so it never touches
    // the store file that gets replaced. LOCK_EX blocks until every other holder has closed its
    // descriptor. When open or flock fails, fd_ is -1 and Held is false.
    explicit WriteLock(const std::string& path)
        : fd_(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    // Closing the descriptor drops the flock, so the lock lasts exactly as long as this object.
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_;
};

}  // namespace

// When HOME is unset or relative, the home folder comes from the password entry of the real user
// id. A relative XDG_CONFIG_HOME is ignored rather than resolved.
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
    // Folders come first because the lock file sits in the store's folder and cannot be opened
    // before that folder exists.
    if (path_.empty() || !MakeFolders(Folder(path_))) return false;
    WriteLock lock(path_);
    if (!lock.Held()) return false;
    // The file is read, changed and written back while the lock is held. Without this, two writers
    // could both start from the same old content and one would drop the other's value.
    std::optional<std::string> text = ReadStore(path_);
    if (!text) return false;  // an unreadable store is left alone rather than overwritten
    std::vector<Value> values = ParseStore(*text);
    bool replaced = false;
    // Only the type and data of the first matching entry change; its key and name keep their
    // stored spelling, so writing "Foo" over "foo" leaves "foo" in the file. A value with no match
    // is appended at the end.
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
    const std::string formatted = FormatStore(values);
    const auto* bytes = reinterpret_cast<const uint8_t*>(formatted.data());
    return os::WriteFile(path_, {bytes, formatted.size()}, 0600);
}

// Takes no lock, and rereads and parses the whole file on every call. The first entry matching
// both key and name wins.
std::optional<Value> Store::Read(std::string_view key, std::string_view name) const {
    if (path_.empty()) return std::nullopt;
    std::optional<std::string> text = ReadStore(path_);
    if (!text) return std::nullopt;
    for (Value& v : ParseStore(*text))
        if (EqualsIgnoringCase(v.key, key) && EqualsIgnoringCase(v.name, name)) return std::move(v);
    return std::nullopt;
}

// A DWORD value carries empty text and isString false; WriteString below carries a dword of 0.
bool Store::WriteDword(std::string_view key, std::string_view name, uint32_t value) {
    return Write(Value{std::string(key), std::string(name), false, value, {}});
}

bool Store::WriteString(std::string_view key, std::string_view name, std::string_view text) {
    return Write(Value{std::string(key), std::string(name), true, 0, std::string(text)});
}

// A value written as a string reads as nothing here even when its text is digits. No conversion is
// made between the two types.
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
