/*
 * Tests the folder-block and file-block commands. A folder block is a 32-bit entry count, then for
 * each file a name length, the name with a closing zero byte and backslashes between folders, then
 * a content length and the content. Each test writes blocks through a channel and compares them
 * with bytes built by `Int32` and `Entry`. It then reads blocks back into other folders.
 * Hand-built blocks check two rules: names that reach outside the target are skipped, and damaged
 * blocks set the end flag.
 */
#include <unistd.h>

#include <cstring>

#include "tests/file/fixture.h"

namespace nk::test {
namespace {

using BlocksTest = FileTest;

// Takes the four bytes of v as they sit in memory, so the expected blocks use this machine's byte
// order, the same order the module's output must match.
std::string Int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Entry(const std::string& name, const std::string& content) {
    // The name length counts the closing zero byte. For example, Entry("a.txt", "alpha") gives 6,
    // then "a.txt\0", then 5, then "alpha", which is 19 bytes.
    return Int32(int32_t(name.size() + 1)) + name + '\0' + Int32(int32_t(content.size())) + content;
}

TEST_F(BlocksTest, FolderBlockRecordsFilesWithTheirPathsAndReadsBackElsewhere) {
    Put("src/a.txt", "alpha");
    Put("src/sub/b.bin", std::string("\0\1\2", 3));
    fs::create_directory("src/empty");
    fs::create_directory("src/EMPTY_TOO");
    OpenToWrite(1, "block.bin");
    // "SRC" finds the folder src without regard to case. The expected bytes show that a.txt is
    // recorded before sub\b.bin and that both empty folders are left out, so the count is 2.
    WriteDirBlock(1, "SRC");
    CloseFile(1);
    EXPECT_EQ(Get("block.bin"),
              Int32(2) + Entry("a.txt", "alpha") + Entry("sub\\b.bin", std::string("\0\1\2", 3)));

    OpenToRead(1, "block.bin");
    // The target is named with a backslash and does not exist yet, so reading makes dest/inner and
    // sub below it.
    ReadDirBlock(1, "dest\\inner");
    EXPECT_EQ(FileEnd(1), 0);
    CloseFile(1);
    EXPECT_EQ(Get("dest/inner/a.txt"), "alpha");
    EXPECT_EQ(Get("dest/inner/sub/b.bin"), std::string("\0\1\2", 3));
    EXPECT_FALSE(fs::exists("dest/inner/empty"));  // folders are not carried by themselves

    fs::create_directory("nothing");
    OpenToWrite(2, "empty.bin");
    WriteDirBlock(2, "nothing");
    CloseFile(2);
    // An empty folder gives only a count of zero and no entries.
    EXPECT_EQ(Get("empty.bin"), Int32(0));
}

TEST_F(BlocksTest, NamesReachingOutsideTheTargetAreSkippedWithTheirBytes) {
    const std::string outside = (root / "outside.txt").string();
    fs::create_directories("target/linked_away");
    fs::create_directory("elsewhere");
    fs::remove("target/linked_away");
    // linked_away becomes a link to a folder beside target, so a file written through it would
    // land outside target.
    fs::create_directory_symlink(root / "elsewhere", "target/linked_away");
    // The first five entries each reach out: by a parent step, an absolute path, a drive letter, a
    // climb through sub, and a folder link. ".\\good\\\\one" has a dot step and a doubled
    // backslash but still stays inside target.
    const std::string block = Int32(7) + Entry("..\\evil", "e") + Entry(outside, "x") +
                              Entry("C:\\evil", "c") + Entry("sub\\..\\..\\evil", "s") +
                              Entry("linked_away\\evil", "l") + Entry(".\\good\\\\one", "g") +
                              Entry("last", "z");
    Put("evil.bin", block);
    OpenToRead(1, "evil.bin");
    ReadDirBlock(1, "target");
    // The content of each skipped entry is still consumed, so the stream stays aligned, "last" is
    // read correctly and the block ends exactly at the end of the file.
    EXPECT_EQ(FileEnd(1), 0);
    CloseFile(1);
    EXPECT_FALSE(fs::exists("evil"));
    EXPECT_FALSE(fs::exists(outside));
    // The link's target folder receives nothing.
    EXPECT_TRUE(fs::is_empty("elsewhere"));
    EXPECT_EQ(Get("target/good/one"), "g");
    EXPECT_EQ(Get("target/last"), "z");
}

TEST_F(BlocksTest, DamagedBlocksStopWithTheEndFlagSet) {
    // Each case holds a damaged block and the names expected in out afterwards; entries read
    // before the damage are kept.
    struct Case {
        const char* name;
        std::string block;
        std::vector<std::string> made;
    } cases[] = {
        {"size past the end",
         Int32(2) + Entry("a", "1") + Int32(2) + "b" + '\0' + Int32(1000000),
         {"a"}},
        {"negative size", Int32(1) + Int32(2) + "b" + '\0' + Int32(-5) + "xxxxx", {}},
        {"name past the end", Int32(1) + Int32(0x7FFFFFFF) + "abc", {}},
        {"count without entries", Int32(1000) + Entry("a", "1"), {"a"}},
        {"cut in a length", Int32(1) + std::string("\x02\x00", 2), {}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) {
        // Clears out between cases so each listing sees only this case's files.
        fs::remove_all("out");
        Put("damaged.bin", c.block);
        OpenToRead(1, "damaged.bin");
        // The listing below needs out to exist even for an empty input, so reading must make the
        // target folder before it meets any damage.
        ReadDirBlock(1, "out");
        EXPECT_EQ(FileEnd(1), 1) << c.name;
        CloseFile(1);
        std::vector<std::string> made;
        for (const auto& e : fs::directory_iterator("out")) made.push_back(e.path().filename());
        EXPECT_EQ(made, c.made) << c.name;
    }
    // A length of 0 or less is an entry without a name or a block.
    Put("zero.bin", Int32(3) + Int32(0) + Int32(-1) + Entry("kept", "k"));
    OpenToRead(1, "zero.bin");
    ReadDirBlock(1, "zero");
    EXPECT_EQ(FileEnd(1), 0);
    EXPECT_EQ(Get("zero/kept"), "k");
}

TEST_F(BlocksTest, FileBlocksMakeEveryFolderOfTheirPath) {
    Put("one.bin", "content");
    OpenToWrite(1, "file.blk");
    // A file block is a 32-bit size followed by the bytes, here 7 and "content".
    WriteFileBlock(1, "ONE.BIN");
    WriteFileBlock(1, "missing");  // nothing written
    CloseFile(1);
    EXPECT_EQ(Get("file.blk"), Int32(7) + "content");
    const char* deep = "a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\deep.bin";  // more than 7 folders
    OpenToRead(1, "file.blk");
    // The size prefix of 7 is read and the data is written under ten new folders, one per
    // backslash step.
    ReadFileBlock(1, deep);
    CloseFile(1);
    EXPECT_EQ(Get("a/b/c/d/e/f/g/h/i/j/deep.bin"), "content");
}

TEST_F(BlocksTest, FolderWalksLeaveOutLinkedFoldersAndHugeFiles) {
    Put("src/real.txt", "r");
    Put("outside/secret.txt", "s");
    // A folder link is left out of the walk, while the file link on the next line is recorded as a
    // plain file holding its target's bytes.
    fs::create_directory_symlink(root / "outside", "src/linked");
    fs::create_symlink(root / "src" / "real.txt", "src/real_link.txt");
    { std::ofstream huge("src/huge.bin"); }
    // 2^31 bytes is one more than the largest 32-bit signed size, so the file cannot be recorded
    // and is left out.
    fs::resize_file("src/huge.bin", uint64_t(1) << 31);  // sparse: nothing is written
    OpenToWrite(1, "walk.bin");
    WriteDirBlock(1, "src");
    CloseFile(1);
    EXPECT_EQ(Get("walk.bin"), Int32(2) + Entry("real.txt", "r") + Entry("real_link.txt", "r"));
}

TEST_F(BlocksTest, ZoneinfoTreeRoundTripsByteForByte) {
    const fs::path zones = "/usr/share/zoneinfo";
    if (!fs::is_directory(zones)) GTEST_SKIP() << "tzdata is not installed";
    // cp -a keeps links as links, so the walk meets both file links and folder links from a real
    // tree.
    ASSERT_EQ(std::system(("cp -a " + zones.string() + " " + (root / "zones").string()).c_str()),
              0);
    OpenToWrite(1, "zones.blk");
    WriteDirBlock(1, "zones");
    CloseFile(1);
    OpenToRead(1, "zones.blk");
    ReadDirBlock(1, "copy");
    EXPECT_EQ(FileEnd(1), 0);
    CloseFile(1);
    // Every regular file and file link came across as a file with the same bytes; the
    // folder links (posix/ and the like) were not walked.
    size_t files = 0;
    for (auto it = fs::recursive_directory_iterator("zones");
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = it->path().lexically_relative("zones");
        // Folder links must not have been walked, so nothing should appear under their names in
        // the copy.
        if (it->is_symlink() && fs::is_directory(it->path())) {
            EXPECT_FALSE(fs::exists("copy" / rel)) << rel;
            continue;
        }
        if (!it->is_regular_file()) continue;
        ++files;
        ASSERT_TRUE(fs::is_regular_file("copy" / rel)) << rel;
        EXPECT_FALSE(fs::is_symlink("copy" / rel)) << rel;
        EXPECT_EQ(Get("copy" / rel), Get(it->path())) << rel;
    }
    // Makes sure the tree was large enough for the round trip to mean something.
    EXPECT_GT(files, 500u);
    size_t copied = 0;
    for (auto it = fs::recursive_directory_iterator("copy");
         it != fs::recursive_directory_iterator(); ++it)
        copied += it->is_regular_file();
    // The copy holds no files beyond those counted in the source.
    EXPECT_EQ(copied, files);
}

}  // namespace
}  // namespace nk::test
