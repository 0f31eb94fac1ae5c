// Writing pictures: what each writer puts in the header, and that our readers
// (and so the engine) read back what was written.
#include <gtest/gtest.h>

#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture {
namespace {

// Channels rise with position: red x × 18, green y × 36, blue (x + y) × 12, and alpha x × 19 when
// asked. At x = 12 and y = 6 these reach 216, 216, 216 and 228, so no channel overflows into its
// neighbour.
Bitmap Sample(bool withAlpha) {
    Bitmap b(13, 7);  // odd sizes: padded rows, partial DXT blocks
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            b.at(x, y) = (withAlpha ? uint32_t(x * 19) << 24 : 0xFF000000) |
                         uint32_t(x * 18) << 16 | uint32_t(y * 36) << 8 | uint32_t((x + y) * 12);
    return b;
}

// The top byte is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more cannot
// shift into an int's sign bit.
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

// Only the pixel counts are compared before the channel loop. The width and height are checked
// separately through ReadInfo.
int MaxDifference(const Bitmap& a, const Bitmap& b) {
    if (a.pixels.size() != b.pixels.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int s = 0; s < 32; s += 8)
            worst = std::max(worst,
                             std::abs(int(a.pixels[i] >> s & 255) - int(b.pixels[i] >> s & 255)));
    return worst;
}

// readAs is the format ReadInfo must report for the written file. ddsFormat is used only when
// writing DDS.
struct RoundTrip {
    FileFormat format;
    uint32_t ddsFormat;
    bool alpha;
    int tolerance;
    FileFormat readAs;
};

class Encoded : public testing::TestWithParam<RoundTrip> {};

TEST_P(Encoded, ReadsBack) {
    const RoundTrip& c = GetParam();
    Bitmap src = Sample(c.alpha);
    std::vector<uint8_t> file;
    SaveOptions options;
    options.ddsFormat = c.ddsFormat;
    ASSERT_TRUE(Encode(c.format, src, file, options));
    Info info;
    ASSERT_TRUE(ReadInfo(file, info));
    EXPECT_EQ(info.format, c.readAs);
    EXPECT_EQ(info.width, 13);
    EXPECT_EQ(info.height, 7);
    Bitmap back;
    ASSERT_TRUE(Decode(file, back));
    // JPEG stores no alpha, so the source is made opaque before it is compared with the decoded
    // picture.
    if (c.format == FileFormat::kJpeg)
        for (uint32_t& p : src.pixels) p |= 0xFF000000;
    EXPECT_LE(MaxDifference(src, back), c.tolerance);
}

// Lossless writers have tolerance 0. R5G6B5 loses the low bits of each channel, and JPEG and DXT
// are lossy.
INSTANTIATE_TEST_SUITE_P(
    Formats, Encoded,
    testing::Values(RoundTrip{FileFormat::kBmp, 0, false, 0, FileFormat::kBmp},
                    RoundTrip{FileFormat::kBmp, 0, true, 0, FileFormat::kBmp},
                    RoundTrip{FileFormat::kDib, 0, true, 0, FileFormat::kDib},
                    RoundTrip{FileFormat::kPng, 0, false, 0, FileFormat::kPng},
                    RoundTrip{FileFormat::kPng, 0, true, 0, FileFormat::kPng},
                    RoundTrip{FileFormat::kJpeg, 0, false, 24, FileFormat::kJpeg},
                    RoundTrip{FileFormat::kDds, render::kFormatA8R8G8B8, true, 0, FileFormat::kDds},
                    RoundTrip{FileFormat::kDds, render::kFormatR5G6B5, false, 8, FileFormat::kDds},
                    // Colours change in two directions inside each block: DXT loses the most here.
                    RoundTrip{FileFormat::kDds, render::kFormatDxt1, false, 40, FileFormat::kDds},
                    RoundTrip{FileFormat::kDds, render::kFormatDxt3, true, 40, FileFormat::kDds},
                    RoundTrip{FileFormat::kDds, render::kFormatDxt5, true, 40, FileFormat::kDds}));

TEST(Encode, BmpDepthFollowsAlpha) {
    std::vector<uint8_t> opaque, keyed;
    ASSERT_TRUE(Encode(FileFormat::kBmp, Sample(false), opaque));
    ASSERT_TRUE(Encode(FileFormat::kBmp, Sample(true), keyed));
    // Offset 28 is the BMP bits-per-pixel field: a 14-byte file header plus 14 bytes into the info
    // header. A picture with alpha is written at 32 bits and an opaque one at 24.
    EXPECT_EQ(opaque[28], 24);
    EXPECT_EQ(keyed[28], 32);
    // Offset 2 holds the whole file's size.
    EXPECT_EQ(Le32(opaque, 2), opaque.size());
    std::vector<uint8_t> dib;
    ASSERT_TRUE(Encode(FileFormat::kDib, Sample(false), dib));
    EXPECT_EQ(Le32(dib, 0), 40u);  // a packed DIB starts with its info header
}

TEST(Encode, DdsNamesItsFormat) {
    for (uint32_t f : {render::kFormatDxt1, render::kFormatDxt2, render::kFormatDxt3,
                       render::kFormatDxt4, render::kFormatDxt5}) {
        std::vector<uint8_t> dds;
        SaveOptions o;
        o.ddsFormat = f;
        ASSERT_TRUE(Encode(FileFormat::kDds, Sample(true), dds, o));
        // Offset 84 is the DDS pixel-format FourCC: 4 magic bytes, then 72 header bytes, then 8
        // into the pixel-format block. The format constant is stored there as it stands.
        EXPECT_EQ(Le32(dds, 84), f);
        Info info;
        ASSERT_TRUE(ReadInfo(dds, info));
        EXPECT_EQ(info.pixelFormat, f);
    }
    std::vector<uint8_t> plain;
    ASSERT_TRUE(Encode(FileFormat::kDds, Sample(true), plain));
    EXPECT_EQ(Le32(plain, 88), 32u);           // bits per pixel
    EXPECT_EQ(Le32(plain, 104), 0xFF000000u);  // alpha mask
    // The plain DDS is the 128-byte header (magic plus 124) followed by 13 × 7 pixels of 4 bytes,
    // with no row padding.
    EXPECT_EQ(plain.size(), 128u + 13 * 7 * 4);
}

TEST(Encode, RefusesWhatItCannotWrite) {
    std::vector<uint8_t> out;
    // TGA can be read but not written. An empty bitmap and an unknown DDS format are refused too.
    EXPECT_FALSE(Encode(FileFormat::kTga, Sample(false), out));
    EXPECT_FALSE(Encode(FileFormat::kBmp, Bitmap{}, out));
    SaveOptions o;
    o.ddsFormat = 12345;
    EXPECT_FALSE(Encode(FileFormat::kDds, Sample(false), out, o));
}

TEST(Files, WriteAndReadBack) {
    std::string path = testing::TempDir() + "/picture_files_test.bin";
    std::vector<uint8_t> data = {1, 2, 3, 4, 5}, back;
    ASSERT_TRUE(os::WriteFile(path, data));
    ASSERT_TRUE(os::ReadFile(path, back));
    EXPECT_EQ(back, data);
    // A failed read empties the output vector, so stale bytes from the earlier read are gone.
    EXPECT_FALSE(os::ReadFile(path + ".missing", back));
    EXPECT_TRUE(back.empty());
    // Writing fails when the folder does not exist, rather than creating it.
    EXPECT_FALSE(os::WriteFile("/nonexistent-folder/x.bmp", data));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace nk::picture
