#include <sys/stat.h>

#include "tests/file/fixture.h"

namespace nk::test {
namespace {

using HousekeepingTest = FileTest;

TEST_F(HousekeepingTest, ExistenceAndSize) {
    Put("data/file.txt", "12345");
    fs::create_directory("folder");
    struct Case {
        const char* name;
        int exists, size, path;
    } cases[] = {
        {"data/file.txt", 1, 5, 1}, {"DATA\\FILE.TXT", 1, 5, 1},
        {"folder", 0, 0, 1},  // a folder is no file, but a path
        {"missing", 0, 0, 0},       {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExist(c.name), c.exists) << c.name;
        EXPECT_EQ(FileSize(c.name), c.size) << c.name;
        EXPECT_EQ(PathExist(c.name), c.path) << c.name;
    }
    EXPECT_EQ(FileExist(nullptr), 0);
    EXPECT_EQ(PathExist("C:\\"), 1);
    EXPECT_EQ(PathExist("D:\\"), 0);
}

TEST_F(HousekeepingTest, MakeCopyRenameAndDeleteFiles) {
    fs::create_directory("data");
    MakeFile("DATA\\new.txt");  // beside a folder whose name differs in case
    EXPECT_TRUE(fs::exists("data/new.txt"));
    Put("data/new.txt", "old");
    MakeFile("data/new.txt");  // replaces
    EXPECT_EQ(Get("data/new.txt"), "");

    Put("a.txt", "a");
    Put("b.txt", "b");
    CopyFile("a.txt", "b.txt");
    EXPECT_EQ(Get("b.txt"), "b");  // never over an existing file
    CopyFile("A.TXT", "data\\c.txt");
    EXPECT_EQ(Get("data/c.txt"), "a");
    CopyFile("missing", "d.txt");
    EXPECT_FALSE(fs::exists("d.txt"));

    RenameFile("a.txt", "b.txt");
    EXPECT_EQ(Get("a.txt"), "a");
    EXPECT_EQ(Get("b.txt"), "b");
    RenameFile("a.txt", "data\\moved.txt");
    EXPECT_FALSE(fs::exists("a.txt"));
    EXPECT_EQ(Get("data/moved.txt"), "a");
    MoveFile("b.txt", "data\\b.txt");
    EXPECT_EQ(Get("data/b.txt"), "b");

    fs::permissions("data/b.txt", fs::perms::owner_read);
    DeleteFile("DATA\\B.TXT");  // read-only files go too
    EXPECT_FALSE(fs::exists("data/b.txt"));
    DeleteFile("data");
    EXPECT_TRUE(fs::is_directory("data"));
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(HousekeepingTest, BytesInPlace) {
    Put("bytes.bin", std::string("\x01\xFF\xC8\x7F", 4));
    fs::create_hard_link("bytes.bin", "other_name.bin");
    struct Case {
        int position, value;
    } reads[] = {{0, 1}, {1, -1}, {2, -56}, {3, 127}, {4, 0}, {-1, 0}, {1 << 30, 0}};
    for (const Case& c : reads) EXPECT_EQ(ReadByteFromFile("bytes.bin", c.position), c.value);
    EXPECT_EQ(ReadByteFromFile("missing", 0), 0);

    WriteByteToFile("BYTES.BIN", 1, 0x141);
    WriteByteToFile("bytes.bin", 4, 9);  // at the size: nothing changes
    WriteByteToFile("bytes.bin", -1, 9);
    // Written in place: the file keeps its identity, so its other name sees the byte.
    EXPECT_EQ(Get("other_name.bin"), std::string("\x01\x41\xC8\x7F", 4));
}

TEST_F(HousekeepingTest, FoldersAndDeletingTrees) {
    MakeDirectory("one");
    MakeDirectory("one/two/three");  // its parent is missing
    EXPECT_TRUE(fs::is_directory("one"));
    EXPECT_FALSE(fs::exists("one/two"));

    Put("tree/a.txt", "a");
    Put("tree/sub/deeper/b.txt", "b");
    Put("kept/precious.txt", "p");
    fs::create_directory_symlink(root / "kept", "tree/sub/link");
    fs::create_symlink(root / "kept" / "precious.txt", "tree/file_link");
    DeleteDirectory("TREE");
    EXPECT_FALSE(fs::exists("tree"));
    EXPECT_EQ(Get("kept/precious.txt"), "p");  // a link is removed, never walked

    // A read-only file stays, and so does every folder above it.
    Put("ro/sub/locked.txt", "l");
    Put("ro/free.txt", "f");
    fs::permissions("ro/sub/locked.txt", fs::perms::owner_read);
    DeleteDirectory("ro");
    EXPECT_TRUE(fs::exists("ro/sub/locked.txt"));
    EXPECT_FALSE(fs::exists("ro/free.txt"));

    // A link to a folder is not walked even when named itself.
    fs::create_directory_symlink(root / "kept", "named_link");
    DeleteDirectory("named_link");
    EXPECT_EQ(Get("kept/precious.txt"), "p");
    DeleteDirectory("missing");
    EXPECT_EQ(TakeError(), 0);
}

}  // namespace
}  // namespace nk::test
