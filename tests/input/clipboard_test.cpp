#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture.h"

namespace nk::test {
namespace {

TEST_F(InputTest, ClipboardRoundTrip) {
    // Headless the video service keeps the clipboard in the process; under a display it goes
    // through the display's own clipboard.
    WriteToClipboard("copied text");
    char* text = GetClipboard(nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "copied text");
    EXPECT_EQ(text[std::strlen(text) + 1], 0);  // one spare terminator
    WriteToClipboard("");
    text = GetClipboard(text);  // previous handed back
    EXPECT_EQ(text, nullptr);   // nothing to paste
}

TEST_F(InputTest, ClipboardThroughTheDisplay) {
    if (os::IsHeadless()) GTEST_SKIP() << "no display";
    WriteToClipboard("through the display");
    char* text = GetClipboard(nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "through the display");
    Free(text);
}

}  // namespace
}  // namespace nk::test
