// Every program of the gallery, run headless for a fixed number of frames on the fixed-step
// clock (with its input script when it has one), must leave exactly its committed picture.
// NERIK_UPDATE_PICTURES=1 writes the pictures instead (make example-pictures).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 60;
constexpr const char* kStepMs = "20";

const fs::path kBinary = fs::path(NERIK_BINARY_DIR) / "examples";
const fs::path kSource = fs::path(NERIK_SOURCE_DIR) / "examples";

std::vector<std::string> Examples() {
    std::vector<std::string> names;
    std::ifstream list(kBinary / "list.txt");
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// Runs the program in the media folder with the run-control variables; its exit status.
int RunExample(const fs::path& program, const fs::path& capture, const fs::path& input) {
    pid_t child = fork();
    if (child == 0) {
        if (chdir((kSource / "media").c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("NERIK_FRAMES", std::to_string(kFrames).c_str(), 1);
        setenv("NERIK_FIXED_STEP", kStepMs, 1);
        setenv("NERIK_CAPTURE", capture.c_str(), 1);
        if (fs::exists(input))
            setenv("NERIK_INPUT", input.c_str(), 1);
        else
            unsetenv("NERIK_INPUT");
        alarm(60);  // a program that never ends fails instead of hanging the suite
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Rectangles (left top right bottom, right and bottom exclusive) left out of the comparison:
// what a program shows of the machine it runs on.
struct Area {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
std::vector<Area> Mask(const fs::path& file) {
    std::vector<Area> areas;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        Area a{};
        if (line.empty() || line[0] == '#') continue;
        if (std::sscanf(line.c_str(), "%d %d %d %d", &a.left, &a.top, &a.right, &a.bottom) == 4)
            areas.push_back(a);
        else
            ADD_FAILURE() << file << ": cannot read \"" << line << "\"";
    }
    return areas;
}

bool Load(const fs::path& file, nk::picture::Bitmap& out) {
    std::vector<uint8_t> data;
    return nk::os::ReadFile(file.string(), data) && nk::picture::Decode(data, out);
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, LeavesItsPicture) {
    const std::string& name = GetParam();
    const fs::path program = kBinary / name;
    const fs::path capture = kBinary / (name + ".last.png");
    const fs::path picture = kSource / (name + ".png");
    fs::remove(capture);
    ASSERT_EQ(RunExample(program, capture, kSource / (name + ".input")), 0) << name;
    nk::picture::Bitmap got, want;
    ASSERT_TRUE(Load(capture, got)) << name << " left no picture";
    if (std::getenv("NERIK_UPDATE_PICTURES")) {
        fs::copy_file(capture, picture, fs::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(Load(picture, want)) << picture << " is missing (make example-pictures)";
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    const std::vector<Area> mask = Mask(kSource / (name + ".mask"));
    size_t differ = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            bool masked = false;
            for (const Area& a : mask) masked |= a.Holds(x, y);
            differ += !masked && got.at(x, y) != want.at(x, y);
        }
    EXPECT_EQ(differ, 0u) << name << ": the last frame is in " << capture
                          << "; if the change is intended, make example-pictures";
}

INSTANTIATE_TEST_SUITE_P(Gallery, Example, ::testing::ValuesIn(Examples()), [](const auto& info) {
    std::string id = info.param;
    for (char& c : id)
        if (c == '/') c = '_';
    return id;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Example);

}  // namespace
