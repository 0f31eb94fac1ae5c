// The file module started on a fresh record for each test, working in a folder of its own
// (made current for the test and removed after it); what the module prints is kept.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nerik.h"
#include "tests/support/module_fixture.h"

namespace nk::test {

namespace fs = std::filesystem;

class FileTest : public testing::ModuleTest {
  protected:
    FileTest() : ModuleTest(kModuleFile) {}

    void Prepare() override {
        core->PrintText = [](const char* text) { printed.push_back(text); };
        printed.clear();
        home = fs::current_path();
        root = fs::temp_directory_path() /
               ("nerik_file_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
    }
    void TearDown() override {
        ModuleTest::TearDown();
        fs::current_path(home);
        fs::remove_all(root);
    }
    // A text result as a string, handed back to the text service.
    std::string Text(char* text) {
        std::string s = text ? text : "<null>";
        Free(text);
        return s;
    }
    static void Put(const fs::path& path, const std::string& bytes) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path home, root;
    static inline std::vector<std::string> printed;
};

}  // namespace nk::test
