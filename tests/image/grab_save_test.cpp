// Grabbing from the back buffer, rebuilding at powers of two, and saving.
#include "tests/image/fixture.h"

namespace nk::test {
namespace {

using picture::Bitmap;
using picture::FileFormat;

picture::Info InfoOf(const std::string& path) {
    std::vector<uint8_t> data;
    picture::Info info;
    EXPECT_TRUE(os::ReadFile(path, data));
    EXPECT_TRUE(picture::ReadInfo(data, info));
    return info;
}

// The four bytes are read as a little-endian value, and 0 is returned when the file is shorter
// than at + 4. The top byte is widened to uint32_t before the 24-bit shift, so it is not shifted
// within a signed int.
uint32_t Le32At(const std::string& path, size_t at) {
    std::vector<uint8_t> d;
    os::ReadFile(path, d);
    return d.size() < at + 4 ? 0
                             : d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

TEST_F(ImageTest, GetImageChecksTheRectangle) {
    struct Case {
        int left, top, right, bottom, error;
    };
    // The rectangles are: the full 640 x 480 buffer (accepted); right 641 or bottom 481, past the
    // buffer; zero width (10 to 10) or zero height (5 to 5); a negative left; and right below
    // left. All except the first expect 504.
    const Case cases[] = {
        {0, 0, 640, 480, 0}, {0, 0, 641, 480, 504}, {0, 0, 640, 481, 504}, {10, 0, 10, 5, 504},
        {0, 5, 8, 5, 504},   {-1, 0, 8, 8, 504},    {20, 30, 10, 40, 504},
    };
    for (const Case& c : cases) {
        GetImage(1, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(TakeError(), c.error)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
    // Image number 0 gives 501. With no back buffer the grab gives 500 and image 2 is never
    // created.
    GetImage(0, 0, 0, 8, 8);
    EXPECT_EQ(TakeError(), 501);
    GetCoreData()->backBuffer = nullptr;
    GetImage(2, 0, 0, 8, 8);
    EXPECT_EQ(TakeError(), 500);
    EXPECT_EQ(ImageExist(2), 0);
}

TEST_F(ImageTest, GetImageGrabsAndRebuildsAtPowersOfTwo) {
    // Grabbing 10..110 from a buffer red over 10..60 gives 100 x 100 with the left 50 columns red.
    // Stretched to 128, that is 50 / 100 * 128 = 64 red columns, and ScaleU stays 1.
    render::Rect red{10, 10, 60, 110};
    ASSERT_EQ(device_->ColorFill(back_, nullptr, 0xFF000000), render::kOk);
    ASSERT_EQ(device_->ColorFill(back_, &red, 0xFFFF0000), render::kOk);
    GetImage(1, 10, 10, 110, 110);  // flag 0: keyed, rebuilt at 128 x 128
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(TopDesc(1).width, 128u);
    EXPECT_EQ(TopDesc(1).height, 128u);
    EXPECT_FLOAT_EQ(image::ImageScaleU(1), 1.0f);
    EXPECT_EQ(image::ImageWidth(1), 100);
    Bitmap top = Top(1);
    EXPECT_EQ(top.at(0, 0), 0xFFFF0000u);  // red (50 of 100 columns, stretched to 64)
    EXPECT_EQ(top.at(127, 0), 0u);         // black was the colour key

    // Flag 1 keeps the exact 100-wide texture and keys black to 0. Flag 3 leaves black opaque, and
    // column 49 stays red.
    GetImage(2, 10, 10, 110, 110, 1);  // flag 1: keyed, exact texture, no rebuild
    EXPECT_EQ(TopDesc(2).width, 100u);
    EXPECT_EQ(Top(2).at(99, 0), 0u);
    GetImage(3, 10, 10, 110, 110, 3);  // flag 3: no key
    EXPECT_EQ(Top(3).at(99, 0), 0xFF000000u);
    EXPECT_EQ(Top(3).at(49, 99), 0xFFFF0000u);

    // A second grab of the same size into the 128 x 128 image keeps the picture whole.
    GetImage(1, 10, 10, 110, 110, 1);
    // Into the existing 128-wide texture the 100-pixel grab covers 100 / 128 = 0.78125 of the
    // width; red ends at column 49 and keyed black starts at 50.
    EXPECT_FLOAT_EQ(image::ImageScaleU(1), 100.0f / 128.0f);
    EXPECT_EQ(Top(1).at(49, 99), 0xFFFF0000u);
    EXPECT_EQ(Top(1).at(50, 0), 0u);
}

// The display need not make its back buffer lockable: the grab reads a copy then.
TEST_F(ImageTest, GetImageFromABackBufferThatDoesNotLock) {
    using namespace render;
    PresentParameters p;
    p.backBufferWidth = 64, p.backBufferHeight = 32;
    p.backBufferFormat = kFormatX8R8G8B8;
    p.swapEffect = kSwapDiscard;
    p.presentationInterval = kPresentIntervalImmediate;
    // The device is reset to 64 x 32 without the lockable flag; the failing LockRect confirms the
    // grab must go through a copy.
    ASSERT_EQ(device_->Reset(&p), kOk);
    Surface* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, kBackBufferTypeMono, &back), kOk);
    LockedRect lr{};
    ASSERT_NE(back->LockRect(&lr, nullptr, 0), kOk);
    ASSERT_EQ(device_->ColorFill(back, nullptr, 0xFF00FF00), kOk);
    GetCoreData()->backBuffer = back;
    GetImage(1, 0, 0, 64, 32, 1);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(Top(1).at(63, 31), 0xFF00FF00u);
    // The core's back buffer is pointed back at back_ before the temporary surface is released.
    GetCoreData()->backBuffer = back_;
    back->Release();
}

TEST_F(ImageTest, SaveWritesTheLogicalSizeInTheNamedFormat) {
    // Power-of-two-only mode puts the 100 x 60 picture into a 128 x 64 texture. Each save must
    // still write 100 x 60.
    picture::SetPow2OnlyForTesting(true);
    std::string src = Write("pad.bmp", Bitmap(100, 60, 0xFF102030), FileFormat::kBmp);
    LoadImage(src.c_str(), 1, 1);  // 100 x 60 in 128 x 64
    ASSERT_EQ(TopDesc(1).width, 128u);
    struct Case {
        const char* name;
        FileFormat format;
    };
    // Extensions match case-insensitively (s.BMP); s.tga is expected to come out as BMP.
    const Case cases[] = {{"s.png", FileFormat::kPng},  {"s.BMP", FileFormat::kBmp},
                          {"s.jpg", FileFormat::kJpeg}, {"s.dib", FileFormat::kDib},
                          {"s.tga", FileFormat::kBmp},  {"s.dds", FileFormat::kDds}};
    for (const Case& c : cases) {
        std::string out = Temp(c.name);
        SaveImage(out.c_str(), 1);
        ASSERT_EQ(TakeError(), 0) << c.name;
        picture::Info info = InfoOf(out);
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.width, 100) << c.name;
        EXPECT_EQ(info.height, 60) << c.name;
    }
    std::string dds = Temp("c.dds");
    SaveImage(dds.c_str(), 1);
    EXPECT_EQ(Le32At(dds, 88), 32u);  // uncompressed 32-bit
    // The third argument picks the saved pixel format: 3 gives DXT3 and 7 gives A8R8G8B8.
    SaveImage(dds.c_str(), 1, 3);
    EXPECT_EQ(InfoOf(dds).pixelFormat, render::kFormatDxt3);
    SaveImage(dds.c_str(), 1, 7);
    EXPECT_EQ(InfoOf(dds).pixelFormat, render::kFormatA8R8G8B8);

    // A missing folder gives 500, an image never loaded gives 502, and a negative number gives
    // 501.
    SaveImage((dir_ + "/no-such-folder/x.png").c_str(), 1);
    EXPECT_EQ(TakeError(), 500);
    SaveImage(Temp("x.png").c_str(), 2);
    EXPECT_EQ(TakeError(), 502);
    SaveImage(Temp("x.png").c_str(), -3);
    EXPECT_EQ(TakeError(), 501);
}

TEST_F(ImageTest, SavedPictureLoadsBackTheSame) {
    Bitmap b(9, 7);
    // Red rises 25 per column and blue 30 per row, so most pixels differ. Pixels (0, 0) and (4, 3)
    // are opaque black and are keyed to 0 on load.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            b.at(x, y) = 0xFF000000u | uint32_t(x * 25) << 16 | uint32_t(y * 30);
    b.at(4, 3) = 0xFF000000;  // keyed on load
    LoadImage(Write("rt.bmp", b, FileFormat::kBmp).c_str(), 1, 1);
    std::string png = Temp("rt.png");
    SaveImage(png.c_str(), 1);
    LoadImage(png.c_str(), 2, 1);
    // After the PNG round trip both textures must match pixel for pixel, and the keyed pixel stays
    // 0.
    EXPECT_EQ(Top(2).pixels, Top(1).pixels);
    EXPECT_EQ(Top(2).at(4, 3), 0u);
}

}  // namespace
}  // namespace nk::test
