// Golden decodes: every fixture (written by tests/data/image/make_fixtures.py and
// checked there against ImageMagick) must decode to its reference picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture {
namespace {

// A failed read is recorded as a test failure naming the file, but the test carries on with
// whatever data holds.
std::vector<uint8_t> Bytes(const std::string& name) {
    std::vector<uint8_t> data;
    EXPECT_TRUE(os::ReadFile(std::string(NERIK_TEST_DATA) + "/image/" + name, data)) << name;
    return data;
}

Bitmap Load(const std::string& name) {
    Bitmap b;
    EXPECT_TRUE(Decode(Bytes(name), b)) << name;
    return b;
}

// Largest channel difference between two pictures of the same size; 256 when the
// sizes differ.
int MaxDifference(const Bitmap& a, const Bitmap& b) {
    // 256 is larger than any possible channel difference (0 to 255), so a size mismatch fails
    // every tolerance.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return 256;
    int worst = 0;
    // Shifts of 0, 8, 16 and 24 visit each of the four 8-bit channels of a packed pixel.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int s = 0; s < 32; s += 8)
            worst = std::max(worst,
                             std::abs(int(a.pixels[i] >> s & 255) - int(b.pixels[i] >> s & 255)));
    return worst;
}

// kOneBitAlpha marks a fixture whose format keeps only one bit of alpha, so the reference alpha is
// reduced to match before comparing.
enum class Expect { kSame, kOneBitAlpha };

struct Golden {
    const char* file;
    const char* reference;
    int tolerance;
    FileFormat format;
    Expect expect = Expect::kSame;
};

// Tolerances are 0 except for JPEG at 1 and DXT at 2, where decoders may round differently.
const Golden kGoldens[] = {
    {"bmp_1.bmp", "ref_mono.png", 0, FileFormat::kBmp},
    {"bmp_4.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_8.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_8_topdown.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_8_core.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_rle8.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_rle4.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_16.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_16_565.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_24.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_24_topdown.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_32.bmp", "ref_opaque.png", 0, FileFormat::kBmp},
    {"bmp_32_alpha.bmp", "ref_alpha.png", 0, FileFormat::kBmp},
    {"dib_24.dib", "ref_opaque.png", 0, FileFormat::kDib},
    {"tga_24.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_24_top.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_24_rle_right.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_32_alpha.tga", "ref_alpha.png", 0, FileFormat::kTga},
    {"tga_32_alpha_rle.tga", "ref_alpha.png", 0, FileFormat::kTga},
    {"tga_16.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_16_rle.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_8_mapped.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_8_mapped_rle.tga", "ref_opaque.png", 0, FileFormat::kTga},
    {"tga_8_grey.tga", "ref_grey.png", 0, FileFormat::kTga},
    {"tga_8_grey_rle.tga", "ref_grey.png", 0, FileFormat::kTga},
    {"png_rgb.png", "ref_opaque.png", 0, FileFormat::kPng},
    {"png_rgba.png", "ref_alpha.png", 0, FileFormat::kPng},
    {"png_palette.png", "ref_opaque.png", 0, FileFormat::kPng},
    {"png_palette_alpha.png", "ref_alpha.png", 0, FileFormat::kPng},
    {"png_grey.png", "ref_grey.png", 0, FileFormat::kPng},
    {"png_rgba16.png", "ref_alpha.png", 0, FileFormat::kPng},
    {"jpeg_rgb.jpg", "jpeg_rgb_golden.png", 1, FileFormat::kJpeg},
    {"jpeg_grey.jpg", "jpeg_grey_golden.png", 1, FileFormat::kJpeg},
    {"jpeg_progressive.jpg", "jpeg_progressive_golden.png", 1, FileFormat::kJpeg},
    {"dds_argb.dds", "ref_alpha.png", 0, FileFormat::kDds},
    {"dds_565.dds", "ref_opaque.png", 0, FileFormat::kDds},
    {"dds_xbgr.dds", "ref_opaque.png", 0, FileFormat::kDds},
    {"dds_l8.dds", "ref_grey.png", 0, FileFormat::kDds},
    {"dds_1555.dds", "ref_alpha.png", 0, FileFormat::kDds, Expect::kOneBitAlpha},
    // ImageMagick's and our DXT decoders round the interpolated colours differently.
    {"dds_dxt1.dds", "dds_dxt1_golden.png", 2, FileFormat::kDds},
    {"dds_dxt5.dds", "dds_dxt5_golden.png", 2, FileFormat::kDds},
};

class GoldenDecode : public testing::TestWithParam<Golden> {};

TEST_P(GoldenDecode, MatchesReference) {
    const Golden& g = GetParam();
    Bitmap want = Load(g.reference);
    if (g.expect == Expect::kOneBitAlpha)
        for (uint32_t& p : want.pixels) p = (p & 0xFFFFFF) | ((p >> 24) >= 128 ? 0xFF000000 : 0);
    Bitmap got = Load(g.file);
    EXPECT_LE(MaxDifference(got, want), g.tolerance) << g.file;

    // ReadInfo reads only the header. It must agree with the full decode on size and report the
    // format listed in the table.
    auto data = Bytes(g.file);
    Info info;
    ASSERT_TRUE(ReadInfo(data, info)) << g.file;
    EXPECT_EQ(info.width, want.width);
    EXPECT_EQ(info.height, want.height);
    EXPECT_EQ(info.format, g.format);
}

// Test names may hold only letters, digits and underscores, so "bmp_8.bmp" becomes "bmp_8_bmp".
// The cast to unsigned char keeps isalnum away from negative char values.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenDecode, testing::ValuesIn(kGoldens), [](const auto& info) {
    std::string n = info.param.file;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// dds_mips holds three levels, with level 1 measuring 3 × 2. Pixels compare as packed ARGB, so the
// 0x80 in level 2 is its alpha.
TEST(DdsLayers, MipChainAndCubeFaces) {
    Layers mips;
    ASSERT_TRUE(DecodeLayers(Bytes("dds_mips.dds"), mips));
    ASSERT_EQ(mips.faces.size(), 1u);
    ASSERT_EQ(mips.faces[0].size(), 3u);
    EXPECT_EQ(mips.faces[0][1].width, 3);
    EXPECT_EQ(mips.faces[0][1].height, 2);
    EXPECT_EQ(mips.faces[0][1].at(2, 1), 0xFFFF0000u);
    EXPECT_EQ(mips.faces[0][2].at(0, 0), 0x800000FFu);
    Info info;
    ASSERT_TRUE(ReadInfo(Bytes("dds_mips.dds"), info));
    EXPECT_EQ(info.mipLevels, 3);
    EXPECT_FALSE(info.cubeMap);

    Layers cube;
    ASSERT_TRUE(DecodeLayers(Bytes("dds_cube.dds"), cube));
    ASSERT_TRUE(ReadInfo(Bytes("dds_cube.dds"), info));
    EXPECT_TRUE(info.cubeMap);
    ASSERT_EQ(cube.faces.size(), 6u);
    // One colour per face. The sixth carries alpha 0x80, so a decoder that dropped alpha would
    // fail on that face.
    const uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                 0xFFFFFF00, 0xFF00FFFF, 0x80FF00FF};
    for (int f = 0; f < 6; ++f) {
        ASSERT_EQ(cube.faces[f].size(), 2u);
        EXPECT_EQ(cube.faces[f][0].width, 4);
        EXPECT_EQ(cube.faces[f][0].at(3, 3), colours[f]) << f;
        EXPECT_EQ(cube.faces[f][1].at(1, 1), colours[f]) << f;
    }
    // The plain decode gives the first face.
    Bitmap top;
    ASSERT_TRUE(Decode(Bytes("dds_cube.dds"), top));
    EXPECT_EQ(top.at(0, 0), colours[0]);
}

