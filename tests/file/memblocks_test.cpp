/*
 * Tests memblock records and whole files moved through channels. The fixture also starts the
 * memblock module, gives it the shared error cell and core data, and ends it before the file
 * module's teardown. A record is a 32-bit size followed by the bytes, while a whole-file memblock
 * holds every byte of the file. The error checks run the commands in a fixed order that shows
 * which check comes first.
 */
#include <cstring>

#include "tests/file/fixture.h"

namespace nk::test {
namespace {

class MemblocksTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        // Runs after FileTest::SetUp, so the core and error cell exist before they are handed
        // over.
        ModuleEntries& m = Entries().module[kModuleMemblock];
        ASSERT_NE(m.Constructor, nullptr);
        m.Constructor();
        m.SetErrorHandler(&cell);
        m.PassCoreData(core);
    }
    void TearDown() override {
        Entries().module[kModuleMemblock].Destructor();
        FileTest::TearDown();
    }
    std::string Bytes(int memblock) {
        const char* p = static_cast<const char*>(GetMemblockPtr(memblock));
        // A memblock that does not exist gives an empty string.
        return p ? std::string(p, size_t(GetMemblockSize(memblock))) : std::string();
    }
};

TEST_F(MemblocksTest, RecordsAndWholeFilesRoundTrip) {
    MakeMemblock(1, 5);
    std::memcpy(GetMemblockPtr(1), "hello", 5);
    OpenToWrite(1, "blocks.bin");
    WriteMemblock(1, 1);
    MakeFileFromMemblock(1, 1);
    CloseFile(1);
    // WriteMemblock writes the size 5 and "hello", then MakeFileFromMemblock adds just the raw
    // bytes, 4+5+5 = 14.
    EXPECT_EQ(Get("blocks.bin"), std::string("\x05\0\0\0hellohello", 14));

    OpenToRead(1, "blocks.bin");
    ReadMemblock(1, 2);
    EXPECT_EQ(Bytes(2), "hello");
    CloseFile(1);
    OpenToRead(1, "blocks.bin");
    // The memblock number comes first here and the channel second.
    MakeMemblockFromFile(3, 1);
    EXPECT_EQ(Bytes(3), std::string("\x05\0\0\0hellohello", 14));
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(MemblocksTest, CodesInTheirOrder) {
    Put("empty.bin", "");
    Put("short.bin", std::string("\x10\0\0\0abc", 7));  // claims 16 bytes, holds 3
    Put("negative.bin", std::string("\xFF\xFF\xFF\xFF", 4));
    struct Case {
        const char* name;
        void (*command)(int channel, int memblock);
        int channel, memblock;
        const char* file;  // opened for reading on channel 1, or null
        int code;
    } cases[] = {
        {"channel 0", ReadMemblock, 0, 300, nullptr, 8213},
        {"channel 65", WriteMemblock, 65, 1, nullptr, 8213},
        {"closed channel", ReadMemblock, 2, 300, nullptr, 8204},
        {"memblock 0", ReadMemblock, 1, 0, "short.bin", 5101},
        {"memblock 256", MakeFileFromMemblock, 1, 256, "short.bin", 5101},
        {"size past the end", ReadMemblock, 1, 4, "short.bin", 8211},
        {"negative size", ReadMemblock, 1, 4, "negative.bin", 8211},
        {"no size at all", ReadMemblock, 1, 4, "empty.bin", 8211},
        {"empty file", [](int c, int m) { MakeMemblockFromFile(m, c); }, 1, 4, "empty.bin", 8211},
        {"no memblock to write", WriteMemblock, 1, 9, "short.bin", 5103},
    };
    for (const Case& c : cases) {
        if (c.file) OpenToRead(1, c.file);
        c.command(c.channel, c.memblock);
        EXPECT_EQ(TakeError(), c.code) << c.name;
        CloseFile(1);
    }
    // No damaged case may leave memblock 4 half made.
    EXPECT_EQ(MemblockExist(4), 0);  // nothing made from a damaged record
    // Clears any code left over before the fixture ends.
    TakeError();
}

}  // namespace
}  // namespace nk::test
