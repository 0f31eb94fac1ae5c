// Loading pictures: the colour key and the transparency contract, texture flags,
// the reduction factor, internal images, and the notices.
#include <cstring>
#include <span>

#include "engine/platform/picture/pixels.h"
#include "engine/platform/picture/testing.h"
#include "tests/image/fixture.h"
#include "tests/support/not_files.h"

namespace nk::test {
namespace {

using picture::Bitmap;
using picture::FileFormat;

// Pixels are 32-bit ARGB values with alpha in the top byte, so both constants are fully opaque.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Black left half, white right half.
Bitmap Halves(int w, int h) {
    // The first w / 2 columns are black and the rest white. With w = 8, columns 0–3 are black and
    // 4–7 white; an odd width puts the middle column on the white side.
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = x < w / 2 ? kBlack : kWhite;
    return b;
}

// The key in force when LoadImage runs decides the holes. Changing it afterwards leaves image 1 as
// loaded. A keyed pixel becomes 0, with colour and alpha both cleared. Flag 1 keeps the picture
// one to one.
TEST_F(ImageTest, ColorKeyAppliesToLaterLoadsOnly) {
    std::string bmp = Write("halves.bmp", Halves(8, 4), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 1, 1);
    SetImageColorKey(255, 255, 255);
    LoadImage(bmp.c_str(), 2, 1);
    EXPECT_EQ(TakeError(), 0);
    Bitmap first = Top(1), second = Top(2);
    EXPECT_EQ(first.at(0, 0), 0u);       // start-up key: black is a hole
    EXPECT_EQ(first.at(7, 3), kWhite);   // white stays opaque
    EXPECT_EQ(second.at(0, 0), kBlack);  // black now opaque
    EXPECT_EQ(second.at(7, 3), 0u);      // white is the hole
}

// The JPEG is saved at quality 100, because the checks compare the keyed corner and the white
// corner against exact values.
TEST_F(ImageTest, JpegIsKeyedLikeBmp) {
    Bitmap halves = Halves(16, 16);
    std::vector<uint8_t> bytes;
    picture::SaveOptions best;
    best.jpegQuality = 100;
    ASSERT_TRUE(picture::Encode(FileFormat::kJpeg, halves, bytes, best));
    std::string path = Temp("halves.jpg");
    ASSERT_TRUE(os::WriteFile(path, bytes));
    LoadImage(path.c_str(), 1, 1);
    Bitmap top = Top(1);
    EXPECT_EQ(top.at(0, 0), 0u);
    EXPECT_EQ(top.at(15, 15), kWhite);
}

// PNG, TGA and DDS keep their own alpha whatever the key, even when the key's
// colour is in the picture.
TEST_F(ImageTest, PngTgaDdsKeepTheirAlpha) {
    for (const char* name : {"png_rgba.png", "tga_32_alpha.tga", "dds_argb.dds"}) {
        Bitmap want;
        std::vector<uint8_t> data;
        ASSERT_TRUE(os::ReadFile(Fixture(name), data));
        ASSERT_TRUE(picture::Decode(data, want));
        // Row 4 of each fixture is opaque. Taking the key from there makes the key's colour really
        // occur in the picture. The shifts drop the alpha byte: `>>` binds tighter than `&`, so
        // each expression picks one channel.
        uint32_t opaque = want.at(0, 4);  // bottom row: alpha 255
        SetImageColorKey(opaque >> 16 & 255, opaque >> 8 & 255, opaque & 255);
        LoadImage(Fixture(name).c_str(), 1, 1);
        ASSERT_EQ(TakeError(), 0) << name;
        EXPECT_EQ(Top(1).pixels, want.pixels) << name;
        EXPECT_EQ(TopDesc(1).format, render::kFormatA8R8G8B8) << name;
    }
}

// On a device that allows only power-of-two sizes, 100x60 rounds up to 128x64. Flag 1 places the
// picture in the corner, and the scales give the used fraction: 100 / 128 = 0.78125 and 60 / 64 =
// 0.9375. ImageWidth keeps the logical 100.
TEST_F(ImageTest, ExactSizeOnADeviceThatRoundsUp) {
    picture::testing::SetPow2Only(true);
    std::string bmp = Write("wide.bmp", Bitmap(100, 60, 0xFF336699), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 1, 1);
    EXPECT_EQ(TopDesc(1).width, 128u);
    EXPECT_EQ(TopDesc(1).height, 64u);
    EXPECT_FLOAT_EQ(image::ImageScaleU(1), 0.78125f);
    EXPECT_FLOAT_EQ(image::ImageScaleV(1), 0.9375f);
    EXPECT_EQ(image::ImageWidth(1), 100);
    EXPECT_EQ(Top(1).at(99, 59), 0xFF336699u);  // placed one to one, not stretched

    // Without the flag the texture is still 128x64, but the picture is resampled across all of it.
    // The last texel (127, 63) therefore holds the colour and both scales are 1.
    LoadImage(bmp.c_str(), 2);  // standard: stretched over the whole texture
    EXPECT_EQ(TopDesc(2).width, 128u);
    EXPECT_FLOAT_EQ(image::ImageScaleU(2), 1.0f);
    EXPECT_FLOAT_EQ(image::ImageScaleV(2), 1.0f);
    EXPECT_EQ(image::ImageWidth(2), 100);
    EXPECT_EQ(image::ImageHeight(2), 60);
    EXPECT_EQ(Top(2).at(127, 63), 0xFF336699u);
}

// A 64x32 picture gives seven levels, with widths 64, 32, 16, 8, 4, 2 and 1. The height stops at 1
// from level 5 on, so level 6 is a single 1x1 texel.
TEST_F(ImageTest, StandardLoadMakesAFullMipChain) {
    std::string bmp = Write("square.bmp", Bitmap(64, 32, kWhite), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 1);
    auto* t = static_cast<render::Texture*>(image::ImageTexture(1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetLevelCount(), 7u);
    render::Surface* last = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(6, &last), render::kOk);
    Bitmap one;
    picture::ReadSurface(last, nullptr, one);
    // Each surface obtained from GetSurfaceLevel or GetCubeMapSurface is released after use.
    last->Release();
    EXPECT_EQ(one.at(0, 0), kWhite);
}

// The fourth argument divides the texture size: 256 / 2 = 128. A divisor of 16384 would give less
// than one texel, so the size is kept at 1. The logical width stays 256 in both cases.
TEST_F(ImageTest, ReductionShrinksTheTextureNotTheImage) {
    std::string bmp = Write("big.bmp", Bitmap(256, 256, kWhite), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 1, 0, 2);
    EXPECT_EQ(TopDesc(1).width, 128u);
    EXPECT_EQ(TopDesc(1).height, 128u);
    EXPECT_EQ(image::ImageWidth(1), 256);
    LoadImage(bmp.c_str(), 2, 0, 16384);
    EXPECT_EQ(TopDesc(2).width, 1u);
    EXPECT_EQ(image::ImageWidth(2), 256);
}

TEST_F(ImageTest, CubeMapFromDds) {
    // Flag 2 asks for a cube texture, which the type check below confirms.
    LoadImage(Fixture("dds_cube.dds").c_str(), 1, 2);
    ASSERT_EQ(TakeError(), 0);
    render::BaseTexture* t = image::ImageTexture(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetType(), render::kResourceCubeTexture);
    auto* cube = static_cast<render::CubeTexture*>(t);
    render::Surface* face = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(render::kCubeFaceNegativeX, 0, &face), render::kOk);
    Bitmap px;
    picture::ReadSurface(face, nullptr, px);
    face->Release();
    EXPECT_EQ(px.at(0, 0), 0xFF00FF00u);
}

// A DDS file whose levels fit the texture is copied as stored: its DXT blocks are
// not decoded and encoded again.
TEST_F(ImageTest, DdsLevelsGoInAsStored) {
    std::vector<uint8_t> dds;
    picture::SaveOptions dxt1;
    dxt1.ddsFormat = render::kFormatDxt1;
    Bitmap b(4, 4);
    for (int i = 0; i < 16; ++i)
        b.pixels[i] = 0xFF000000u | uint32_t(i * 16) << 8 | uint32_t(255 - i * 9);
    // Each of the 16 pixels gets its own colour: green rises with the index and blue falls.
    ASSERT_TRUE(picture::Encode(FileFormat::kDds, b, dds, dxt1));
    // Three levels: 4x4, 2x2 and 1x1, one block each, the lower two flat red and blue.
    dds[10] |= 0x02;  // the mip-count flag (0x20000) sits in the third byte of the flags
    dds[28] = 3;
    const uint8_t red[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0},
                  blue[8] = {0x1F, 0, 0x1F, 0, 0, 0, 0, 0};
    dds.insert(dds.end(), red, red + 8);
    dds.insert(dds.end(), blue, blue + 8);
    std::string path = Temp("levels.dds");
    ASSERT_TRUE(os::WriteFile(path, dds));
    LoadImage(path.c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    auto* t = static_cast<render::Texture*>(image::ImageTexture(1));
    ASSERT_EQ(t->GetLevelCount(), 3u);
    EXPECT_EQ(TopDesc(1).format, render::kFormatDxt1);
    render::LockedRect lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, render::kLockReadOnly), render::kOk);
    // Level 0's block is the first data after the 128-byte DDS header (a 4-byte magic plus a
    // 124-byte header). Matching it byte for byte shows the block was not re-encoded.
    EXPECT_EQ(std::memcmp(lr.bits, dds.data() + 128, 8), 0);
    t->UnlockRect(0);
    ASSERT_EQ(t->LockRect(2, &lr, nullptr, render::kLockReadOnly), render::kOk);
    // Level 2 must equal the appended blue block, which could only come from the file.
    EXPECT_EQ(std::memcmp(lr.bits, blue, 8), 0);
    t->UnlockRect(2);
}

