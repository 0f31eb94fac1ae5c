// Named shared memory between programs.
#pragma once
#include <cstddef>
#include <memory>

namespace nk::os {

class SharedMemory {
  public:
    // Opens (create = false) or creates (create = true, or opens when it exists)
    // a named block of size bytes, mapped for reading and writing. Names are
    // plain words; a leading "Local\" or "Global\" (any case) is dropped, and
    // a name holding any other '\' or '/' is refused. Other programs of this
    // user see the same block. Null on failure (bad name, size 0, refused by the
    // system).
    static std::unique_ptr<SharedMemory> Open(const char* name, size_t size, bool create);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    void* Data() const { return data_; }
    size_t Size() const { return size_; }

  private:
    SharedMemory() = default;
    void* data_ = nullptr;
    size_t size_ = 0;
    int fd_ = -1;
    bool created_ = false;
    char name_[256] = {};
};

}  // namespace nk::os
