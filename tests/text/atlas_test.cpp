/*
 * Checks the font atlas builder and its texel filler. Every character from 32 to 255 must get a
 * non-empty cell inside the texture, and no two cells may overlap. The texture size is chosen from
 * the glyph height and capped by the device limit passed in, which scales the font down when
 * needed. FillTexels4444 turns the picture's brightness, together with ink, paper and opacity,
 * into 16-bit texels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/text/atlas.h"

namespace nk::text {
namespace {

FontChoice Fixedsys() { return FontChoice{"Fixedsys", 12}; }

TEST(FontAtlas, EveryCharacterGetsItsOwnCellInsideTheTexture) {
    for (FontChoice choice :
         {Fixedsys(), FontChoice{"Arial", 30, true, true}, FontChoice{"Times New Roman", 8}}) {
        // The second argument caps the texture side; a cap of 4096 leaves room for each of these
        // fonts.
        FontAtlas atlas = BuildAtlas(choice, 4096);
        ASSERT_NE(atlas.font, nullptr) << choice.name;
        for (int c = 32; c < 256; ++c) {
            const Glyph& g = atlas.glyphs[c];
            EXPECT_GT(g.height, 0) << choice.name << " " << c;
            EXPECT_LE(g.right, 1.0f);
            EXPECT_LE(g.bottom, 1.0f);
            EXPECT_LT(g.left, g.right);
            for (int d = 32; d < c; ++d) {
                const Glyph& h = atlas.glyphs[d];
                // Two cells in texture coordinates are apart when one lies wholly left of, right
                // of, above or below the other; touching edges count as apart.
                bool apart = g.left >= h.right || h.left >= g.right || g.top >= h.bottom ||
                             h.top >= g.bottom;
                ASSERT_TRUE(apart) << choice.name << ": " << c << " overlaps " << d;
            }
        }
    }
}

TEST(FontAtlas, SizeFollowsTheHeightOfG) {
    EXPECT_EQ(BuildAtlas({"Arial", 8, false, false, 1}, 4096).size, 256);  // cell below 16
    EXPECT_EQ(BuildAtlas({"Arial", 20}, 4096).size, 512);                  // 16..40
    EXPECT_EQ(BuildAtlas({"Arial", 40}, 4096).size, 1024);                 // above 40
    // The wide spacing of character set 0 does not fit 224 small glyphs in 256.
    EXPECT_EQ(BuildAtlas({"Arial", 8}, 4096).size, 512);
}

TEST(FontAtlas, FixedsysCellsAreEightByFifteen) {
    FontAtlas atlas = BuildAtlas(Fixedsys(), 4096);
    EXPECT_EQ(atlas.glyphs['A'].width, 8);
    EXPECT_EQ(atlas.glyphs['A'].height, 15);
    EXPECT_EQ(atlas.lineHeight, 15);
    EXPECT_EQ(atlas.scale, 1.0f);
}

TEST(FontAtlas, SmallDeviceTexturesScaleTheFontDown) {
    // Arial 40 takes 1024 uncapped, as shown above, so a cap of 512 halves the scale; glyph widths
    // stay in full-size pixels, to within 2.
    FontAtlas atlas = BuildAtlas({"Arial", 40}, 512);
    ASSERT_NE(atlas.font, nullptr);
    EXPECT_EQ(atlas.size, 512);
    EXPECT_FLOAT_EQ(atlas.scale, 0.5f);
    FontAtlas full = BuildAtlas({"Arial", 40}, 4096);
    EXPECT_NEAR(atlas.glyphs['W'].width, full.glyphs['W'].width, 2);
}

// The texel rules on a picture of four brightness levels.
TEST(FontAtlas, TexelsFollowInkPaperAndOpacity) {
    FontAtlas atlas;
    atlas.size = 2;
    // The four pixels hold black, white, a dim grey whose top nibble is 0, and mid grey.
    atlas.picture = {0x000000, 0xFFFFFF, 0x0F0F0F, 0x808080};
    // With paper 0, texels are white with brightness as alpha, so ink must tint them later. With
    // paper set, the RGB holds the ink's top nibbles, and opacity fills the alpha and mixes in
    // paper. For example, mid grey blends ink F,8,4 with paper 0,0,F to about 8,4,9.
    struct Case {
        uint32_t ink, paper;
        bool opaque;
        std::vector<uint16_t> texels;
    } cases[] = {
        {0xFFFF0000, 0, false, {0x0000, 0xFFFF, 0x0000, 0x8FFF}},
        {0xFFFF0000, 0, true, {0x0000, 0xFFFF, 0x0000, 0x8FFF}},  // opacity needs paper
        {0xFFFF8040, 0xFF0000FF, false, {0x0000, 0xFF84, 0x0000, 0x8F84}},
        {0xFFFF8040, 0xFF0000FF, true, {0xF00F, 0xFF84, 0xF00F, 0xF849}},
    };
    for (const Case& c : cases) {
        uint16_t out[2 * 2] = {};
        // The last argument is the row pitch in bytes: two 16-bit texels.
        FillTexels4444(atlas, c.ink, c.paper, c.opaque, reinterpret_cast<uint8_t*>(out), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.texels[i]) << std::hex << c.ink << " " << c.paper << " " << i;
    }
}

}  // namespace
}  // namespace nk::text
