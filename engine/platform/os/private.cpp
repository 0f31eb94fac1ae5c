/*
 * Checks on paths in folders other users can also write to. The folder is made and then judged
 * through a descriptor opened without following links, and a file is read only after fstat on its
 * open descriptor shows a regular file within the size limit.
 */
#include "engine/platform/os/private.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace nk::os {

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    // getcwd fails when the path does not fit PATH_MAX, and "" is returned then.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty()) return false;
    // An existing entry is accepted here; the checks below decide whether it is usable.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Judged by what was opened, without following a link: a name swapped between a check
    // and its use cannot slip in.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    // Group or other permission bits are cleared only on a folder already proven to be ours.
    if (ok && (st.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool ReadPrivateFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG check then refuses.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= limit;
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t have = 0;
        while (ok && have < out.size()) {
            const ssize_t n = read(fd, out.data() + have, out.size() - have);
            // An interrupted read is retried rather than treated as the end of the file.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // shorter than it said: what is there
            have += size_t(n);
        }
        out.resize(have);
    }
    close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace nk::os
