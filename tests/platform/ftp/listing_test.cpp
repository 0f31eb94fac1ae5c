/*
 * Exercises the two FTP listing parsers: ParseMachineListing reads fact lines ("key=value;" facts,
 * one blank, then the name), and ParseListing reads Unix ls-style and DOS-style lines. Each test
 * feeds raw CRLF text and checks the entries that survive through the IsEntry matcher, which
 * compares the name, the directory flag and the size together. A third test feeds both parsers
 * random text only to see that they return.
 */
#include "engine/platform/ftp/listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace nk::ftp {
namespace {

// All three fields must match. The size is cast to uint64_t so that plain integer literals in the
// expectations compare as the same unsigned type.
MATCHER_P3(IsEntry, name, directory, size, "") {
    return arg.name == name && arg.directory == directory && arg.size == uint64_t(size);
}

TEST(FtpListing, MachineReadable) {
    // Nine lines give five entries. The current and parent directory lines are dropped. Fact names
    // and values match regardless of case ("Type=DIR"). Unknown facts such as perm, unique and
    // modify are ignored, and an OS.unix=slink type counts as a file. A line without the blank
    // separator, or with nothing after it, is dropped. The final line still parses without a line
    // break.
    const auto entries = ParseMachineListing(
        "type=cdir;modify=20240101000000; .\r\n"
        "type=pdir; ..\r\n"
        "modify=20240101000000;perm=r;size=5000;type=file;unique=a; data.bin\r\n"
        "Type=DIR;Size=4096; sub folder\r\n"
        "size=12;type=OS.unix=slink:/x; link\r\n"
        "size=99999999999999999999;type=file; huge\r\n"
        "no blank here\r\n"
        "type=file;size=1;\r\n"
        "type=file;size=7; last without line break");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_THAT(entries[0], IsEntry("data.bin", false, 5000));
    EXPECT_THAT(entries[1], IsEntry("sub folder", true, 0));
    EXPECT_THAT(entries[2], IsEntry("link", false, 12));
    // 99999999999999999999 is above 2^64 - 1 (about 1.8e19), so the size is reported as 0 and does
    // not wrap.
    EXPECT_THAT(entries[3], IsEntry("huge", false, 0));  // does not fit: unknown
    EXPECT_THAT(entries[4], IsEntry("last without line break", false, 7));
}

TEST(FtpListing, UnixAndDosForms) {
    // The "total" header and the "." entry are skipped. Names keep their inner spaces. A link name
    // ends before " -> target", even on a line that ends in a bare LF. DOS lines mark folders with
    // <DIR>. A Unix line cut short after the owner is dropped, and so is "garbage".
    const auto entries = ParseListing(
        "total 12\r\n"
        "drwxr-xr-x   2 ftp ftp       4096 Jan 01 10:00 .\r\n"
        "drwxr-xr-x   2 ftp ftp       4096 Jan 01 10:00 sub\r\n"
        "-rw-r--r--   1 ftp ftp       5000 Jan 01  2023 my file.txt\r\n"
        "lrwxrwxrwx   1 ftp ftp          7 Jan 01 10:00 link -> target\n"
        "01-31-24  10:00AM       <DIR>          Folder\r\n"
        "01-31-24  10:00AM                 1234 report.doc\r\n"
        "-rw-r--r-- 1 ftp\r\n"
        "garbage\r\n");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_THAT(entries[0], IsEntry("sub", true, 0));
    EXPECT_THAT(entries[1], IsEntry("my file.txt", false, 5000));
    // The size is the link line's own size field (7), not anything about its target.
    EXPECT_THAT(entries[2], IsEntry("link", false, 7));
    EXPECT_THAT(entries[3], IsEntry("Folder", true, 0));
    EXPECT_THAT(entries[4], IsEntry("report.doc", false, 1234));
}

// Whatever a server sends, the parsers return without reading out of bounds (run this
// under the sanitizers: make asan).
TEST(FtpListing, ArbitraryBytesAreSafe) {
    // A fixed seed makes each run feed the same 2000 texts, so a failure reproduces.
    std::mt19937 rng(3);
    // The alphabet mixes the fact keywords, separators, digits and Unix and DOS markers that the
    // parsers look for, so random text often looks like part of an entry.
    const std::string alphabet = "type=;size=dir file 0123456789-<DIR>\r\n\0 ->dlrwx:";
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 199 characters, so empty input is covered too.
        std::string text(rng() % 200, ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        // The results are ignored. The test passes as long as both calls return without a
        // sanitizer report.
        ParseMachineListing(text);
        ParseListing(text);
    }
}

}  // namespace
}  // namespace nk::ftp
