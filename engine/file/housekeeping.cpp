// Files and folders by name: existence, size, making, copying, renaming, deleting, and
// single bytes read and written in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/file/file.h"
#include "engine/file/state.h"
#include "engine/file/walk.h"

namespace nk {

namespace {

// A name to act on: resolved, and never "" (which would mean the current folder to some
// calls).
std::string Target(const char* name) { return name ? os::ResolvePath(name) : std::string(); }

}  // namespace

int FileExist(const char* name) {
    return name && os::CanReadFile(file::MediaName(name).c_str()) ? 1 : 0;
}

int FileSize(const char* name) {
    if (!name) return 0;
    int fd = os::OpenRegularFile(os::ResolvePath(file::MediaName(name).c_str()));
    if (fd < 0) return 0;
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0;
    close(fd);
    return ok ? int(uint32_t(st.st_size)) : 0;  // the low 32 bits, as the size field holds
}

int PathExist(const char* path) {
    const std::string target = Target(path);
    struct stat st {};
    return !target.empty() && lstat(target.c_str(), &st) == 0 ? 1 : 0;
}

void MakeFile(const char* name) {
    const std::string target = Target(name);
    if (target.empty()) return;
    // Replaces a file of that name, never what a link there points to.
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) close(fd);
}

void DeleteFile(const char* name) {
    if (!FileExist(name)) return;
    const std::string target = Target(name);
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(target.c_str());
}

void CopyFile(const char* from, const char* to) {
    if (!from || !to) return;
    const std::string source = file::MediaName(from);
    CoreData* core = file::State().link.core;
    if (core && core->UnscrambleMediaFile) core->UnscrambleMediaFile(source.c_str());
    if (os::CanReadFile(source.c_str())) os::CopyFile(os::ResolvePath(source.c_str()), Target(to));
    if (core && core->RescrambleMediaFile) core->RescrambleMediaFile(source.c_str());
}

void RenameFile(const char* from, const char* to) {
    const std::string source = Target(from), target = Target(to);
    if (source.empty() || target.empty()) return;
    // The check that no such file exists and the move are one step.
    os::RenameWithoutReplacing(source, target);
}

void MoveFile(const char* from, const char* to) { RenameFile(from, to); }

void WriteByteToFile(const char* name, int position, int value) {
    if (!FileExist(name) || position < 0) return;
    // In place: a failed write changes one byte at most, never the rest of the file.
    int fd = os::OpenExistingFile(os::ResolvePath(file::MediaName(name).c_str()),
                                  os::Access::kReadWrite);
    if (fd < 0) return;
    struct stat st {};
    const uint8_t byte = uint8_t(value);
    if (fstat(fd, &st) == 0 && position < st.st_size) (void)!pwrite(fd, &byte, 1, position);
    close(fd);
}

int ReadByteFromFile(const char* name, int position) {
    if (!FileExist(name) || position < 0) return 0;
    int fd = os::OpenRegularFile(os::ResolvePath(file::MediaName(name).c_str()));
    if (fd < 0) return 0;
    int8_t byte = 0;
    const bool ok = pread(fd, &byte, 1, position) == 1;
    close(fd);
    return ok ? byte : 0;
}

void MakeDirectory(const char* name) {
    const std::string target = Target(name);
    if (!target.empty()) mkdir(target.c_str(), 0777);
}

void DeleteDirectory(const char* name) {
    const std::string target = Target(name);
    if (!target.empty()) file::DeleteTree(target);
}

}  // namespace nk
