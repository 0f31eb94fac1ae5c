#include "engine/core/encryptor.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/os/paths.h"

namespace nk {

void CEncryptor::Run(std::vector<uint8_t>& bytes, int mode) const {
    size_t step = bytes.size() / kBlockCount;
    if (step == 0) return;
    for (size_t i = 0; i < bytes.size(); i += step)
        bytes[i] = static_cast<uint8_t>(mode == 1 ? bytes[i] + amount_ : bytes[i] - amount_);
}

bool CEncryptor::RunOnFile(const char* name, int mode) const {
    if (!name) return false;
    std::string path = os::ResolvePath(name);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
    }
    Run(bytes, mode);
    // Written beside the file first, so a failed write loses nothing.
    std::string temp = path + ".nkswap";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace nk