// Real block-compressed files: every texture level the file stores at that size and in
// that format holds the file's own blocks, whatever the flag; the other levels are
// decoded, resampled and encoded once.
TEST_F(ImageTest, DxtBlocksAreKeptWhereTheSizeIsKept) {
    struct Case {
        const char* file;
        int flag;
        // The count is a lower bound: the test counts how many levels match, not which ones.
        int copiedLevels;  // at least
    } cases[] = {
        {"dds_dxt1_mips.dds", 0, 8}, {"dds_dxt1_mips.dds", 1, 1}, {"dds_dxt1_mips.dds", 2, 8},
        {"dds_dxt5_odd.dds", 1, 1},  {"dds_dxt5_odd.dds", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file;
        ASSERT_TRUE(os::ReadFile(Fixture(c.file), file));
        picture::Info info;
        ASSERT_TRUE(picture::ReadInfo(file, info));
        LoadImage(Fixture(c.file).c_str(), 1, c.flag);
        ASSERT_EQ(TakeError(), 0) << c.file;
        auto* base = image::ImageTexture(1);
        ASSERT_NE(base, nullptr);
        int copied = 0;
        // Flag 2 builds a cube texture, so the loop reads the negative-Z face at each level. The
        // other flags read the 2D levels.
        for (uint32_t level = 0; level < base->GetLevelCount(); ++level) {
            render::Surface* s = nullptr;
            if (c.flag == 2)
                static_cast<render::CubeTexture*>(base)->GetCubeMapSurface(
                    render::kCubeFaceNegativeZ, level, &s);
            else
                static_cast<render::Texture*>(base)->GetSurfaceLevel(level, &s);
            ASSERT_NE(s, nullptr);
            std::span<const uint8_t> stored;
            // A level counts as kept only if its format matches the file, the file stores it, and
            // its size is the file's size halved per level, clamped at 1. For example, width 20 at
            // level 5 gives 20 >> 5 = 0, which is clamped to 1. Because `&&` stops early,
            // StoredLevel runs only once all of these hold.
            const bool kept = s->GetFormat() == info.pixelFormat && int(level) < info.mipLevels &&
                              s->GetWidth() == std::max(1u, uint32_t(info.width) >> level) &&
                              s->GetHeight() == std::max(1u, uint32_t(info.height) >> level) &&
                              picture::StoredLevel(file, 0, int(level), stored);
            if (kept) {
                render::LockedRect lr{};
                ASSERT_EQ(s->LockRect(&lr, nullptr, render::kLockReadOnly), render::kOk);
                // Rows are compared one at a time. The texture's rows are `lr.pitch` apart and the
                // file's rows are `row` apart, and the loop stops when it runs past the stored
                // bytes.
                const size_t row = picture::FormatRowBytes(s->GetFormat(), int(s->GetWidth()));
                for (size_t y = 0; y * row < stored.size(); ++y)
                    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                                          stored.data() + y * row, row),
                              0)
                        << c.file << " flag " << c.flag << " level " << level << " row " << y;
                s->UnlockRect();
                ++copied;
            }
            s->Release();
        }
        EXPECT_GE(copied, c.copiedLevels) << c.file << " flag " << c.flag;
        // Image 1 is deleted so the next case starts from an empty slot.
        DeleteImage(1);
    }
}

