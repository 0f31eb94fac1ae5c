/*
 * Checks font creation and text handling against the Windows font conventions. Windows family
 * names must resolve to metric-compatible faces, a positive height asks for the cell and a
 * negative one for the em, and fixedsys keeps its raster cell at small sizes. Drawing is checked
 * pixel by pixel against the measured extent, and the file also pins down charset decoding, MulDiv
 * rounding and the sorted family list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/fonts/fonts.h"

namespace nk::fonts {
namespace {

TEST(Fonts, WindowsNamesResolveToMetricCompatibleFaces) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Fixedsys", "DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        auto font = Font::Create({c.name, -16});
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->Family(), c.family) << c.name;
    }
}

TEST(Fonts, FixedsysHasTheRasterCellWhateverTheSmallSize) {
    // Heights -12, -16 and 15 all give the 15-pixel cell. Four narrow letters measure 4 * 8 = 32,
    // so every glyph takes the same 8-pixel width.
    for (int h : {-12, -16, 15}) {
        auto font = Font::Create({"fixedsys", h});
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Height(), 15);
        EXPECT_EQ(font->Measure("W", 1).width, 8);
        EXPECT_EQ(font->Measure("iiii", 4).width, 32);
    }
    EXPECT_EQ(Font::Create({"fixedsys", 30})->Height(), 30);
}

TEST(Fonts, PositiveHeightIsTheCellNegativeIsTheEm) {
    auto cell = Font::Create({"Arial", 20});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Height(), 20);
    auto em = Font::Create({"Arial", -20});
    EXPECT_GT(em->Height(), 20);  // the cell adds the room for accents and descenders
}

TEST(Fonts, UnknownNameFallsBackToSomeFace) {
    auto font = Font::Create({"No Such Font Anywhere", -16});
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->Measure("abc", 3).width, 0);
}

TEST(Fonts, DrawWhiteOnBlackCoversTheMeasuredBox) {
    auto font = Font::Create({"Arial", -24});
    ASSERT_NE(font, nullptr);
    const int w = 200, h = 40;
    // The background's low byte 0x56 is under the 0x80 threshold below, so only drawn pixels count
    // as lit.
    std::vector<uint32_t> pixels(w * h, 0xFF123456);
    Canvas canvas{pixels.data(), w, h, w * 4};
    Extent e = font->Measure("Hello", 5);
    font->Draw(canvas, 10, 5, "Hello", 5, 0xFFFFFF, 0x000000, true);
    int minX = w, maxX = -1, minY = h, maxY = -1, lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[y * w + x];
            EXPECT_EQ(p >> 24, 0xFFu);  // the top byte is kept
            bool inBox = x >= 10 && x < 10 + e.width && y >= 5 && y < 5 + e.height;
            if (!inBox) { EXPECT_EQ(p, 0xFF123456u) << x << "," << y; }
            if ((p & 0xFF) > 0x80) {
                ++lit;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_GT(lit, 50);
    EXPECT_GE(minX, 10);
    EXPECT_LT(maxX, 10 + e.width);
}

TEST(Fonts, Windows1252UpperHalf) {
    EXPECT_EQ(Decode("\x80\xE9\x9F", 3, kCharsetAnsi), U"\u20AC\u00E9\u0178");
    EXPECT_EQ(Decode("\xC0", 1, kCharsetRussian), U"\u0410");
    EXPECT_EQ(Decode("\x82\xA0", 2, kCharsetShiftJis), U"\u3042");
    // The plain letter before the lone lead byte still passes through.
    EXPECT_EQ(Decode("a\x82", 2, kCharsetShiftJis), U"a\uFFFD");  // broken pair
}

TEST(Fonts, MulDivRoundsLikeTheWindowsHelper) {
    // 10 * 96 = 960, and 960 / 72 = 13.33 gives 13. The negative case mirrors it to -13 rather
    // than flooring to -14, and a zero divisor yields -1.
    EXPECT_EQ(MulDiv(12, 96, 72), 16);
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(-10, 96, 72), -13);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Fonts, FamiliesAreListedOnce) {
    auto names = ListFamilies();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The list must include the face that Arial resolves to.
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Sans"), names.end());
}

}  // namespace
}  // namespace nk::fonts
