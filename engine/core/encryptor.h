// The media scrambler: moves every step-th byte of a file by an amount taken
// from the key, so that media files are not readable as they lie on disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nk {

class Encryptor {
  public:
    // Number of bytes treated per file (at most); files shorter are left alone.
    static constexpr size_t kBlockCount = 256;

    explicit Encryptor(uint32_t key) : amount_(static_cast<uint8_t>(key % 32 + 1)) {}

    // Mode 1 scrambles, mode 0 unscrambles (each undoes the other).
    void Run(std::vector<uint8_t>& bytes, int mode) const;
    // The same on a file, replaced in one step; false when it cannot be read or written.
    bool RunOnFile(const char* path, int mode) const;

  private:
    uint8_t amount_;
};

}  // namespace nk
