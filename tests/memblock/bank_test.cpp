// Blocks as bytes: making, access by width, copies, the codes of every edge, the
// services the file and network modules use, and arrays.
#include <climits>
#include <cstring>
#include <functional>

#include "engine/memblock/services.h"
#include "tests/memblock/fixture.h"

namespace nk {
namespace {

using testing::MemblockTest;

// MakeMemblock accepts 257 here, while 0 and 258 fail with 5101 in EdgeCodes.
TEST_F(MemblockTest, MakeGivesZeroedBytesOfItsSizeUntilDeleted) {
    MakeMemblock(3, 1000);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(MemblockExist(3), 1);
    EXPECT_EQ(GetMemblockSize(3), 1000);
    EXPECT_EQ(Bytes(3), std::vector<uint8_t>(1000, 0));
    MakeMemblock(257, 1);
    EXPECT_EQ(Code(), 0);
    DeleteMemblock(3);
    EXPECT_EQ(MemblockExist(3), 0);
    // A deleted block answers like any missing one: a null pointer and code 5103.
    EXPECT_EQ(GetMemblockPtr(3), nullptr);
    EXPECT_EQ(Code(), 5103);
}

TEST_F(MemblockTest, ValuesAreLittleEndianAtAnyPosition) {
    MakeMemblock(1, 16);
    // The value is above INT_MAX, so it is cast; its bit pattern is what is stored.
    WriteMemblockDword(1, 1, int(0x89ABCDEF));
    WriteMemblockWord(1, 6, 0xBEEF);
    WriteMemblockFloat(1, 9, 1.5f);
    WriteMemblockByte(1, 15, 255);
    EXPECT_EQ(Code(), 0);
    const std::vector<uint8_t> want = {0, 0xEF, 0xCD, 0xAB, 0x89, 0, 0xEF, 0xBE,
                                       0, 0,    0,    0xC0, 0x3F, 0, 0,    255};
    EXPECT_EQ(Bytes(1), want);
    EXPECT_EQ(uint32_t(ReadMemblockDword(1, 1)), 0x89ABCDEFu);
    EXPECT_EQ(ReadMemblockWord(1, 6), 0xBEEF);
    EXPECT_EQ(ReadMemblockFloat(1, 9), 1.5f);
    EXPECT_EQ(ReadMemblockByte(1, 15), 255);
    // Bytes 3 and 4 hold 0xAB and 0x89 from the dword, so an unaligned word read that overlaps it
    // gives 0x89AB.
    EXPECT_EQ(ReadMemblockWord(1, 3), 0x89AB);
}

// Every edge of the codes: the call, then the code it leaves (0: none).
TEST_F(MemblockTest, EdgeCodes) {
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
    };
    // A width-w access at position p needs p >= 0 and p + w <= size. With size 10, a dword at 6
    // ends at 10 and passes, while one at 7 ends at 11 and gives 5105. The sum must not wrap, so
    // INT_MAX positions also fail. The position is checked before the value, so writing 300 at 10
    // gives 5105 rather than 5107. Copies reject block 256 with 5101 even though it exists. A
    // count of 0 at position 10 passes.
    const Case cases[] = {
        {"make 0", [] { MakeMemblock(0, 4); }, 5101},
        {"make 258", [] { MakeMemblock(258, 4); }, 5101},
        {"make taken", [] { MakeMemblock(1, 4); }, 5102},
        {"make size 0", [] { MakeMemblock(2, 0); }, 5106},
        {"make size -1", [] { MakeMemblock(2, -1); }, 5106},
        {"delete missing", [] { DeleteMemblock(2); }, 5103},
        {"delete 300", [] { DeleteMemblock(300); }, 5101},
        {"exist -1", [] { MemblockExist(-1); }, 5101},
        {"pointer missing", [] { GetMemblockPtr(2); }, 5103},
        {"size missing", [] { GetMemblockSize(2); }, 5103},
        {"byte at size", [] { WriteMemblockByte(1, 10, 1); }, 5105},
        {"byte at size - 1", [] { WriteMemblockByte(1, 9, 1); }, 0},
        {"byte at -1", [] { ReadMemblockByte(1, -1); }, 5105},
        {"byte value -1", [] { WriteMemblockByte(1, 0, -1); }, 5107},
        {"byte value 256", [] { WriteMemblockByte(1, 0, 256); }, 5107},
        {"word at size - 1", [] { WriteMemblockWord(1, 9, 1); }, 5105},
        {"word at size - 2", [] { WriteMemblockWord(1, 8, 1); }, 0},
        {"word value -1", [] { WriteMemblockWord(1, 0, -1); }, 5108},
        {"word value 65536", [] { WriteMemblockWord(1, 0, 65536); }, 5108},
        {"word value 65535", [] { WriteMemblockWord(1, 0, 65535); }, 0},
        {"dword at size - 3", [] { ReadMemblockDword(1, 7); }, 5105},
        {"dword at size - 4", [] { ReadMemblockDword(1, 6); }, 0},
        {"float at size - 3", [] { WriteMemblockFloat(1, 7, 1); }, 5105},
        // position + 4 would wrap a 32-bit check
        {"dword at INT_MAX", [] { WriteMemblockDword(1, INT_MAX, 1); }, 5105},
        {"dword at INT_MAX - 2", [] { ReadMemblockDword(1, INT_MAX - 2); }, 5105},
        {"read missing block", [] { ReadMemblockByte(2, 0); }, 5103},
        {"read block 0", [] { ReadMemblockByte(0, 0); }, 5101},
        {"position checked before value", [] { WriteMemblockByte(1, 10, 300); }, 5105},
        {"copy from 256", [] { CopyMemblock(256, 1, 0, 0, 1); }, 5101},
        {"copy to 256", [] { CopyMemblock(1, 256, 0, 0, 1); }, 5101},
        {"copy from missing", [] { CopyMemblock(2, 1, 0, 0, 1); }, 5103},
        {"copy to missing", [] { CopyMemblock(1, 2, 0, 0, 1); }, 5103},
        {"copy past the source", [] { CopyMemblock(1, 3, 5, 0, 6); }, 5105},
        {"copy past the target", [] { CopyMemblock(3, 1, 0, 5, 6); }, 5105},
        {"copy count -1", [] { CopyMemblock(1, 3, 0, 0, -1); }, 5105},
        {"copy from -1", [] { CopyMemblock(1, 3, -1, 0, 1); }, 5105},
        {"copy wrapping", [] { CopyMemblock(1, 3, INT_MAX, 0, INT_MAX); }, 5105},
        {"copy whole", [] { CopyMemblock(1, 3, 0, 0, 10); }, 0},
        {"copy nothing", [] { CopyMemblock(1, 3, 10, 10, 0); }, 0},
    };
    // Every case starts from fresh 10-byte blocks 1, 3 and 256, so "size - 1" means position 9.
    for (const Case& c : cases) {
        MakeMemblock(1, 10);
        MakeMemblock(3, 10);
        MakeMemblock(256, 10);
        Code();
        c.call();
        EXPECT_EQ(Code(), c.code) << c.what;
        // No case, failing or not, may change block 1's size.
        EXPECT_EQ(GetMemblockSize(1), 10) << c.what;
        for (int n : {1, 3, 256}) DeleteMemblock(n);
        // Clears the code left by the deletions, including the 5103 from block 2 in cases that
        // never made it.
        Code();
    }
}

// The code keeps only the last failure. Dword at 1 (1 + 4 > 4) and word at 3 each give 5105, byte
// value 256 gives 5107, and word value 70000 gives 5108. Every byte stays zero.
TEST_F(MemblockTest, FailedWritesChangeNothing) {
    MakeMemblock(1, 4);
    WriteMemblockDword(1, 1, -1);
    WriteMemblockWord(1, 3, 7);
    WriteMemblockByte(1, 0, 256);
    WriteMemblockWord(1, 0, 70000);
    EXPECT_EQ(Code(), 5108);
    EXPECT_EQ(Bytes(1), std::vector<uint8_t>(4, 0));
}

TEST_F(MemblockTest, CopyWithinOneBlockOverlapsBothWays) {
    std::vector<uint8_t> bytes(16);
    for (int i = 0; i < 16; ++i) bytes[size_t(i)] = uint8_t(i);
    Fill(1, bytes);
    // This copies as if through a buffer. A byte-by-byte forward copy would repeat 0,1,2,3 through
    // the target, whereas here 4..13 get 0..9 intact.
    CopyMemblock(1, 1, 0, 4, 10);  // forwards over itself
    std::vector<uint8_t> forwards = {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15};
    EXPECT_EQ(Bytes(1), forwards);
    Fill(1, bytes);
    CopyMemblock(1, 1, 4, 0, 10);  // backwards
    std::vector<uint8_t> backwards = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(Bytes(1), backwards);
    EXPECT_EQ(Code(), 0);
}

// MakeBlock on a taken number replaces the block instead of failing with 5102. Queries and deletes
// of absent or invalid numbers return 0 or null and leave the code at 0.
TEST_F(MemblockTest, ServicesReplaceResizeWithinCapacityAndAnswerQuietly) {
    uint8_t* first = memblock::MakeBlock(5, 100);
    ASSERT_NE(first, nullptr);
    first[99] = 7;
    uint8_t* second = memblock::MakeBlock(5, 50);  // replaces, zeroed
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(memblock::BlockAddress(5), second);
    EXPECT_EQ(GetMemblockPtr(5), second);
    EXPECT_EQ(memblock::BlockSize(5), 50);
    EXPECT_EQ(second[49], 0);
    EXPECT_TRUE(memblock::SetBlockSize(5, 10));
    EXPECT_EQ(GetMemblockSize(5), 10);
    EXPECT_EQ(Code(), 0);
    // The reduced size bounds reads: byte 10 of a 10-byte block gives 5105.
    ReadMemblockByte(5, 10);
    EXPECT_EQ(Code(), 5105);
    // The block can grow back up to the 50 bytes it was made with, but not to 51. A size of 0
    // fails, and so does a missing block.
    EXPECT_TRUE(memblock::SetBlockSize(5, 50));  // back up to what it was made with
    EXPECT_FALSE(memblock::SetBlockSize(5, 51));
    EXPECT_FALSE(memblock::SetBlockSize(5, 0));
    EXPECT_FALSE(memblock::SetBlockSize(6, 1));
    EXPECT_EQ(memblock::BlockSize(5), 50);
    EXPECT_EQ(memblock::MakeBlock(0, 1), nullptr);
    EXPECT_EQ(memblock::MakeBlock(258, 1), nullptr);
    EXPECT_EQ(memblock::MakeBlock(6, 0), nullptr);
    EXPECT_EQ(memblock::BlockSize(6), 0);
    EXPECT_EQ(memblock::BlockAddress(6), nullptr);
    EXPECT_EQ(memblock::BlockSize(-4), 0);
    memblock::DeleteBlock(5);
    memblock::DeleteBlock(5);
    memblock::DeleteBlock(1000);
    EXPECT_EQ(memblock::BlockAddress(5), nullptr);
    EXPECT_EQ(Code(), 0);
}

TEST_F(MemblockTest, ArraysGoInIndexOrder) {
    // A list whose table no longer runs in memory order: index 0 is the element inserted last.
    ArrayBlock array = DimArray(nullptr, 41, 2);  // three ints
    for (int i = 0; i < 3; ++i) *static_cast<int32_t*>(array[i]) = 10 + i;
    // The insert can return a different handle, so the array is reassigned.
    array = ArrayInsertAtTop(array);
    *static_cast<int32_t*>(array[0]) = 9;
    // The block follows index order: 16 bytes holding 9, 10, 11 and 12, with 9 first even though
    // it was inserted last.
    MakeMemblockFromArray(1, array);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(GetMemblockSize(1), 16);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadMemblockDword(1, 4 * i), 9 + i);

