// Files for the X layer tests: the fixtures tests/data/xfile/make_x.py writes and the X
// files of assimp's test models (scripts/install-deps).
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nk::testing {

inline std::string XFixture(const std::string& name) {
    return std::string(NERIK_TEST_DATA) + "/xfile/" + name;
}
inline std::string AssimpX(const std::string& name) { return "/usr/share/assimp/models/X/" + name; }
inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
inline std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace nk::testing
