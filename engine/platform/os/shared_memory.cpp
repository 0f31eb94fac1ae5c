/*
 * Maps Windows-style names for shared memory onto POSIX shared memory objects named "/name". Open
 * tries an existing object first and creates one only when none exists and create is set; it then
 * grows the object to the size asked and maps it. The destructor unmaps and closes, and removes
 * the name only in the process that created it.
 */
#include "engine/platform/os/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/platform/os/names.h"

namespace nk::os {

namespace {

// The name without its namespace prefix; "" when what is left is not a plain name.
std::string_view PlainName(std::string_view name) {
    // A prefix is dropped only when something follows it. "Local\" alone keeps its '\' and is then
    // refused.
    for (std::string_view prefix : {"Local\\", "Global\\"})
        if (name.size() > prefix.size() &&
            EqualsIgnoringCase(name.substr(0, prefix.size()), prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    // The 200-byte cap keeps "/" plus the name inside the 256-byte name_ field.
    if (name.find_first_of("/\\") != std::string_view::npos || name.size() > 200) return {};
    return name;
}

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::Open(const char* name, size_t size, bool create) {
    const std::string_view plain = PlainName(name ? name : "");
    if (plain.empty() || size == 0) return nullptr;
    std::unique_ptr<SharedMemory> block(new SharedMemory);
    std::snprintf(block->name_, sizeof block->name_, "/%.*s", int(plain.size()), plain.data());
    int fd = shm_open(block->name_, O_RDWR, 0600);
    if (fd < 0 && create && errno == ENOENT) {
        // O_EXCL means created_ is set only in the process that really made the object, so only
        // that process unlinks it.
        fd = shm_open(block->name_, O_RDWR | O_CREAT | O_EXCL, 0600);
        block->created_ = fd >= 0;
    }
    if (fd < 0) return nullptr;
    // From here on, a failed return closes the descriptor through the destructor, and unlinks the
    // name when this call created it.
    block->fd_ = fd;
    struct stat st {};
    if (fstat(fd, &st) != 0) return nullptr;
    // An object is only grown, never shrunk. A larger existing object is kept, and only size bytes
    // of it are mapped.
    if (static_cast<size_t>(st.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0)
        return nullptr;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) return nullptr;
    block->data_ = data;
    block->size_ = size;
    return block;
}

SharedMemory::~SharedMemory() {
    if (data_) munmap(data_, size_);
    if (fd_ >= 0) close(fd_);
    // The block lives as long as its creator holds it, like a section of the page file.
    if (created_) shm_unlink(name_);
}

}  // namespace nk::os