TEST(Identify, ByContentNotName) {
    EXPECT_EQ(Identify(Bytes("png_rgb.png")), FileFormat::kPng);
    EXPECT_EQ(Identify(Bytes("dib_24.dib")), FileFormat::kDib);
    EXPECT_EQ(Identify(Bytes("tga_24.tga")), FileFormat::kTga);
    // These 22 bytes of text match no known header, and neither does an empty buffer.
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd',
                                 '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!'};
    EXPECT_EQ(Identify(text), FileFormat::kUnknown);
    EXPECT_EQ(Identify({}), FileFormat::kUnknown);
    Bitmap b;
    EXPECT_FALSE(Decode(text, b));
    // A refused decode leaves the bitmap empty rather than half filled.
    EXPECT_TRUE(b.empty());
}

TEST(Refused, ColourMappedTgaWithoutItsMap) {
    Bitmap b;
    Info info;
    // A colour-mapped TGA without its map is refused by both the full decode and the header read.
    EXPECT_FALSE(Decode(Bytes("tga_8_mapped_nomap.tga"), b));
    EXPECT_FALSE(ReadInfo(Bytes("tga_8_mapped_nomap.tga"), info));
    EXPECT_TRUE(Decode(Bytes("tga_8_mapped.tga"), b));  // the same picture with its map
}

}  // namespace
}  // namespace nk::picture
