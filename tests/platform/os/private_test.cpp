// Private folders and files in shared places: what another user could plant is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/os/private.h"

namespace nk::os {
namespace {

namespace fs = std::filesystem;

class PrivateFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("private_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::perms Mode(const fs::path& p) {
        return fs::symlink_status(p).permissions() & fs::perms::all;
    }
    fs::path root;
};

TEST_F(PrivateFolders, MadeClosedAndRefusedWhenPlanted) {
    EXPECT_TRUE(MakePrivateFolder((root / "made").string()));
    EXPECT_EQ(Mode(root / "made"), fs::perms::owner_all);
    EXPECT_TRUE(MakePrivateFolder((root / "made").string()));  // there already

    fs::create_directory(root / "open");
    fs::permissions(root / "open", fs::perms::all);
    EXPECT_TRUE(MakePrivateFolder((root / "open").string()));
    EXPECT_EQ(Mode(root / "open"), fs::perms::owner_all);

    fs::create_directory(root / "target");
    fs::create_directory_symlink(root / "target", root / "link");
    EXPECT_FALSE(MakePrivateFolder((root / "link").string()));
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(MakePrivateFolder((root / "file").string()));
    EXPECT_FALSE(MakePrivateFolder((root / "missing" / "deeper").string()));
    EXPECT_FALSE(MakePrivateFolder(""));
    if (geteuid() == 0) {
        fs::create_directory(root / "theirs");
        ASSERT_EQ(chown((root / "theirs").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(MakePrivateFolder((root / "theirs").string()));
    }
}

TEST_F(PrivateFolders, FilesAreReadWithoutFollowingLinks) {
    std::ofstream(root / "file") << "bytes";
    std::vector<uint8_t> out;
    EXPECT_TRUE(ReadPrivateFile((root / "file").string(), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "bytes");
    EXPECT_FALSE(ReadPrivateFile((root / "file").string(), out, 4));
    fs::create_symlink(root / "file", root / "link");
    EXPECT_FALSE(ReadPrivateFile((root / "link").string(), out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadPrivateFile((root / "fifo").string(), out));  // and does not block
    EXPECT_FALSE(ReadPrivateFile(root.string(), out));
    EXPECT_FALSE(ReadPrivateFile((root / "missing").string(), out));
}

TEST_F(PrivateFolders, SameFileAndTheCurrentFolder) {
    std::ofstream(root / "a") << "a";
    std::ofstream(root / "b") << "a";
    fs::create_hard_link(root / "a", root / "hard");
    fs::create_symlink(root / "a", root / "soft");
    EXPECT_TRUE(SameFile((root / "a").string(), (root / "a").string()));
    EXPECT_TRUE(SameFile((root / "a").string(), (root / "hard").string()));
    EXPECT_TRUE(SameFile((root / "soft").string(), (root / "a").string()));
    EXPECT_TRUE(SameFile((root / "a").string(), (root / "." / "a").string()));
    EXPECT_FALSE(SameFile((root / "a").string(), (root / "b").string()));
    EXPECT_FALSE(SameFile((root / "a").string(), (root / "missing").string()));
    EXPECT_EQ(CurrentFolder(), fs::current_path().string());
}

}  // namespace
}  // namespace nk::os