    for (int i = 0; i < 4; ++i) WriteMemblockDword(1, 4 * i, 100 * i);
    MakeArrayFromMemblock(array, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*static_cast<int32_t*>(array[i]), 100 * i);

    // A shorter block fills what it covers, the rest stays.
    MakeMemblock(2, 6);
    WriteMemblockDword(2, 0, -1);
    WriteMemblockWord(2, 4, 0x1234);
    // The 6-byte block covers element 0 fully with -1 and only the low two bytes of element 1.
    // Those become 0x1234, and the upper bytes of 100 are zero, so element 1 ends up as 0x1234.
    // Element 2 keeps 200.
    MakeArrayFromMemblock(array, 2);
    EXPECT_EQ(*static_cast<int32_t*>(array[0]), -1);
    EXPECT_EQ(*static_cast<int32_t*>(array[1]), 0x1234 | (100 & ~0xFFFF));
    EXPECT_EQ(*static_cast<int32_t*>(array[2]), 200);
    // An absent block changes nothing.
    MakeArrayFromMemblock(array, 9);
    EXPECT_EQ(*static_cast<int32_t*>(array[0]), -1);
    EXPECT_EQ(Code(), 0);
    UndimArray(array);
}

TEST_F(MemblockTest, ArrayCodes) {
    MakeMemblockFromArray(1, nullptr);
    EXPECT_EQ(Code(), 109);
    MakeArrayFromMemblock(nullptr, 1);
    EXPECT_EQ(Code(), 109);
    // The block number is checked before the null array, so this gives 5101, not 109.
    MakeMemblockFromArray(300, nullptr);
    EXPECT_EQ(Code(), 5101);
    ArrayBlock empty = DimArray(nullptr, 41, 0);
    EmptyArray(empty);
    MakeMemblockFromArray(1, empty);
    // An array with no elements gives 53 and makes no block.
    EXPECT_EQ(Code(), 53);
    EXPECT_EQ(MemblockExist(1), 0);
    UndimArray(empty);

    // Text elements hold the runtime's pointers: bytes from a block are never put there.
    ArrayBlock texts = DimArray(nullptr, 82, 1);
    MakeMemblock(1, 16);
    WriteMemblockDword(1, 0, 0x12345678);
    MakeArrayFromMemblock(texts, 1);
    // The call fails with 54 and leaves element 0 null rather than storing 0x12345678 as a
    // pointer.
    EXPECT_EQ(Code(), 54);
    EXPECT_EQ(*static_cast<char**>(texts[0]), nullptr);
    UndimArray(texts);
}

}  // namespace
}  // namespace nk
