/*
 * Builds a small cursor file in memory and checks several things: the parser decodes its size, hot
 * spot, colours and transparency mask; every shortened or patched copy is refused; and a cursor
 * loaded from disk can be set and destroyed. Unreadable names must give null, while the system
 * arrow cursor must not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/platform/os/os.h"
#include "tests/support/not_files.h"

namespace nk::os {
namespace {

// Both helpers append little-endian, low byte first.
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(x & 0xFF), v.push_back(x >> 8); }
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A 32 x 32 1-bit cursor: white left half, black right half, the top row
// transparent, hot spot (5, 7).
std::vector<uint8_t> MakeCursor() {
    const int w = 32, h = 32;
    std::vector<uint8_t> image;
    // The height field is twice 32 because the 32 colour rows are followed by 32 mask rows.
    Put32(image, 40), Put32(image, w), Put32(image, h * 2);
    Put16(image, 1), Put16(image, 1);
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    Put32(image, 0x000000), Put32(image, 0xFFFFFF);         // palette: black, white
    for (int y = 0; y < h; ++y) Put32(image, 0x0000FFFFu);  // bits: 16 white then 16 black
    for (int y = 0; y < h; ++y) Put32(image, y == h - 1 ? 0xFFFFFFFFu : 0);  // bottom-up: top row
    std::vector<uint8_t> file;
    // Six bytes of leading header and a sixteen-byte entry put the image at offset 22, the value
    // written as its start.
    Put16(file, 0), Put16(file, 2), Put16(file, 1);
    file.push_back(w), file.push_back(h), file.push_back(2), file.push_back(0);
    Put16(file, 5), Put16(file, 7);
    Put32(file, static_cast<uint32_t>(image.size())), Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(CursorFile, DecodesColoursMaskAndHotSpot) {
    auto file = MakeCursor();
    CursorImage img;
    ASSERT_TRUE(ParseCursorFile(file.data(), file.size(), img));
    EXPECT_EQ(img.width, 32);
    EXPECT_EQ(img.height, 32);
    EXPECT_EQ(img.hotX, 5);
    EXPECT_EQ(img.hotY, 7);
    EXPECT_EQ(img.pixels[20], 0u);                   // top row, black under the mask: transparent
    EXPECT_EQ(img.pixels[0], 0xFF000000u);           // white under the mask inverts: shown black
    EXPECT_EQ(img.pixels[32 * 5 + 3], 0xFFFFFFFFu);  // white, opaque
    EXPECT_EQ(img.pixels[32 * 5 + 20], 0xFF000000u);
}

TEST(CursorFile, EveryTruncationAndCorruptionFailsCleanly) {
    auto file = MakeCursor();
    CursorImage img;
    for (size_t n = 0; n < file.size(); ++n)
        EXPECT_FALSE(ParseCursorFile(file.data(), n, img)) << n;
    struct Patch {
        size_t offset;
        uint8_t value;
    } patches[] = {{2, 3}, {4, 0}, {18, 0xFF}, {21, 0x7F}, {26, 0xFF}, {26 + 3, 0x80}, {36, 7}};
    for (auto p : patches) {
        auto bad = file;
        bad[p.offset] = p.value;
        EXPECT_FALSE(ParseCursorFile(bad.data(), bad.size(), img)) << p.offset;
    }
}

TEST(CursorFile, LoadsFromDiskAndMissingFilesGiveNull) {
    auto path = std::filesystem::temp_directory_path() / "nerik_test_arrow.cur";
    auto file = MakeCursor();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
    Cursor* c = LoadCursorFile(path.c_str());
    EXPECT_NE(c, nullptr);
    SetCursor(c);
    DestroyCursor(c);
    std::filesystem::remove(path);
    EXPECT_EQ(LoadCursorFile("no-such-pointer.cur"), nullptr);
    for (const std::string& name : ::NotFiles())
        EXPECT_EQ(LoadCursorFile(name.c_str()), nullptr) << name;
    Cursor* arrow = SystemCursor(SystemCursorKind::Arrow);
    EXPECT_NE(arrow, nullptr);
    DestroyCursor(arrow);
}

}  // namespace
}  // namespace nk::os
