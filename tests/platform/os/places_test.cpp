/*
 * Tests where the platform places files and how it opens, creates, copies, renames and lists them
 * without replacing or following what it should not, and how shared memory names are mapped.
 * PlacesTest builds a per-process folder with data/file.txt holding seven bytes and removes it
 * afterwards. ScopedEnv changes one environment variable for a block and restores the old value,
 * or its absence, when the block ends. One test forks so that a file-size limit applies to a child
 * process alone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/os/files.h"
#include "engine/platform/os/shared_memory.h"

namespace nk::os {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed, so the result is an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied before setenv or unsetenv can change it; a null value unsets the
    // variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    // Kept as a pointer, so the name must outlive the object; every use here passes a literal.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class PlacesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("nerik_places_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        std::ofstream(root / "data" / "file.txt") << "content";
        base = root.string();
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    std::string base;
};

TEST_F(PlacesTest, OneDriveRootedAtTheTop) {
    // Drive C stands for the top of the tree and the rest is resolved as usual, so C:\TMP finds
    // /tmp; C: alone is '.', any other letter gives an empty result, and a digit before the colon
    // leaves the name as it is.
    struct Case {
        const char* name;
        std::string resolved;
    } cases[] = {
        {"C:\\", "/"},   {"c:\\", "/"}, {"C:\\tmp", "/tmp"}, {"C:\\TMP", "/tmp"}, {"C:", "."},
        {"D:\\tmp", ""}, {"a:\\", ""},  {"z:x", ""},         {"1:x", "1:x"},  // not a drive letter:
                                                                              // an ordinary name
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.name), c.resolved) << c.name;
    const std::string drive = "C:" + base + "\\DATA\\File.TXT";
    EXPECT_EQ(ResolvePath(drive.c_str()), base + "/data/file.txt");
    // A new name inside a folder whose name differs in case lands in that folder.
    EXPECT_EQ(ResolvePath((base + "\\DATA\\new.txt").c_str()), base + "/data/new.txt");
}

TEST_F(PlacesTest, TemporarySystemAndProgramPaths) {
    {
        // A trailing slash is dropped; a relative, missing or empty TMPDIR falls back to /tmp.
        ScopedEnv tmp("TMPDIR", (base + "/data/").c_str());
        EXPECT_EQ(TemporaryPath(), base + "/data");
    }
    for (const char* refused : {"relative", "/no/such/folder", ""}) {
        ScopedEnv tmp("TMPDIR", refused);
        EXPECT_EQ(TemporaryPath(), "/tmp") << refused;
    }
    {
        // The nerik folder is made under XDG_DATA_HOME with any missing parents, and the nerik
        // folder itself gets owner-only permissions.
        ScopedEnv data("XDG_DATA_HOME", (base + "/share/deep").c_str());
        EXPECT_EQ(SystemFolder(), base + "/share/deep/nerik");
        EXPECT_TRUE(fs::is_directory(root / "share" / "deep" / "nerik"));
        EXPECT_EQ(fs::status(root / "share" / "deep" / "nerik").permissions() & fs::perms::all,
                  fs::perms::owner_all);
    }
    {
        // Without XDG_DATA_HOME the folder goes under HOME/.local/share.
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", base.c_str());
        EXPECT_EQ(SystemFolder(), base + "/.local/share/nerik");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", (base + "/data/file.txt").c_str());  // not a folder
        EXPECT_EQ(SystemFolder(), "");
    }
    EXPECT_EQ(fs::path(ProgramPath()).filename(), "nerik_test_platform_os");
}

TEST_F(PlacesTest, CreateNewFileNeverTakesAnExistingNameOrFollowsALink) {
    const std::string fresh = base + "/fresh.bin";
    int fd = CreateNewFile(fresh, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    // Creation is exclusive: an existing file or folder makes it fail.
    EXPECT_LT(CreateNewFile(fresh), 0);
    EXPECT_LT(CreateNewFile(base + "/data"), 0);
    fs::create_symlink(root / "target.txt", root / "dangling");
    // A dangling link is refused, and its target is not created through it.
    EXPECT_LT(CreateNewFile(base + "/dangling"), 0);
    EXPECT_FALSE(fs::exists(root / "target.txt"));
    EXPECT_LT(CreateNewFile(""), 0);
}

TEST_F(PlacesTest, OpenExistingFileTakesRegularFilesOnlyAndNoLinks) {
    const std::string file = base + "/data/file.txt";
    fs::create_symlink(root / "data" / "file.txt", root / "link.txt");
    ASSERT_EQ(mkfifo((base + "/pipe").c_str(), 0600), 0);
    for (const std::string& refused :
         {base + "/link.txt", base + "/data", base + "/pipe", base + "/missing", std::string()})
        EXPECT_LT(OpenExistingFile(refused, Access::kReadWrite), 0) << refused;
    int fd = OpenExistingFile(file, Access::kWrite);
    ASSERT_GE(fd, 0);
    // Writing one byte at offset 0 shows the file was opened without truncation.
    ASSERT_EQ(pwrite(fd, "C", 1, 0), 1);
    close(fd);
    EXPECT_EQ(Slurp(file), "Content");  // written in place, nothing truncated
}

TEST_F(PlacesTest, CopyFileKeepsContentModeAndTimeAndNeverReplaces) {
    const fs::path from = root / "data" / "file.txt";
    const fs::path to = root / "copy.txt";
    fs::permissions(from, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The pair is access time then modification time, the order utimensat takes.
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, from.c_str(), times, 0), 0);
    ASSERT_TRUE(CopyFile(from, to));
    EXPECT_EQ(Slurp(to), "content");
    struct stat st {};
    ASSERT_EQ(stat(to.c_str(), &st), 0);
    // Owner read-write plus group read is 0640, carried to the copy along with the modification
    // time.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);

    std::ofstream(root / "other.txt") << "other";
    // An existing target makes the copy fail and keeps its old content.
    EXPECT_FALSE(CopyFile(from, root / "other.txt"));
    EXPECT_EQ(Slurp(root / "other.txt"), "other");
    EXPECT_FALSE(CopyFile(root / "missing", root / "made.txt"));
    EXPECT_FALSE(CopyFile(root / "data", root / "made.txt"));  // a folder is no file
    EXPECT_FALSE(fs::exists(root / "made.txt"));
}

TEST_F(PlacesTest, AFailedCopyRemovesItsPartialTarget) {
    const fs::path big = root / "big.bin";
    std::ofstream(big) << std::string(100000, 'x');
    const fs::path to = root / "partial.bin";
    pid_t child = fork();
    if (child == 0) {
        // Writes past 4096 bytes fail in this process only.
        signal(SIGXFSZ, SIG_IGN);
        // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of killing the
        // child, so CopyFile sees the failure.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit 1 means the copy wrongly succeeded, 2 that a partial target remained, and 0 a pass;
        // _exit skips exit handlers and stdio flushing in the child.
        _exit(CopyFile(big, to) ? 1 : access(to.c_str(), F_OK) == 0 ? 2 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PlacesTest, RenameNeverReplacesAndCrossesFileSystems) {
    std::ofstream(root / "a.txt") << "a";
    std::ofstream(root / "b.txt") << "b";
    // A taken target name makes the rename fail with both files untouched.
    EXPECT_FALSE(RenameWithoutReplacing(base + "/a.txt", base + "/b.txt"));
    EXPECT_EQ(Slurp(root / "a.txt"), "a");
    EXPECT_EQ(Slurp(root / "b.txt"), "b");
    EXPECT_TRUE(RenameWithoutReplacing(base + "/a.txt", base + "/data/c.txt"));
    EXPECT_FALSE(fs::exists(root / "a.txt"));
    EXPECT_EQ(Slurp(root / "data" / "c.txt"), "a");
    EXPECT_FALSE(RenameWithoutReplacing(base + "/missing", base + "/d.txt"));

    // /dev/shm is a file system of its own here: the file is copied, then removed.
    const fs::path away = fs::path("/dev/shm") / ("nerik_rename_" + std::to_string(getpid()));
    // The move across file systems is checked only where /dev/shm exists.
    if (fs::is_directory("/dev/shm")) {
        ASSERT_TRUE(RenameWithoutReplacing(base + "/b.txt", away));
        EXPECT_FALSE(fs::exists(root / "b.txt"));
        EXPECT_EQ(Slurp(away), "b");
        fs::remove(away);
    }
}

TEST_F(PlacesTest, SearchListsDotsFirstThenNamesWithoutCase) {
    for (const char* name : {"beta.txt", "Alpha", "gamma", "ALPHA.txt"})
        std::ofstream(root / "data" / name) << name;
    fs::create_directory(root / "data" / "Delta");
    fs::create_directory_symlink(root / "data" / "Delta", root / "data" / "echo");
    // UTIME_OMIT keeps the access time, so only gamma's modification time is set.
    const timespec times[2] = {{0, UTIME_OMIT}, {1500000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root / "data" / "gamma").c_str(), times, 0), 0);

    std::vector<FolderEntry> entries;
    ASSERT_TRUE(SearchFolder(base + "/data", entries));
    std::vector<std::string> names;
    for (const FolderEntry& e : entries) names.push_back(e.name);
    // After '.' and '..', names sort ignoring case, with a name before any longer one it begins,
    // so Alpha precedes ALPHA.txt.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Alpha", "ALPHA.txt", "beta.txt", "Delta",
                                               "echo", "file.txt", "gamma"}));
    EXPECT_TRUE(entries[0].folder);
    EXPECT_TRUE(entries[5].folder);
    EXPECT_FALSE(entries[5].link);
    // echo is a link to the Delta folder, reported as both a folder and a link.
    EXPECT_TRUE(entries[6].folder);
    EXPECT_TRUE(entries[6].link);
    EXPECT_EQ(entries[7].size, 7u);
    EXPECT_EQ(entries[8].written, 1500000000);
    EXPECT_GT(entries[8].created, 0);
    EXPECT_FALSE(SearchFolder(base + "/missing", entries));
}

TEST(SharedMemoryNames, NamespacePrefixesAreDroppedOtherSeparatorsRefused) {
    const std::string plain = "nerik_prefix_" + std::to_string(getpid());
    auto block = SharedMemory::Open(plain.c_str(), 16, true);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block->Data())[0] = 'k';
    // Local and Global prefixes, matched without case, are dropped, so each name opens the block
    // created above and sees its first byte.
    for (std::string name : {"Local\\" + plain, "Global\\" + plain, "local\\" + plain}) {
        auto same = SharedMemory::Open(name.c_str(), 16, false);
        ASSERT_NE(same, nullptr) << name;
        EXPECT_EQ(static_cast<char*>(same->Data())[0], 'k') << name;
    }
    // Any other prefix, a second separator, a bare prefix, a slash or an empty name is refused.
    for (std::string name : {"Other\\" + plain, std::string("Local\\a\\b"), std::string("Local\\"),
                             std::string("a/b"), std::string()})
        EXPECT_EQ(SharedMemory::Open(name.c_str(), 16, true), nullptr) << name;
}

}  // namespace
}  // namespace nk::os