// A missing file gives 506 with nothing printed, and it also removes the image that was loaded
// under number 3. Numbers 0 and 22000001 are refused with 501.
TEST_F(ImageTest, FailedLoadsLeaveTheNumberEmpty) {
    std::string bmp = Write("ok.bmp", Bitmap(4, 4, kWhite), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 3);
    ::testing::internal::CaptureStderr();
    LoadImage((dir_ + "/missing.bmp").c_str(), 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no message for a missing file
    EXPECT_EQ(TakeError(), 506);
    EXPECT_EQ(ImageExist(3), 0);  // the image that was there is gone

    // A header that reads but pixels that do not: the message, then 506.
    std::vector<uint8_t> bytes;
    picture::Encode(FileFormat::kBmp, Bitmap(4, 4, kWhite), bytes);
    // 60 bytes keep the BMP header readable but cut off the pixels.
    bytes.resize(60);
    std::string cut = Temp("cut.bmp");
    os::WriteFile(cut, bytes);
    ::testing::internal::CaptureStderr();
    LoadImage(cut.c_str(), 3);
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("Failed to load texture for image library"),
        std::string::npos);
    EXPECT_EQ(TakeError(), 506);

    LoadImage(bmp.c_str(), 0);
    EXPECT_EQ(TakeError(), 501);
    LoadImage(bmp.c_str(), 22000001);
    EXPECT_EQ(TakeError(), 501);
}

