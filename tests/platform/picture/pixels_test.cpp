// Resizing, the colour key, mip chains, pixel formats and the DXT block codec.
#include <gtest/gtest.h>

#include "engine/platform/picture/picture.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture {
namespace {

// Colour a goes where x + y is even and colour b where it is odd, so neighbouring pixels always
// differ.
Bitmap Checker(int w, int h, uint32_t a, uint32_t b) {
    Bitmap bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bm.at(x, y) = ((x + y) & 1) ? b : a;
    return bm;
}

TEST(Resize, PointPicksNearestAndBoxAverages) {
    Bitmap src(2, 1);
    src.at(0, 0) = 0xFF000000;
    src.at(1, 0) = 0xFFFFFFFF;
    // Each source pixel covers two target columns, so columns 0 and 1 are black and 2 and 3 are
    // white, on both rows.
    Bitmap up = Resize(src, 4, 2, Filter::kPoint);
    EXPECT_EQ(up.at(0, 1), 0xFF000000u);
    EXPECT_EQ(up.at(1, 0), 0xFF000000u);
    EXPECT_EQ(up.at(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(up.at(3, 1), 0xFFFFFFFFu);

    Bitmap down = Resize(Checker(4, 4, 0xFF000000, 0xFFFFFFFF), 2, 2, Filter::kBox);
    // Each 2 × 2 box holds two black and two white pixels. Their average of 127.5 rounds to 0x80.
    for (uint32_t p : down.pixels) EXPECT_EQ(p, 0xFF808080u);
    // Not an exact halving: a 3 × 1 strip of 0, 90, 180 into 2 × 1 takes 1.5 pixels each.
    Bitmap strip(3, 1);
    strip.at(0, 0) = 0xFF000000, strip.at(1, 0) = 0xFF5A5A5A, strip.at(2, 0) = 0xFFB4B4B4;
    Bitmap two = Resize(strip, 2, 1, Filter::kBox);
    EXPECT_EQ(two.at(0, 0), 0xFF1E1E1Eu);  // (0 + 0.5 × 90) / 1.5 = 30
    EXPECT_EQ(two.at(1, 0), 0xFF969696u);  // (0.5 × 90 + 180) / 1.5 = 150
    // A zero width gives an empty picture instead of a failure or a crash.
    EXPECT_TRUE(Resize(src, 0, 3, Filter::kBox).empty());
}

TEST(ColorKey, OnlyExactMatchesTurnTransparentBlack) {
    Bitmap b(3, 1);
    b.at(0, 0) = 0xFF000000, b.at(1, 0) = 0x00000000 | 0x7F000000, b.at(2, 0) = 0xFF000001;
    ApplyColorKey(b, 0xFF000000);
    EXPECT_EQ(b.at(0, 0), 0u);
    // The key compares all 32 bits including alpha.
    EXPECT_EQ(b.at(1, 0), 0x7F000000u);  // same colour, other alpha: kept
    EXPECT_EQ(b.at(2, 0), 0xFF000001u);
}

TEST(MipChain, HalvesDownToOnePixel) {
    EXPECT_EQ(FullMipCount(100, 60), 7);  // 100x60 50x30 25x15 12x7 6x3 3x1 1x1
    EXPECT_EQ(FullMipCount(1, 1), 1);
    EXPECT_EQ(FullMipCount(1024, 1), 11);
    // A count of 0 asks for the full chain. The result holds only the levels below the source, so
    // 7 levels give 6 entries and chain[2] is 12 × 7. A count of 2 gives the single level below
    // the source.
    auto chain = MipChain(Bitmap(100, 60, 0xFF336699), 0);
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain[2].width, 12);
    EXPECT_EQ(chain[2].height, 7);
    EXPECT_EQ(chain[4].width, 3);
    EXPECT_EQ(chain[4].height, 1);
    EXPECT_EQ(chain[5].at(0, 0), 0xFF336699u);  // a flat picture stays flat all the way
    EXPECT_EQ(MipChain(Bitmap(8, 8), 2).size(), 1u);
}

// Every plain format keeps a colour it can hold exactly through pack and unpack.
TEST(PixelFormats, RoundTripRepresentableColours) {
    struct Case {
        uint32_t format;
        uint32_t colour;
    };
    const Case cases[] = {
        {render::kFormatA8R8G8B8, 0x80FF1020},     {render::kFormatX8R8G8B8, 0xFF123456},
        {render::kFormatR8G8B8, 0xFF123456},       {render::kFormatR5G6B5, 0xFFF7E708},
        {render::kFormatX1R5G5B5, 0xFFF70810},     {render::kFormatA1R5G5B5, 0x00F70810},
        {render::kFormatA4R4G4B4, 0x8811FFEE},     {render::kFormatX4R4G4B4, 0xFF11FFEE},
        {render::kFormatR3G3B2, 0xFF24DB55},       {render::kFormatA8, 0x7F000000},
        {render::kFormatA8R3G3B2, 0x7F24DB55},     {render::kFormatA8B8G8R8, 0x80FF1020},
        {render::kFormatX8B8G8R8, 0xFF102030},     {render::kFormatL8, 0xFF777777},
        {render::kFormatA8L8, 0x40777777},         {render::kFormatA4L4, 0x44777777},
        {render::kFormatA2R10G10B10, 0xFFFF0000},  {render::kFormatA2B10G10R10, 0x55FF00FF},
        {render::kFormatA16B16G16R16, 0x80FF1020},
    };
    // Each colour fits its format exactly. For example, 0xF7 is the 5-bit value 30 widened by
    // repeating its top bits. The 8-byte buffer fits the widest format, 64-bit A16B16G16R16.
    for (const Case& c : cases) {
        Bitmap one(1, 1, c.colour), back;
        uint8_t buffer[8] = {};
        ASSERT_TRUE(PackPixels(c.format, one, buffer, 8)) << c.format;
        ASSERT_TRUE(UnpackPixels(c.format, buffer, 8, 1, 1, back)) << c.format;
        EXPECT_EQ(back.at(0, 0), c.colour) << "format " << c.format;
    }
    EXPECT_FALSE(FormatSupported(999));
    EXPECT_EQ(FormatBits(render::kFormatDxt1), 4);
    EXPECT_EQ(FormatBits(render::kFormatR5G6B5), 16);
    // DXT works on 4-pixel-wide blocks. A width of 5 needs 2 blocks of 16 bytes, so one row of
    // blocks takes 32 bytes.
    EXPECT_EQ(FormatRowBytes(render::kFormatDxt5, 5), 32u);
}

int WorstChannel(const Block a, const Block b) {
    int worst = 0;
    for (int i = 0; i < 16; ++i)
        for (int s = 0; s < 32; s += 8)
            worst = std::max(worst, std::abs(int(a[i] >> s & 255) - int(b[i] >> s & 255)));
    return worst;
}

TEST(Dxt, BlocksRoundTrip) {
    Block flat, gradient, cutout, ramp;
    for (int i = 0; i < 16; ++i) {
        flat[i] = 0xFF3366CC;
        // The gradient grey runs from 0 to 60 in steps of 4. The ramp's alpha runs from 0 to 255
        // in steps of 17. In cutout, every third pixel (6 of the 16) is fully transparent.
        uint32_t v = uint32_t(i * 17), g = uint32_t(i * 4);
        gradient[i] = 0xFF000000 | g << 16 | g << 8 | g;
        cutout[i] = (i % 3 == 0) ? 0 : 0xFFFF0000;
        ramp[i] = (v << 24) | 0x00FF00;
    }
    const uint32_t formats[] = {render::kFormatDxt1, render::kFormatDxt2, render::kFormatDxt3,
                                render::kFormatDxt4, render::kFormatDxt5};
    for (uint32_t f : formats) {
        // 16 bytes hold the largest block, which is the one for formats with alpha. DXT1 uses only
        // the first 8.
        uint8_t block[16];
        Block out;
        EncodeDxtBlock(f, flat, block);
        DecodeDxtBlock(f, block, out);
        EXPECT_LE(WorstChannel(flat, out), 4) << f;
        EncodeDxtBlock(f, gradient, block);
        DecodeDxtBlock(f, block, out);
        EXPECT_LE(WorstChannel(gradient, out), 12) << f;
    }
    uint8_t block[16];
    Block out;
    EncodeDxtBlock(render::kFormatDxt1, cutout, block);
    DecodeDxtBlock(render::kFormatDxt1, block, out);
    // DXT1 can mark pixels transparent black, so a block of red and holes comes back exactly.
    EXPECT_EQ(WorstChannel(cutout, out), 0);  // two colours and holes: exact
    EncodeDxtBlock(render::kFormatDxt3, ramp, block);
    DecodeDxtBlock(render::kFormatDxt3, block, out);
    EXPECT_LE(WorstChannel(ramp, out), 8);
    EncodeDxtBlock(render::kFormatDxt5, ramp, block);
    DecodeDxtBlock(render::kFormatDxt5, block, out);
    EXPECT_LE(WorstChannel(ramp, out), 18);  // eight alpha steps over 0..255
}

// Height 3 fits in one row of 4-high blocks, so a single FormatRowBytes row (two DXT1 blocks)
// holds the whole picture. Each block holds at most white and black, so the result is exact.
TEST(Dxt, PartialBlocksAtTheEdges) {
    Bitmap src(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) src.at(x, y) = x < 4 ? 0xFFFFFFFF : 0xFF000000;
    std::vector<uint8_t> data(FormatRowBytes(render::kFormatDxt1, 5));
    ASSERT_TRUE(PackPixels(render::kFormatDxt1, src, data.data(), data.size()));
    Bitmap back;
    ASSERT_TRUE(UnpackPixels(render::kFormatDxt1, data.data(), data.size(), 5, 3, back));
    EXPECT_EQ(back.pixels, src.pixels);
}

}  // namespace
}  // namespace nk::picture
