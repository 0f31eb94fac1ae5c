/*
 * Reads, writes and opens named files through POSIX calls, accepting only regular files and never
 * leaving a half-written file at the target name. Reads go through OpenRegularFile, which checks
 * the path with stat, opens it without blocking, checks the descriptor again and only then
 * restores blocking mode. ReadFile then fills a buffer up to a caller's limit. Writes go through
 * WriteTemporaryBeside, which creates a uniquely named sibling with CreateNewFile, writes it and
 * flushes it. WriteFile then renames that sibling over the target, while WriteNewFile moves it
 * only where nothing exists. Both then flush the folder so the rename lasts.
 */
#include "engine/platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace nk::os {

namespace {

ReadError ErrorOf(int err) {
    // ENOENT and ENOTDIR both mean an element of the path is absent or is not a folder, so both
    // count as missing. Any other errno, such as EACCES, is a read failure.
    return err == ENOENT || err == ENOTDIR ? ReadError::kMissing : ReadError::kCannotRead;
}

bool WriteAll(int fd, std::span<const uint8_t> data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        // A write interrupted by a signal is retried. A write of zero bytes counts as failure, so
        // the loop cannot spin forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool CanReadFile(const char* name) {
    if (!name) return false;
    int fd = OpenRegularFile(ResolvePath(name));
    if (fd < 0) return false;
    close(fd);
    return true;
}

int OpenRegularFile(const std::string& path, ReadError* error) {
    ReadError dummy;
    // Callers may pass null, so the reference falls back on a local and every branch below can
    // assign to it unconditionally.
    ReadError& e = error ? *error : dummy;
    struct stat st {};
    // Looked at before opening: opening a device or a FIFO can block or act.
    if (stat(path.c_str(), &st) != 0) return e = ErrorOf(errno), -1;
    if (!S_ISREG(st.st_mode)) return e = ReadError::kNotFile, -1;
    // Non-blocking, in case the name was swapped for a FIFO since; checked again below.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return e = ErrorOf(errno), -1;
    // The descriptor is checked, not the name, so a file swapped in between stat and open is still
    // refused.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return e = ReadError::kNotFile, -1;
    }
    // Blocking mode returns only once the descriptor is known to be a regular file.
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
    // A failed fstat or a negative size is a read failure, and a size above the limit is refused
    // before anything is allocated.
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
        // A full buffer grows by up to 64 KiB but never past limit + 1. The spare byte detects
        // growth past the limit: with limit 100 and 100 bytes read, the buffer becomes 101, and
        // one more byte makes have 101 > 100, which gives kTooLarge.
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
        // End of file (0) or an error ends the loop; for an error the reason is already set.
        if (n <= 0) break;
        have += size_t(n);
    }
    close(fd);
    if (error != ReadError::kNone) {
        out.clear();
        return false;
    }
    // Drops the spare growth room that read did not fill.
    out.resize(have);
    return true;
}

namespace {

// A new file beside path under a name of its own, created exclusively and never through a
// link, so nothing planted at a guessable name receives the bytes. Its descriptor, or -1.
int CreateTemporaryBeside(const std::string& path, unsigned mode, std::string& temp) {
    // Shared by every call. The atomic increment gives each attempt a distinct suffix within the
    // process, and the pid keeps processes apart.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + ".nk-new-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        int fd = CreateNewFile(temp, mode);
        // Only a name collision is retried; any other failure returns -1 with errno left by open.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The bytes written to a temporary file beside path and flushed; its name, or empty.
std::string WriteTemporaryBeside(const std::string& path, std::span<const uint8_t> data,
                                 unsigned mode) {
    std::string temp;
    int fd = CreateTemporaryBeside(path, mode, temp);
    if (fd < 0) return {};
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    // close is checked too, since it can report a failed write, and it runs whether or not the
    // write succeeded.
    ok = close(fd) == 0 && ok;
    if (ok) return temp;
    unlink(temp.c_str());
    return {};
}

// Makes a rename in path's folder durable.
void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // The folder is everything before the last slash: "a/b" gives "a", "/x" gives "/", and a bare
    // name gives ".".
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

}  // namespace

bool WriteFile(const std::string& path, std::span<const uint8_t> data, unsigned mode) {
    if (path.empty()) return false;
    const std::string temp = WriteTemporaryBeside(path, data, mode);
    if (temp.empty()) return false;
    // rename replaces the target in one step, so readers see the old file or the new one, never a
    // mix.
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

NewFile WriteNewFile(const std::string& path, std::span<const uint8_t> data, unsigned mode) {
    if (path.empty()) return NewFile::kFailed;
    struct stat st {};
    // lstat makes a dangling link count as existing. This early exit only skips the write;
    // RenameWithoutReplacing still makes the final check.
    if (lstat(path.c_str(), &st) == 0) return NewFile::kExists;
    const std::string temp = WriteTemporaryBeside(path, data, mode);
    if (temp.empty()) return NewFile::kFailed;
    if (RenameWithoutReplacing(temp, path)) {
        SyncFolderOf(path);
        return NewFile::kWritten;
    }
    // errno is read before unlink, which may change it.
    const bool taken = errno == EEXIST;
    unlink(temp.c_str());
    return taken ? NewFile::kExists : NewFile::kFailed;
}

int CreateNewFile(const std::string& path, unsigned mode) {
    if (path.empty()) return -1;
    // O_EXCL with O_NOFOLLOW fails on any existing entry, including a symbolic link.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int OpenExistingFile(const std::string& path, Access access) {
    if (path.empty()) return -1;
    int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
    // O_NONBLOCK keeps a FIFO from blocking the open; without O_CREAT or O_TRUNC, nothing is
    // created or cut.
    int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace nk::os
