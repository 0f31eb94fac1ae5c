/*
 * Checks that HasExtension compares the tail of a name with an extension, ignoring case for ASCII
 * letters only, across empty, too-short and backslash-path names.
 */
#include <gtest/gtest.h>

#include "engine/platform/os/names.h"

namespace nk::os {
namespace {

TEST(Names, HasExtensionIgnoresCaseOfAsciiLettersOnly) {
    // Only the tail is compared, so folder parts before it do not matter, and a name equal to the
    // extension matches.
    struct Case {
        const char* name;
        const char* extension;
        bool expected;
    } cases[] = {
        {"ship.png", ".png", true},
        {"SHIP.PNG", ".png", true},
        {"media\\Ship.Png", ".png", true},
        {".png", ".png", true},  // nothing before the dot
        {"png", ".png", false},  // shorter than the extension
        {"ship.pngx", ".png", false},
        {"ship_png", ".png", false},
        {"ship.jpeg", ".jpg", false},
        {"music.OGG", ".ogg", true},
        {"", ".ogg", false},
        {"ship.\xC9PG", ".\xE9pg", false},  // bytes past ASCII match only themselves
        {"ship.\xE9pg", ".\xE9PG", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasExtension(c.name, c.extension), c.expected) << c.name << " " << c.extension;
}

}  // namespace
}  // namespace nk::os
