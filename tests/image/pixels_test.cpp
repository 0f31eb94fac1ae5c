// Locks and pixel access, translucency, memory conversions, blank images, paste
// and the sampler settings.
#include <bit>
#include <cstring>

#include "engine/platform/picture/testing.h"
#include "tests/image/fixture.h"

namespace nk::test {
namespace {

using picture::Bitmap;

// The arguments are image, row, column, then alpha, red, green and blue: row 3, column 7 lands at
// Top(1).at(7, 3). Reads and writes outside a lock only print "isn't locked", and locking twice
// prints "already locked". Writes outside 8 columns by 4 rows are dropped.
TEST_F(ImageTest, LockedPixelsReadAndWrite) {
    ASSERT_NE(image::CreateBlankImage(1, 8, 4), nullptr);
    ::testing::internal::CaptureStderr();
    WriteImagePixel(1, 0, 0, 255, 1, 2, 3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("isn't locked"), std::string::npos);
    LockImage(1);
    ::testing::internal::CaptureStderr();
    LockImage(1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("already locked"), std::string::npos);
    WriteImagePixel(1, 3, 7, 128, 10, 20, 30);
    WriteImagePixel(1, 4, 0, 255, 1, 1, 1);  // past the last row: ignored
    WriteImagePixel(1, 0, 8, 255, 1, 1, 1);  // past the last column: ignored
    WriteImagePixel(1, -1, 0, 255, 1, 1, 1);
    int r = -1, g = -1, b = -1;
    ReadImagePixel(1, 3, 7, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    // A read outside the image reports 0.
    ReadImagePixel(1, 99, 99, &r, &g, &b);
    EXPECT_EQ(r, 0);
    ReadImagePixel(1, 3, 7, nullptr, &g, &b);  // a null output: no effect
    UnlockImage(1);
    // 0x800A141E is alpha 128 with red 10, green 20 and blue 30, as written above.
    EXPECT_EQ(Top(1).at(7, 3), 0x800A141Eu);
    ::testing::internal::CaptureStderr();
    ReadImagePixel(1, 3, 7, &r, &g, &b);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("isn't locked"), std::string::npos);
}

// Translucency 100 sets alpha to 0x64 and keeps the colour. A keyed hole stays 0 instead of
// becoming 0x64000000.
TEST_F(ImageTest, TranslucencyKeepsHolesAndColours) {
    Bitmap b(4, 2, 0xFF123456);
    b.at(1, 0) = 0xFF000000;  // keyed to 0 on load
    picture::testing::SetPow2Only(true);
    LoadImage(Write("t.bmp", b, picture::FileFormat::kBmp).c_str(), 1, 1);
    SetImageTranslucency(1, 100);
    Bitmap top = Top(1);
    EXPECT_EQ(top.at(0, 0), 0x64123456u);
    EXPECT_EQ(top.at(1, 0), 0u);
    // A reduced image has a logical size larger than its texture: only the texture is touched.
    LoadImage(Write("r.bmp", Bitmap(64, 64, 0xFF0000FF), picture::FileFormat::kBmp).c_str(), 2, 0,
              4);
    // 64 / 4 gives a 16x16 texture, so (15, 15) is its last texel. Alpha 10 is 0x0A.
    SetImageTranslucency(2, 10);
    EXPECT_EQ(Top(2).at(15, 15), 0x0A0000FFu);
}

TEST_F(ImageTest, MemoryRoundTrip) {
    ASSERT_NE(image::CreateBlankImage(1, 3, 2), nullptr);
    const uint32_t pixels[6] = {1, 2, 3, 0xFF000004, 5, 6};
    image::MemoryToImage(1, 3, 2, 32, reinterpret_cast<const uint8_t*>(pixels));
    int w = 0, h = 0, d = 0;
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    // Three pixels of 4 bytes on each of two rows make 24 bytes, copied unchanged, including the
    // pixels with alpha 0. The last argument 1 asks for a buffer; 0 gives it back and nulls the
    // pointer.
    image::ImageToMemory(1, &w, &h, &d, &buffer, &size, 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(d, 32);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(std::memcmp(buffer, pixels, 24), 0);
    image::ImageToMemory(1, &w, &h, &d, &buffer, &size, 0);
    EXPECT_EQ(buffer, nullptr);

    // A new depth remakes the image; 16 bits are A1R5G5B5.
    const uint16_t packed[4] = {0xFFFF, 0x8000, 0x7C00, 0x001F};
    // 0x8000 has only the alpha bit set, so it reads as opaque black. 0x7C00 has all five red bits
    // and no alpha, so it reads as 0x00FF0000.
    image::MemoryToImage(1, 2, 2, 16, reinterpret_cast<const uint8_t*>(packed));
    EXPECT_EQ(TopDesc(1).format, render::kFormatA1R5G5B5);
    EXPECT_EQ(Top(1).at(1, 0), 0xFF000000u);
    EXPECT_EQ(Top(1).at(0, 1), 0x00FF0000u);
    // A depth wider than the texture's pixels copies only what a row holds.
    std::vector<uint8_t> wide(2 * 2 * 8, 0xAB);
    // Image 2 does not exist before this call and is created here. Every source byte is 0xAB, so
    // any texel reads 0xABABABAB whichever bytes fill it.
    image::MemoryToImage(2, 2, 2, 64, wide.data());
    EXPECT_EQ(Top(2).at(1, 1), 0xABABABABu);
}

// A blank image lives in the managed pool. A render-target image lives in the default pool and
// carries the render-target usage. A zero width fails with a message and no image is made.
TEST_F(ImageTest, BlankAndRenderTargetImages) {
    render::Texture* t = image::CreateBlankImage(1, 100, 50);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TopDesc(1).pool, render::kPoolManaged);
    EXPECT_EQ(image::ImageWidth(1), 100);
    render::Texture* rt = image::CreateRenderTargetImage(2, 64, 64, render::kFormatX8R8G8B8);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(TopDesc(2).pool, render::kPoolDefault);
    EXPECT_EQ(TopDesc(2).usage & render::kUsageRenderTarget, render::kUsageRenderTarget);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(image::CreateBlankImage(3, 0, 10), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to create new image"),
              std::string::npos);
    EXPECT_EQ(ImageExist(3), 0);
    // The face number given here is returned unchanged by GetImageCubeLink.
    image::SetImageCubeLink(1, nullptr, 4);
    int face = 0;
    image::GetImageCubeLink(1, nullptr, &face);
    EXPECT_EQ(face, 4);
}

TEST_F(ImageTest, StretchRebuildsOnlyWhenNeeded) {
    ASSERT_NE(image::CreateBlankImage(1, 100, 60), nullptr);
    // 100x60 is rebuilt as 128x64, while the logical width stays 100.
    image::StretchImageTexture(1, 128, 64);
    EXPECT_EQ(TopDesc(1).width, 128u);
    EXPECT_EQ(image::ImageWidth(1), 100);
    render::BaseTexture* t = image::ImageTexture(1);
    image::StretchImageTexture(1, 256, 256);  // already powers of two with full scales
    EXPECT_EQ(image::ImageTexture(1), t);
}

// Paste hands the position and the texture scale to the handler: 100 / 128 = 0.78125 on the
// pow2-only device. Transparency defaults to 0. A missing image gives 502 and the handler is not
// called, so `calls` stays 2. With no handler, Paste does nothing and raises no error.
TEST_F(ImageTest, PasteGoesThroughTheSpriteHandler) {
    static int calls = 0, lastX = 0, lastTransparent = -1;
    static float lastU = 0;
    image::SetPasteHandler([](int, int x, int, float u, float, int transparent) {
        ++calls, lastX = x, lastU = u, lastTransparent = transparent;
    });
    picture::testing::SetPow2Only(true);
    LoadImage(Write("p.bmp", Bitmap(100, 60, 0xFFFFFFFF), picture::FileFormat::kBmp).c_str(), 1, 1);
    PasteImage(1, 5, 6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastX, 5);
    EXPECT_FLOAT_EQ(lastU, 0.78125f);
    EXPECT_EQ(lastTransparent, 0);
    PasteImage(1, 5, 6, 1);
    EXPECT_EQ(lastTransparent, 1);
    PasteImage(2, 0, 0);
    EXPECT_EQ(TakeError(), 502);
    EXPECT_EQ(calls, 2);
    image::SetPasteHandler(nullptr);
    PasteImage(1, 0, 0);  // nothing linked: nothing happens
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(ImageTest, SamplerSettingsAndMemoryMode) {
    uint32_t v = 0;
    // Mode 1 selects point minification. SetImageFiltering(1) makes the mip filter linear. The
    // unknown mode 7 leaves the magnification filter linear.
    SetImageFilterMode(1);
    device_->GetSamplerState(0, render::kSampMinFilter, &v);
    EXPECT_EQ(v, render::kFilterPoint);
    SetImageFiltering(1);
    device_->GetSamplerState(0, render::kSampMipFilter, &v);
    EXPECT_EQ(v, render::kFilterLinear);
    SetImageFilterMode(7);  // ignored
    device_->GetSamplerState(0, render::kSampMagFilter, &v);
    EXPECT_EQ(v, render::kFilterLinear);
    SetImageMipmapBias(-0.5f);
    device_->GetSamplerState(0, render::kSampMipMapLodBias, &v);
    // The bias is stored as a float's bits inside the 32-bit sampler state, so it is read back
    // with bit_cast.
    EXPECT_EQ(std::bit_cast<float>(v), -0.5f);
    ::testing::internal::CaptureStderr();
    SetImageMemoryMode(2);
    SetImageMemoryMode(3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid memory mode specified"),
              std::string::npos);
}

TEST_F(ImageTest, IconsFromIconFiles) {
    // A 2 x 2 32-bit icon file: directory, one entry, its DIB (pixels then an AND mask).
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    std::vector<uint8_t> dib(40, 0);
    dib[0] = 40, dib[4] = 2, dib[8] = 4, dib[12] = 1, dib[14] = 32;
    for (int i = 0; i < 4; ++i) dib.insert(dib.end(), {0, 0, 255, 255});
    dib.insert(dib.end(), 8, 0);
    ico.insert(ico.end(), dib.begin(), dib.end());
    uint32_t size = uint32_t(dib.size());
    // The DIB's byte count is written little-endian into ico[14] to ico[17], so the entry's size
    // matches the bytes appended.
    for (int i = 0; i < 4; ++i) ico[14 + i] = uint8_t(size >> (8 * i));
    std::string path = Temp("i.ico");
    ASSERT_TRUE(os::WriteFile(path, ico));
    void* icon = LoadIconFile(path.c_str());
    EXPECT_NE(icon, nullptr);
    FreeIcon(icon);
    // A missing file gives a null icon, and FreeIcon accepts null.
    EXPECT_EQ(LoadIconFile((dir_ + "/none.ico").c_str()), nullptr);
    FreeIcon(nullptr);
}

}  // namespace
}  // namespace nk::test
