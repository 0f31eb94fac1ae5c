/*
 * Copies a file's bytes, permission bits and access and modification times into a newly created
 * file, and moves a file without overwriting an existing name. RenameWithoutReplacing first tries
 * a no-replace rename. Where the flag is unsupported it falls back to a hard link plus unlink, and
 * across file systems to CopyFile plus unlink. If the source cannot then be removed, each fallback
 * removes the new name, so only one copy remains.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/os/files.h"

namespace nk::os {

namespace {

// Copies the rest of in to out: in the kernel when it can, else through a buffer.
bool CopyBytes(int in, int out) {
    for (;;) {
        // Null offsets use and advance the descriptors' own positions, so the buffered loop below
        // resumes wherever the kernel copy stopped.
        ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // These errors mean the kernel cannot copy between these two files; the buffered loop
        // takes over.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
        return false;
    }
    static thread_local char buffer[1 << 17];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

bool CopyFile(const std::string& from, const std::string& to) {
    int in = OpenRegularFile(from);
    if (in < 0) return false;
    struct stat st {};
    int out = fstat(in, &st) == 0 ? CreateNewFile(to, 0600) : -1;
    if (out < 0) {
        close(in);
        return false;
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    bool ok =
        CopyBytes(in, out) && fchmod(out, st.st_mode & 0777) == 0 && futimens(out, times) == 0;
    // close always runs, even when ok is already false, and a failed close fails the copy.
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) unlink(to.c_str());
    return ok;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL) {
        // A file system without the flag: a hard link refuses an existing name as well.
        if (link(from.c_str(), to.c_str()) != 0) return false;
        if (unlink(from.c_str()) == 0) return true;
        unlink(to.c_str());
        return false;
    }
    if (errno != EXDEV) return false;
    if (!CopyFile(from, to)) return false;
    if (unlink(from.c_str()) == 0) return true;
    unlink(to.c_str());
    return false;
}

}  // namespace nk::os
