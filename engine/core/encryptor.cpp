/*
 * Scrambles or unscrambles media by shifting evenly spaced bytes by a key-derived amount from 1 to
 * 32. RunOnFile resolves the name, reads the whole file into memory, runs Run on it and writes it
 * back.
 */
#include "engine/core/encryptor.h"

#include <string>
#include <vector>

#include "engine/platform/os/files.h"

namespace nk {

void Encryptor::Run(std::vector<uint8_t>& bytes, int mode) const {
    // For 1000 bytes the step is 3, so bytes 0, 3, ..., 999 change. Under 256 bytes the step is 0
    // and nothing changes.
    size_t step = bytes.size() / kBlockCount;
    if (step == 0) return;
    for (size_t i = 0; i < bytes.size(); i += step)
        bytes[i] = static_cast<uint8_t>(mode == 1 ? bytes[i] + amount_ : bytes[i] - amount_);
}

bool Encryptor::RunOnFile(const char* name, int mode) const {
    if (!name) return false;
    std::string path = os::ResolvePath(name);
    std::vector<uint8_t> bytes;
    if (!os::ReadFile(path, bytes)) return false;
    Run(bytes, mode);
    return os::WriteFile(path, bytes);
}

}  // namespace nk
