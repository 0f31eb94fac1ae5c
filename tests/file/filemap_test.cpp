/*
 * Tests the named shared blocks. Each block holds a 32-bit value and a text that are set and read
 * independently, and another process sees them by the same name. A forked child writes both and
 * its exit status reports its own check. A second test fills a raw block with no zero byte and
 * shows that a text read stops at 1000 characters.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "engine/platform/os/shared_memory.h"
#include "tests/file/fixture.h"

namespace nk::test {
namespace {

using FilemapTest = FileTest;

TEST_F(FilemapTest, BlocksAreSharedWithAnotherProcess) {
    // The process id in the name keeps blocks from parallel runs apart.
    const std::string name = "Local\\nerik_filemap_" + std::to_string(getpid());
    EXPECT_EQ(ReadFilemapValue(name.c_str()), 0);  // a new block
    EXPECT_EQ(Text(ReadFilemapString(nullptr, name.c_str())), "");
    pid_t child = fork();
    if (child == 0) {
        WriteFilemapValue(name.c_str(), 1234);
        WriteFilemapString(name.c_str(), "from the child");
        // _exit carries the child's own check to the parent and skips the test framework's
        // shutdown in the child.
        _exit(ReadFilemapValue(name.c_str()) == 1234 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFilemapValue(name.c_str()), 1234);
    EXPECT_EQ(Text(ReadFilemapString(nullptr, name.c_str())), "from the child");

    // The value and the text are independent; a text over 1000 characters changes nothing.
    WriteFilemapValue(name.c_str(), -7);
    // The 1001-character text and the null text on the next line both leave the stored text as it
    // was; 1000 characters is accepted, as shown below.
    WriteFilemapString(name.c_str(), std::string(1001, 'x').c_str());
    WriteFilemapString(name.c_str(), nullptr);
    EXPECT_EQ(Text(ReadFilemapString(nullptr, name.c_str())), "from the child");
    WriteFilemapString(name.c_str(), std::string(1000, 'y').c_str());
    EXPECT_EQ(Text(ReadFilemapString(nullptr, name.c_str())), std::string(1000, 'y'));
    EXPECT_EQ(ReadFilemapValue(name.c_str()), -7);
}

TEST_F(FilemapTest, ATextWithoutItsEndIsReadToAThousandCharacters) {
    const std::string name = "nerik_filemap_raw_" + std::to_string(getpid());
    EXPECT_EQ(ReadFilemapValue(name.c_str()), 0);
    // Another program filled the whole block with no terminator and a wild length.
    auto raw = os::SharedMemory::Open(name.c_str(), 1024, false);
    ASSERT_NE(raw, nullptr);
    // Every byte becomes 'z', so there is no zero byte and whatever length the module might read
    // is garbage.
    std::memset(raw->Data(), 'z', 1024);
    EXPECT_EQ(Text(ReadFilemapString(nullptr, name.c_str())), std::string(1000, 'z'));
    // A name with a slash gives an empty text, and a null name gives a value of 0.
    EXPECT_EQ(Text(ReadFilemapString(nullptr, "bad/name")), "");
    EXPECT_EQ(ReadFilemapValue(nullptr), 0);
}

}  // namespace
}  // namespace nk::test