// Every name from NotFiles, under each of the three flags, fails with the same 506 as a missing
// file and leaves number 3 empty.
TEST_F(ImageTest, WhatIsNotAFileIsRefusedWithTheLoadCode) {
    for (const std::string& name : ::NotFiles())
        for (int flag : {0, 1, 2}) {
            LoadImage(name.c_str(), 3, flag);
            EXPECT_EQ(TakeError(), 506) << name << " flag " << flag;
            EXPECT_EQ(ImageExist(3), 0);
        }
}

// Internal images take numbers from -1 downwards. A path that differs only in case gets the number
// it already has, and a removed number is handed out again. A missing file returns 0 and sets no
// error, and LoadImageExact reports failure as false, also with no error.
TEST_F(ImageTest, InternalImagesTakeNegativeNumbers) {
    std::string a = Write("Alpha.bmp", Bitmap(4, 4, kWhite), FileFormat::kBmp);
    std::string b = Write("beta.bmp", Bitmap(4, 4, kBlack), FileFormat::kBmp);
    EXPECT_EQ(image::LoadInternalImage(a.c_str()), -1);
    EXPECT_EQ(image::LoadInternalImage(b.c_str()), -2);
    std::string upper = a;
    // The last 9 characters are "Alpha.bmp", replaced here by the same name in capitals.
    upper.replace(upper.size() - 9, 9, "ALPHA.BMP");  // the same file, other case
    EXPECT_EQ(image::LoadInternalImage(upper.c_str()), -1);
    image::Remove(-1);
    EXPECT_EQ(image::LoadInternalImage(b.c_str()), -2);
    EXPECT_EQ(image::LoadInternalImage(a.c_str()), -1);  // the freed number again
    EXPECT_EQ(image::LoadInternalImage((dir_ + "/none.bmp").c_str()), 0);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_TRUE(image::LoadImageExact(a.c_str(), 5));
    EXPECT_FALSE(image::LoadImageExact((dir_ + "/none.bmp").c_str(), 6));
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(ImageTest, NoticesAndQueries) {
    // The counters are static so the captureless lambdas can reach them without capturing
    // anything.
    static int changed = 0;
    static render::BaseTexture* freed = nullptr;
    image::SetImageChangedHandler([] { ++changed; });
    image::SetTextureFreedHandler([](render::BaseTexture* t) { freed = t; });
    changed = 0;
    std::string bmp = Write("n.bmp", Bitmap(4, 4, kWhite), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 1);
    EXPECT_EQ(changed, 1);
    render::BaseTexture* t = image::ImageTexture(1);
    EXPECT_STREQ(image::ImageFileName(1), bmp.c_str());
    // Reloading into the same number passes the old texture to the freed handler and counts as one
    // more change.
    LoadImage(bmp.c_str(), 1);  // replaces: the old texture is announced first
    EXPECT_EQ(freed, t);
    EXPECT_EQ(changed, 2);
    DeleteImage(1);
    EXPECT_EQ(ImageExist(1), 0);
    EXPECT_EQ(TakeError(), 0);
    // Deleting an empty number gives 502; number 0 gives 501. Queries on an empty number return
    // -1, a scale of 1, and null texture and file name. RetiredImageCommand reports 116.
    DeleteImage(1);
    EXPECT_EQ(TakeError(), 502);
    EXPECT_EQ(ImageExist(0), 0);
    EXPECT_EQ(TakeError(), 501);
    EXPECT_EQ(image::ImageWidth(1), -1);
    EXPECT_FLOAT_EQ(image::ImageScaleU(1), 1.0f);
    EXPECT_EQ(image::ImageTexture(1), nullptr);
    EXPECT_EQ(image::ImageFileName(1), nullptr);
    EXPECT_EQ(image::ImageFileName(0), nullptr);
    EXPECT_EQ(TakeError(), 501);
    RetiredImageCommand();
    EXPECT_EQ(TakeError(), 116);
}

TEST_F(ImageTest, DeviceChangeEmptiesTheBank) {
    std::string bmp = Write("r.bmp", Bitmap(4, 4, kWhite), FileFormat::kBmp);
    LoadImage(bmp.c_str(), 1);
    static int freedCount = 0;
    freedCount = 0;
    image::SetTextureFreedHandler([](render::BaseTexture*) { ++freedCount; });
    // RefreshD3D(0) frees every texture: the handler runs once for the one image and the bank is
    // emptied. RefreshD3D(1) is needed before loading works again.
    Entries().module[kModuleImage].RefreshD3D(0);
    EXPECT_EQ(freedCount, 1);
    EXPECT_EQ(ImageExist(1), 0);
    Entries().module[kModuleImage].RefreshD3D(1);
    LoadImage(bmp.c_str(), 1);
    EXPECT_EQ(ImageExist(1), 1);
}

}  // namespace
}  // namespace nk::test
