// Exact pictures: a screen or image against tests/data/<folder>/<name>.png (folder camera
// unless given), every pixel's colour (alpha aside). NERIK_UPDATE_PICTURES=1 writes the
// pictures instead.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

inline void ExpectGolden(const Screen& s, const std::string& name,
                         const std::string& folder = "camera") {
    const std::string path = std::string(NERIK_TEST_DATA) + "/" + folder + "/" + name + ".png";
    picture::Bitmap got(s.width, s.height);
    // Alpha is forced opaque, so a written picture is opaque, and the compare below masks alpha
    // out anyway.
    for (size_t i = 0; i < s.pixels.size(); ++i) got.pixels[i] = s.pixels[i] | 0xFF000000u;
    // When the variable is set at all, the picture is written and the test returns without
    // comparing, so it passes once the write succeeds.
    if (std::getenv("NERIK_UPDATE_PICTURES")) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(picture::Encode(picture::FileFormat::kPng, got, png)) << name;
        ASSERT_TRUE(os::WriteFile(path, png)) << path;
        return;
    }
    std::vector<uint8_t> data;
    picture::Bitmap want;
    ASSERT_TRUE(os::ReadFile(path, data) && picture::Decode(data, want))
        << path << " is missing (NERIK_UPDATE_PICTURES=1 writes it)";
    // Sizes must agree first, because the loop indexes the wanted pixels by the index of the
    // pixels it got.
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i)
        if ((got.pixels[i] ^ want.pixels[i]) & 0xFFFFFF && !differ++) first = i;
    EXPECT_EQ(differ, 0u) << name << ": first difference at (" << first % size_t(got.width) << ", "
                          << first / size_t(got.width) << ")";
}

}  // namespace nk::testing
