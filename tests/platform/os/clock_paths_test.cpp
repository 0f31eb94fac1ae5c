/*
 * Checks three platform services: a test clock that can be stepped and advanced in place of the
 * real millisecond counter, path resolution that turns backslash and wrong-case names into the
 * spelling on disk, and named shared memory blocks that two openings share.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/platform/os/os.h"

namespace nk::os {
namespace {

TEST(Clock, TestClockStepsAndSleepAdvancesIt) {
    // With a step of 0 each read returns the set value, and Sleep advances the test clock rather
    // than waiting, so 0xFFFFFFF0 plus 0x20 is 0x100000010, which keeps 0x10 in 32 bits.
    SetTestClock(true, 0xFFFFFFF0u, 0);
    EXPECT_EQ(Milliseconds(), 0xFFFFFFF0u);
    Sleep(0x20);  // wraps at 2^32
    EXPECT_EQ(Milliseconds(), 0x10u);
    // Each read returns the current value and then adds the step, so reads give 100 and 102 and
    // leave 104; advancing by 10 makes the next read 114.
    SetTestClock(true, 100, 2);
    EXPECT_EQ(Milliseconds(), 100u);
    EXPECT_EQ(Milliseconds(), 102u);
    AdvanceTestClock(10);
    EXPECT_EQ(Milliseconds(), 114u);
    SetTestClock(false);
    uint32_t a = Milliseconds();
    Sleep(5);
    // Unsigned subtraction keeps the elapsed time right even if the real counter wraps between the
    // two reads.
    EXPECT_GE(Milliseconds() - a, 5u);
}

TEST(Paths, BackslashesAndCaseInsensitiveElements) {
    namespace fs = std::filesystem;
    // A folder name built from the process id keeps separate runs of the test apart.
    fs::path root = fs::temp_directory_path() / ("nerik_paths_" + std::to_string(getpid()));
    fs::create_directories(root / "Media" / "Sounds");
    std::ofstream(root / "Media" / "Sounds" / "Laser.WAV") << "x";
    std::string base = root.string();
    EXPECT_EQ(ResolvePath((base + "\\media\\SOUNDS\\laser.wav").c_str()),
              base + "/Media/Sounds/Laser.WAV");
    EXPECT_EQ(ResolvePath((base + "/Media/Sounds/Laser.WAV").c_str()),
              base + "/Media/Sounds/Laser.WAV");
    EXPECT_EQ(ResolvePath((base + "\\media\\missing.wav").c_str()), base + "/Media/missing.wav");
    EXPECT_TRUE(CanReadFile((base + "\\MEDIA\\sounds\\laser.wav").c_str()));
    EXPECT_FALSE(CanReadFile((base + "/Media").c_str()));  // a folder is not a file
    EXPECT_FALSE(CanReadFile(nullptr));
    fs::remove_all(root);
}

TEST(SharedMemory, TwoOpeningsSeeTheSameBytes) {
    std::string name = "nerik_test_" + std::to_string(getpid());
    auto a = SharedMemory::Open(name.c_str(), 64, true);
    ASSERT_NE(a, nullptr);
    std::memcpy(a->Data(), "hello", 6);
    auto b = SharedMemory::Open(name.c_str(), 64, false);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(static_cast<const char*>(b->Data()), "hello");
    // A slash in the name or a size of zero makes Open return null.
    EXPECT_EQ(SharedMemory::Open("bad/name", 64, true), nullptr);
    EXPECT_EQ(SharedMemory::Open(name.c_str(), 0, true), nullptr);
    b.reset();
    a.reset();
    EXPECT_EQ(SharedMemory::Open(name.c_str(), 64, false), nullptr);  // gone with its creator
}

}  // namespace
}  // namespace nk::os
