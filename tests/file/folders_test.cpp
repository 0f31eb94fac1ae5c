/*
 * Tests folder search, the current folder, and the mapping of drive C: to the root. It also checks
 * the printed listings and the checklists. The search walks entries with FindFirst and FindNext,
 * and the GetFile calls read the current entry; after the end the type is -1 but the last name
 * stays. ScopedZone fixes the time zone so dates give fixed text. It restores the earlier TZ, or
 * removes TZ if there was none.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "tests/file/fixture.h"

namespace nk::test {
namespace {

using FoldersTest = FileTest;

// Sets the time zone for one scope.
class ScopedZone {
  public:
    explicit ScopedZone(const char* zone) {
        // Remembers any earlier TZ so the destructor can restore it; had_ separates an unset TZ
        // from an empty one.
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        had_ ? setenv("TZ", old_.c_str(), 1) : unsetenv("TZ");
        tzset();
    }

  private:
    std::string old_;
    bool had_ = false;
};

TEST_F(FoldersTest, SearchGivesDotsThenNamesAndKeepsTheLastEntryAtTheEnd) {
    Put("beta.txt", "bb");
    Put("Alpha.txt", "a");
    fs::create_directory("gamma");
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};  // 2001-09-09 01:46:40 UTC
    // UTIME_OMIT leaves the access time alone and sets only the modification time.
    ASSERT_EQ(utimensat(AT_FDCWD, "beta.txt", times, 0), 0);

    EXPECT_EQ(GetFileType(), -1);
    EXPECT_EQ(Text(GetFileName(nullptr)), "");
    FindFirst();
    std::vector<std::pair<std::string, int>> seen;
    // Set after FindFirst but before any date is read, so the date text does not depend on this
    // machine's zone.
    ScopedZone utc("UTC");
    std::string betaDate;
    for (int i = 0; i < 10 && GetFileType() != -1; ++i) {
        seen.emplace_back(Text(GetFileName(nullptr)), GetFileType());
        if (seen.back().first == "beta.txt") betaDate = Text(GetFileDate(nullptr));
        FindNext();
    }
    // "." and ".." come first, then names in order without regard to case, so Alpha comes before
    // beta. Folders have type 1 and files type 0.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {".", 1}, {"..", 1}, {"Alpha.txt", 0}, {"beta.txt", 0}, {"gamma", 1}}));
    EXPECT_EQ(betaDate, "Sun Sep  9 01:46:40 2001");
    EXPECT_EQ(TakeError(), 0);
    FindNext();
    // Moving past the end gives 8002.
    EXPECT_EQ(TakeError(), 8002);
    EXPECT_EQ(GetFileType(), -1);
    EXPECT_EQ(Text(GetFileName(nullptr)), "gamma");  // the last entry stays readable
    // 24 characters, the same form as the modification date above.
    EXPECT_EQ(Text(GetFileCreation(nullptr)).size(), 24u);
}

TEST_F(FoldersTest, CurrentFolderAndTheOneDrive) {
    fs::create_directory("Sub");
    // "sub" finds "Sub", and GetDir reports the name with its real case.
    SetDir("sub");
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Text(GetDir(nullptr)), (root / "Sub").string());
    SetDir("missing");
    EXPECT_EQ(TakeError(), 8003);
    SetDir(nullptr);
    EXPECT_EQ(TakeError(), 8003);
    SetDir("D:\\");
    EXPECT_EQ(TakeError(), 8003);
    SetDir("C:\\");
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Text(GetDir(nullptr)), "/");
    EXPECT_EQ(fs::path(Text(AppName(nullptr))).filename(), "nerik_test_file");
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    // The folder is made under XDG_DATA_HOME/nerik, as the check after unsetenv shows.
    EXPECT_EQ(Text(WindowsDir(nullptr)), (root / "nerik").string());
    unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(fs::is_directory(root / "nerik"));
}

TEST_F(FoldersTest, ListingsAndChecklists) {
    Put("b.txt", "b");
    fs::create_directory("a_folder");
    Dir();
    // Dir prints the folder followed by a colon, then each entry, with folders marked "<dir>".
    EXPECT_EQ(printed, (std::vector<std::string>{root.string() + ":", "<dir>.", "<dir>..",
                                                 "<dir>a_folder", "b.txt"}));
    printed.clear();
    DriveList();
    EXPECT_EQ(printed, (std::vector<std::string>{"C:"}));

    PerformChecklistForFiles();
    // The four entries are ".", "..", a_folder and b.txt, with valueA 1 for a folder.
    ASSERT_EQ(core->checklistQuantity, 4);
    EXPECT_EQ(core->checklistValid, 1);
    EXPECT_EQ(core->checklistHasValues, 1);
    EXPECT_EQ(core->checklistHasStrings, 1);
    EXPECT_STREQ(core->checklist[2].string, "a_folder");
    EXPECT_EQ(core->checklist[2].valueA, 1);
    EXPECT_STREQ(core->checklist[3].string, "b.txt");
    EXPECT_EQ(core->checklist[3].valueA, 0);

    PerformChecklistForDrives();
    ASSERT_EQ(core->checklistQuantity, 2);
    EXPECT_EQ(core->checklistHasValues, 0);
    EXPECT_STREQ(core->checklist[0].string, "a:\\");
    EXPECT_STREQ(core->checklist[1].string, "c:\\");
}

}  // namespace
}  // namespace nk::test
