// Names that are not regular files, for the loaders' refusal tests: a folder named like
// a picture, a FIFO that no one writes to (opening it for reading would wait forever)
// and a device that never ends.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline const std::vector<std::string>& NotFiles() {
    static const std::string base =
        ::testing::TempDir() + "nerik_not_files_" + std::to_string(getpid());
    static const std::vector<std::string> names = [] {
        std::filesystem::create_directories(base + "/shots.png");
        mkfifo((base + "/pipe.wav").c_str(), 0600);
        std::atexit([] { std::filesystem::remove_all(base); });
        return std::vector<std::string>{base + "/shots.png", base + "/pipe.wav", "/dev/zero"};
    }();
    return names;
}
