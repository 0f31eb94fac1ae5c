// Runtime tests run against a freshly wired core with an error cell and a text service.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/host.h"
#include "engine/runtime/block.h"
#include "tests/support/module_fixture.h"

namespace nk::test {

class RuntimeTest : public testing::ModuleTest {
  protected:
    RuntimeTest() : ModuleTest(kNoModule) {}

    static runtime::ArrayHeader& Header(ArrayBlock block) { return *runtime::HeaderOf(block); }
    static int& Int(ArrayBlock block, int index) { return *static_cast<int*>(block[index]); }
    static char*& Text(ArrayBlock block, int index) { return *static_cast<char**>(block[index]); }

    // A list of ints holding values, current index 0.
    static ArrayBlock IntList(std::initializer_list<int> values) {
        ArrayBlock block = DimArray(nullptr, 41, int(values.size()) - 1);
        int i = 0;
        for (int v : values) Int(block, i++) = v;
        return block;
    }
    static std::vector<int> Values(ArrayBlock block) {
        std::vector<int> out;
        for (int i = 0; i <= ArrayCount(block); ++i) out.push_back(Int(block, i));
        return out;
    }

    // A fresh path in the test's own temporary folder.
    std::string TempFile(const char* name) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("nerik_runtime_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
};

}  // namespace nk::test
