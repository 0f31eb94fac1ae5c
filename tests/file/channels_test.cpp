/*
 * Tests the channel commands. Channels 1 to 64 are opened for reading or writing, typed values and
 * lines are written and read back, and the end flag is checked. Error codes are taken through
 * TakeError. Other checks cover when written bytes reach the disk, and name matching without
 * regard to case and with backslashes. Each test starts from a fresh module, working in the
 * fixture's own folder.
 */
#include <cstring>

#include "tests/file/fixture.h"

namespace nk::test {
namespace {

using ChannelsTest = FileTest;

TEST_F(ChannelsTest, ReadStringEndsLinesAtCrLfLfZeroAndCrAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        // A CR followed by LF ends one line, but a CR alone also ends a line without adding an
        // empty one at the end. "ab\rcd\r" gives two lines where "ab\ncd\n" gives three, and an
        // empty file still gives one empty line.
        std::vector<std::string> lines;  // read until the end flag is set
    } cases[] = {
        {"CR LF", "ab\r\ncd", {"ab", "cd"}},
        {"LF alone", "ab\ncd\n", {"ab", "cd", ""}},
        {"zero byte", std::string("ab\0cd", 5), {"ab", "cd"}},
        // The next line keeps its first byte after a CR alone.
        {"CR alone", "ab\rcd\r", {"ab", "cd"}},
        {"CR then CR LF", "ab\r\r\ncd", {"ab", "", "cd"}},
        {"tab kept, other control bytes end",
         "a\tb\x01"
         "c",
         {"a\tb", "c"}},
        {"long line", std::string(3000, 'x') + "\r\ny", {std::string(3000, 'x'), "y"}},
        {"empty file", "", {""}},
    };
    for (const Case& c : cases) {
        Put("lines.txt", c.bytes);
        OpenToRead(1, "lines.txt");
        ASSERT_EQ(FileOpen(1), 1) << c.name;
        // The loop stops at 10 lines, so a reader that never sets the end flag cannot hang the
        // test.
        std::vector<std::string> lines;
        while (!FileEnd(1) && lines.size() < 10) lines.push_back(Text(ReadString(1, nullptr)));
        EXPECT_EQ(lines, c.lines) << c.name;
        CloseFile(1);
        EXPECT_EQ(TakeError(), 0);
    }
}

TEST_F(ChannelsTest, ChannelNumbersAndOpeningCodes) {
    Put("here.txt", "x");
    struct Case {
        int channel;
        int code;
    } cases[] = {{1, 0}, {64, 0}, {0, 8213}, {65, 8213}, {-1, 8213}};
    for (const Case& c : cases) {
        OpenToRead(c.channel, "here.txt");
        EXPECT_EQ(TakeError(), c.code) << c.channel;
        EXPECT_EQ(FileOpen(c.channel), c.code ? 0 : 1) << c.channel;
        CloseFile(c.channel);
        OpenToWrite(c.channel, ("new" + std::to_string(c.channel)).c_str());
        EXPECT_EQ(TakeError(), c.code) << c.channel;
        CloseFile(c.channel);
    }
    OpenToRead(2, "here.txt");
    // Opening a channel that is already open gives 8203; the first open stays in place.
    OpenToRead(2, "here.txt");
    EXPECT_EQ(TakeError(), 8203);
    // A missing file gives 105 and leaves the channel closed.
    OpenToRead(3, "missing.txt");
    EXPECT_EQ(TakeError(), 105);
    EXPECT_EQ(FileOpen(3), 0);
}

TEST_F(ChannelsTest, OpenToWriteNeverTouchesAnExistingFile) {
    Put("keep.txt", "precious");
    // No error code is raised, yet the channel stays closed, so the WriteString below is dropped.
    OpenToWrite(1, "keep.txt");
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(FileOpen(1), 0);
    WriteString(1, "lost");
    CloseFile(1);
    EXPECT_EQ(Get("keep.txt"), "precious");
    // Nor through a link, even one pointing nowhere yet.
    fs::create_symlink(root / "target.txt", root / "link.txt");
    // A dangling link is refused just like an existing file, so its target is never created.
    OpenToWrite(1, "link.txt");
    EXPECT_EQ(FileOpen(1), 0);
    EXPECT_FALSE(fs::exists(root / "target.txt"));
}

TEST_F(ChannelsTest, NumbersAndTextsRoundTrip) {
    OpenToWrite(5, "numbers.bin");
    WriteByte(5, 0x1FF);       // the low 8 bits
    WriteWord(5, 0x12345678);  // the low 16 bits
    WriteLong(5, -2);
    WriteFloat(5, 1.5f);
    WriteString(5, "text");
    WriteString(5, nullptr);
    WriteWord(5, 0xFFFF);
    CloseFile(5);
    const std::string bytes = Get("numbers.bin");
    // The six bytes for "text" are the text plus CR LF, and the null text writes just the two
    // line-end bytes. That makes 1+2+4+4+6+2+2 = 21 bytes.
    EXPECT_EQ(bytes.size(), 1u + 2 + 4 + 4 + 6 + 2 + 2);
    // 0x1FF keeps FF, and 0x12345678 keeps 0x5678, stored low byte first as 78 56.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\x78\x56", 3));

    OpenToRead(5, "numbers.bin");
    EXPECT_EQ(ReadByte(5), 255);
    EXPECT_EQ(ReadWord(5), 0x5678);
    EXPECT_EQ(ReadLong(5), -2);
    EXPECT_EQ(ReadFloat(5), 1.5f);
    EXPECT_EQ(Text(ReadString(5, nullptr)), "text");
    EXPECT_EQ(Text(ReadString(5, nullptr)), "");
    EXPECT_EQ(ReadWord(5), 65535);  // unsigned
    EXPECT_EQ(FileEnd(5), 0);
    CloseFile(5);

    // The variable forms store 1, 2, 4 and 4 bytes and no more.
    OpenToRead(5, "numbers.bin");
    // The 0xAA fillers show that each pointer form stores exactly its own width and leaves the
    // next element alone.
    uint8_t bytesOut[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(ReadByte(5, &bytesOut[0]), 255);
    EXPECT_EQ(bytesOut[0], 0xFF);
    EXPECT_EQ(bytesOut[1], 0xAA);
    uint16_t words[2] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(ReadWord(5, &words[0]), 0x5678);
    EXPECT_EQ(words[0], 0x5678);
    EXPECT_EQ(words[1], 0xAAAA);
    int32_t value = 0;
    EXPECT_EQ(ReadLong(5, &value), -2);
    EXPECT_EQ(value, -2);
    float f = 0;
    EXPECT_EQ(ReadFloat(5, &f), 1.5f);
    EXPECT_EQ(f, 1.5f);
    // A null as the extra argument is accepted too.
    EXPECT_EQ(Text(ReadString(5, nullptr, nullptr)), "text");
}

TEST_F(ChannelsTest, EndFlagStaysUntilCloseAndReadsPastTheEndGiveZero) {
    Put("short.bin", std::string("\x01\x02\x03", 3));
    OpenToRead(1, "short.bin");
    // Of the three bytes, the word takes 01 02. The long then gets only 03, which gives 3 with the
    // flag still clear. The next byte read finds nothing, returns 0 and sets the flag.
    EXPECT_EQ(ReadWord(1), 0x0201);
    EXPECT_EQ(FileEnd(1), 0);
    EXPECT_EQ(ReadLong(1), 3);  // cut short: the bytes that came, the flag still clear
    EXPECT_EQ(FileEnd(1), 0);
    EXPECT_EQ(ReadByte(1), 0);
    EXPECT_EQ(FileEnd(1), 1);
    EXPECT_EQ(ReadFloat(1), 0.0f);
    EXPECT_EQ(Text(ReadString(1, nullptr)), "");
    EXPECT_EQ(FileEnd(1), 1);
    CloseFile(1);
    // Closing clears the end flag, and a new open starts with it clear.
    EXPECT_EQ(FileEnd(1), 0);
    OpenToRead(1, "short.bin");
    EXPECT_EQ(FileEnd(1), 0);
    SkipBytes(1, 2);
    EXPECT_EQ(FileEnd(1), 0);
    // Skipping 5 bytes when only 1 is left sets the flag, while skipping 2 did not.
    SkipBytes(1, 5);
    EXPECT_EQ(FileEnd(1), 1);
    CloseFile(1);
    // Closed or out-of-range channels read 0 and write nothing, silently.
    EXPECT_EQ(ReadLong(1), 0);
    EXPECT_EQ(ReadByte(99), 0);
    EXPECT_EQ(Text(ReadString(1, nullptr)), "");
    WriteLong(99, 1);
    EXPECT_EQ(FileEnd(99), 0);
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(ChannelsTest, WrittenBytesReachTheDiskAtCloseAndAtTheModulesEnd) {
    OpenToWrite(1, "closed.bin");
    OpenToWrite(2, "never_closed.bin");
    // 100000 longs make 400000 bytes on each channel.
    for (int i = 0; i < 100000; ++i) {
        WriteLong(1, i);
        WriteLong(2, i);
    }
    CloseFile(1);
    EXPECT_EQ(fs::file_size("closed.bin"), 400000u);
    // Runs the module's end. Channel 2, which was never closed, must be written out in full. The
    // Constructor afterwards restarts the module for TearDown.
    Entries().module[kModuleFile].Destructor();
    EXPECT_EQ(fs::file_size("never_closed.bin"), 400000u);
    std::string bytes = Get("never_closed.bin");
    int32_t last;
    // The last four bytes hold 99999, showing every write reached the file in order.
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(last, 99999);
    Entries().module[kModuleFile].Constructor();
}

TEST_F(ChannelsTest, NamesMatchWithoutCaseAndWithBackslashes) {
    Put("data/file.txt", "found\r\n");
    OpenToRead(1, "DATA\\File.TXT");
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Text(ReadString(1, nullptr)), "found");
    CloseFile(1);
    OpenToWrite(2, "DATA\\new.txt");
    WriteString(2, "made");
    CloseFile(2);
    EXPECT_EQ(Get("data/new.txt"), "made\r\n");
    // A "C:" prefix before an absolute path is accepted and maps onto this machine's root.
    const std::string absolute = "C:" + (root / "data" / "file.txt").string();
    OpenToRead(3, absolute.c_str());
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(FileOpen(3), 1);
}

}  // namespace
}  // namespace nk::test
