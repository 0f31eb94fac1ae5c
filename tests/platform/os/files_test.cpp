/*
 * Exercises the file layer on a per-process tree holding Media/Sounds/Laser.WAV with five bytes.
 * It covers case-insensitive path resolution, and reads that take only regular files up to a size
 * limit and report why they fail. It also covers writes that replace a file whole through a
 * temporary file of their own, and folder listing. The fixture rebuilds the tree before each test
 * and removes it after, so tests may change files and permissions freely.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/os/files.h"

namespace nk::os {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("nerik_files_" + std::to_string(getpid()));
        // Clearing first drops anything left by an earlier run that ended before its TearDown.
        fs::remove_all(root);
        fs::create_directories(root / "Media" / "Sounds");
        std::ofstream(root / "Media" / "Sounds" / "Laser.WAV") << "laser";
        base = root.string();
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    std::string base;
};

TEST_F(FilesTest, ResolvePathMatchesTheExistingPartAndKeepsTheRest) {
    struct Case {
        const char* name;
        const char* resolved;
    };
    // Each element is matched without case against what exists and takes its on-disk spelling; '.'
    // elements and a trailing slash are dropped, '..' is kept as written, and once an element is
    // missing it and everything after it stay as given.
    const Case cases[] = {
        {"/Media/Sounds/Laser.WAV", "/Media/Sounds/Laser.WAV"},  // as written
        {"\\media\\SOUNDS\\laser.wav", "/Media/Sounds/Laser.WAV"},
        {"/MEDIA/./sounds/LASER.wav", "/Media/Sounds/Laser.WAV"},
        {"/media/sounds/../SOUNDS/laser.wav", "/Media/Sounds/../Sounds/Laser.WAV"},
        // A new file in a folder whose name differs only in case goes into that folder.
        {"/media/sounds/New.wav", "/Media/Sounds/New.wav"},
        {"\\MEDIA\\New Folder\\Deeper\\x.txt", "/Media/New Folder/Deeper/x.txt"},
        {"/Missing/media/x.txt", "/Missing/media/x.txt"},
        {"/media/", "/Media"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath((base + c.name).c_str()), base + c.resolved) << c.name;
    EXPECT_EQ(ResolvePath(""), "");
    EXPECT_EQ(ResolvePath(nullptr), "");
    // Relative names stay relative.
    const fs::path here = fs::current_path();
    // Relative names are resolved from the current folder, so the test moves into the root and
    // moves back afterwards.
    fs::current_path(root);
    EXPECT_EQ(ResolvePath("media\\sounds\\laser.wav"), "Media/Sounds/Laser.WAV");
    EXPECT_EQ(ResolvePath("MEDIA/new.bmp"), "Media/new.bmp");
    EXPECT_EQ(ResolvePath("nothing/new.bmp"), "nothing/new.bmp");
    fs::current_path(here);
}

TEST_F(FilesTest, ReadFileTakesRegularFilesOnly) {
    const std::string fifo = base + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(root / "shots.png");
    struct Case {
        std::string path;
        ReadError error;
    };
    const Case cases[] = {
        {base + "/Media/Sounds/Laser.WAV", ReadError::kNone},
        {base + "/Media/Sounds/missing.wav", ReadError::kMissing},
        {base + "/Media/Sounds/Laser.WAV/below", ReadError::kMissing},
        {base + "/shots.png", ReadError::kNotFile},
        {fifo, ReadError::kNotFile},  // refused without waiting for a writer
        {"/dev/zero", ReadError::kNotFile},
        {"/dev/null", ReadError::kNotFile},
    };
    for (const Case& c : cases) {
        // The vector and the error start with values no outcome should leave, so each check proves
        // ReadFile overwrites both and empties the bytes on failure.
        std::vector<uint8_t> bytes{1};
        ReadError error = ReadError::kTooLarge;
        EXPECT_EQ(ReadFile(c.path, bytes, kMaxFileBytes, &error), c.error == ReadError::kNone);
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(bytes.size(), c.error == ReadError::kNone ? 5u : 0u) << c.path;
        // For every case here OpenRegularFile gives a non-negative descriptor just when ReadFile
        // succeeds.
        EXPECT_EQ(OpenRegularFile(c.path) >= 0, c.error == ReadError::kNone);
    }
    EXPECT_FALSE(CanReadFile(fifo.c_str()));
    // SHOTS.PNG resolves to the shots.png folder, which is refused like any non-file.
    EXPECT_FALSE(CanReadFile((base + "/SHOTS.PNG").c_str()));
    EXPECT_TRUE(CanReadFile((base + "\\MEDIA\\sounds\\laser.wav").c_str()));
}

TEST_F(FilesTest, ReadFileRefusesFilesOverTheLimitAndUnreadableOnes) {
    const std::string path = base + "/Media/Sounds/Laser.WAV";
    std::vector<uint8_t> bytes;
    ReadError error;
    // The limit is inclusive: the 5-byte file passes a limit of 5 and fails at 4, which also
    // empties the vector.
    EXPECT_TRUE(ReadFile(path, bytes, 5, &error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "laser");
    EXPECT_FALSE(ReadFile(path, bytes, 4, &error));
    EXPECT_EQ(error, ReadError::kTooLarge);
    EXPECT_TRUE(bytes.empty());
    if (geteuid() != 0) {  // the superuser reads every file
        // Mode 0 removes every permission, so the file exists but opening it fails with
        // kCannotRead rather than kMissing.
        chmod(path.c_str(), 0);
        EXPECT_FALSE(ReadFile(path, bytes, kMaxFileBytes, &error));
        EXPECT_EQ(error, ReadError::kCannotRead);
    }
}

TEST_F(FilesTest, WriteFileReplacesWholeOrNotAtAll) {
    const std::string path = base + "/Media/save.dat";
    const std::vector<uint8_t> first{1, 2, 3}, second{9, 8};
    std::vector<uint8_t> back;
    ASSERT_TRUE(WriteFile(path, first));
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, first);
    ASSERT_TRUE(WriteFile(path, second));
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, second);
    // A folder in the way, or no folder to write in: false, and nothing else changes.
    EXPECT_FALSE(WriteFile(base + "/Media/Sounds", first));
    EXPECT_TRUE(fs::is_directory(root / "Media" / "Sounds"));
    EXPECT_FALSE(WriteFile(base + "/Nowhere/save.dat", first));
    EXPECT_FALSE(WriteFile("", first));
    // Media afterwards holds only Sounds and save.dat, so neither the refused writes nor the two
    // replacements left a temporary file behind.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root / "Media")) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Sounds", "save.dat"}));
    // The third argument sets the new file's permissions: 0600 gives owner read and write only.
    ASSERT_TRUE(WriteFile(base + "/private.dat", first, 0600));
    EXPECT_EQ(fs::status(root / "private.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The bytes go to a temporary file of the writer's own: a link planted where a fixed
// temporary name would be is never followed, and what it points at stays as it was.
TEST_F(FilesTest, WriteFileFollowsNoPlantedLink) {
    const std::string path = base + "/Media/save.dat";
    const std::vector<uint8_t> victim{7, 7, 7}, data{1, 2, 3, 4};
    ASSERT_TRUE(WriteFile(base + "/victim.dat", victim));
    // The link sits at the target name with .nk-write appended and points at victim.dat.
    fs::create_symlink(root / "victim.dat", root / "Media" / "save.dat.nk-write");
    ASSERT_TRUE(WriteFile(path, data));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadFile(base + "/victim.dat", back));
    EXPECT_EQ(back, victim);
    ASSERT_TRUE(ReadFile(path, back));
    EXPECT_EQ(back, data);
}

TEST_F(FilesTest, ListFolderGivesNamesKindsAndSizes) {
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(base + "/Media", entries));
    // Only real entries are listed: Media holds just Sounds, with no '.' or '..'.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Sounds");
    EXPECT_TRUE(entries[0].folder);
    ASSERT_TRUE(ListFolder(base + "/Media/Sounds", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Laser.WAV");
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_FALSE(ListFolder(base + "/Media/Sounds/Laser.WAV", entries));
    EXPECT_FALSE(ListFolder(base + "/missing", entries));
    // A failed listing leaves the vector empty.
    EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace nk::os
