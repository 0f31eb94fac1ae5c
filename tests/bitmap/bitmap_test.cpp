// The bitmap bank: bitmap 0 as the screen, making, loading, copying and the
// pixel effects, as golden pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/services.h"
#include "engine/bitmap/state.h"
#include "engine/display/display.h"
#include "engine/drawing/drawing.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "tests/bitmap/fixture.h"
#include "tests/support/not_files.h"

namespace nk {
namespace {

using testing::gErrorCell;

// Every bitmap test starts with the screen current, no error set, and bitmaps 1, 2, 3 and 9
// absent.
class Bitmaps : public testing::DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        for (int n : {1, 2, 3, 9}) {
            // Exists is asked first because deleting a missing number sets error 1002, as
            // NumbersAreCheckedFirst shows.
            if (bitmap::State().bank.Exists(n)) DeleteBitmap(n);
        }
        SetCurrentBitmap(0);
        gErrorCell = 0;
    }

    // A picture file whose pixel (x, y) is Pattern(x, y).
    static std::string WritePicture(int width, int height) {
        // Built in memory, encoded as BMP and written to the temp directory. The width is part of
        // the file name, so pictures of different sizes do not overwrite each other.
        picture::Bitmap pixels(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.at(x, y) = Pattern(x, y);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(picture::Encode(picture::FileFormat::kBmp, pixels, bytes));
        std::string path = ::testing::TempDir() + "bitmap_" + std::to_string(width) + ".bmp";
        EXPECT_TRUE(os::WriteFile(path, bytes));
        return path;
    }
    static uint32_t Pattern(int x, int y) {
        // Opaque alpha, the low byte of x as red, the low byte of y as green and a fixed blue of
        // 0x40. For example, Pattern(300, 200) is 0xFF2CC840, because 300 & 0xFF is 0x2C and 200
        // is 0xC8.
        return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40;
    }

    // Fills the current bitmap with Pattern.
    static void Paint(int width, int height) {
        // Writes 32-bit words straight into the locked surface. Each row starts pitch bytes after
        // the last, because the pitch can be wider than width * 4.
        LockPixels();
        auto* bits = static_cast<uint8_t*>(PixelsPointer());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<uint32_t*>(bits + y * PixelsPitch())[x] = Pattern(x, y);
        UnlockPixels();
    }
};

// The screen is made white first so that the dot's absence from it can be seen. A new bitmap
// starts black, is 32 bits deep and becomes current. Deleting it makes the screen current again
// and restores the back buffer as the render target.
TEST_F(Bitmaps, CreateMakesItCurrentAndBlackDeleteGivesTheScreenBack) {
    Cls(0xFFFFFFFF);
    CreateBitmap(1, 64, 32);
    EXPECT_EQ(CurrentBitmap(), 1);
    EXPECT_EQ(BitmapExist(1), 1);
    EXPECT_EQ(BitmapWidth(), 64);
    EXPECT_EQ(BitmapHeight(), 32);
    EXPECT_EQ(BitmapDepth(), 32);
    EXPECT_EQ(Point(10, 10) & 0xFFFFFF, 0u);
    Dot(1, 1, 0xFFFF0000);
    EXPECT_EQ(ReadScreen().Rgb(1, 1), 0xFFFFFFu);  // drawn on the bitmap, not the screen
    DeleteBitmap(1);
    EXPECT_EQ(CurrentBitmap(), 0);
    EXPECT_EQ(BitmapExist(1), 0);
    EXPECT_EQ(GetCoreData()->currentRenderTarget, GetCoreData()->backBuffer);
    EXPECT_EQ(BitmapWidth(0), 640);
    EXPECT_EQ(BitmapHeight(0), 480);
    EXPECT_EQ(gErrorCell, 0);
}

// Drawing still queued on a bitmap when it is deleted finishes before its pixels go.
TEST_F(Bitmaps, DeletingRightAfterDrawing) {
    // Three rounds of create, draw and delete must leave the screen current and no error, even
    // with drawing still queued on each deleted bitmap.
    for (int round = 0; round < 3; ++round) {
        CreateBitmap(1, 300, 200);
        Cls(0xFF204080);
        Box(10, 10, 250, 150);
        BoxGradient(0, 0, 300, 200, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF);
        Line(0, 0, 299, 199);
        DeleteBitmap(1);
    }
    EXPECT_EQ(CurrentBitmap(), 0);
    EXPECT_EQ(gErrorCell, 0);
}

// Each call's error code: 1001 for a number out of range (0 for create and delete, 22000001, -1),
// 1002 for a missing bitmap, 1003 for a failed load and 116 for the retired command. Queries on a
// bad number also return 0.
TEST_F(Bitmaps, NumbersAreCheckedFirst) {
    struct Case {
        const char* what;
        void (*call)();
        int code;
    } cases[] = {
        {"create 0", [] { CreateBitmap(0, 10, 10); }, 1001},
        {"create too high", [] { CreateBitmap(22000001, 10, 10); }, 1001},
        {"delete 0", [] { DeleteBitmap(0); }, 1001},
        {"delete missing", [] { DeleteBitmap(5); }, 1002},
        {"mirror missing", [] { MirrorBitmap(5); }, 1002},
        {"copy from missing", [] { CopyBitmap(5, 0); }, 1002},
        {"current -1", [] { SetCurrentBitmap(-1); }, 1001},
        {"width missing", [] { EXPECT_EQ(BitmapWidth(5), 0); }, 1002},
        {"exist -1", [] { EXPECT_EQ(BitmapExist(-1), 0); }, 1001},
        {"load -1", [] { LoadBitmap("x.bmp", -1); }, 1001},
        {"load missing file", [] { LoadBitmap("no such file.bmp", 3); }, 1003},
        {"retired command", [] { RetiredBitmapCommand(); }, 116},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so a code left by an earlier case cannot pass for this one.
        gErrorCell = 0;
        c.call();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
    }
    // None of the failed calls may change the current bitmap.
    EXPECT_EQ(CurrentBitmap(), 0);
}

// Loading into an unused number makes a bitmap at the picture's size, 320 x 240. Loading into an
// existing 100 x 100 bitmap keeps that size and takes the picture's top-left corner, which the
// corner pixels check. The loaded bitmap becomes current.
TEST_F(Bitmaps, LoadIntoASmallerBitmapKeepsItsSize) {
    const std::string file = WritePicture(320, 240);
    LoadBitmap(file.c_str(), 2);
    EXPECT_EQ(BitmapWidth(2), 320);
    EXPECT_EQ(BitmapHeight(2), 240);
    EXPECT_EQ(Point(300, 200), Pattern(300, 200));
    CreateBitmap(3, 100, 100);
    LoadBitmap(file.c_str(), 3);
    EXPECT_EQ(CurrentBitmap(), 3);
    EXPECT_EQ(BitmapWidth(3), 100);
    EXPECT_EQ(BitmapHeight(3), 100);
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 99}, {99, 99}, {42, 17}})
        EXPECT_EQ(Point(x, y), Pattern(x, y)) << x << "," << y;
    LoadBitmap(file.c_str());  // the screen takes the picture's top-left part
    EXPECT_EQ(CurrentBitmap(), 0);
    EXPECT_EQ(ReadScreen().At(319, 239), Pattern(319, 239) | 0xFF000000u);
    EXPECT_EQ(gErrorCell, 0);
}

// A BMP cut to half its bytes must fail with 1003, create no bitmap 4 and leave the screen
// current.
TEST_F(Bitmaps, BrokenPictureIsRefused) {
    const std::string whole = WritePicture(16, 16);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(os::ReadFile(whole, bytes));
    bytes.resize(bytes.size() / 2);
    const std::string broken = ::testing::TempDir() + "bitmap_broken.bmp";
    ASSERT_TRUE(os::WriteFile(broken, bytes));
    LoadBitmap(broken.c_str(), 4);
    EXPECT_EQ(gErrorCell, 1003);
    EXPECT_EQ(BitmapExist(4), 0);
    EXPECT_EQ(CurrentBitmap(), 0);
}

TEST_F(Bitmaps, WhatIsNotAFileIsRefusedWithTheLoadCode) {
    // Each name from NotFiles must be refused with the same code as an unreadable picture, and
    // bitmap 4 must not be created.
    for (const std::string& name : ::NotFiles()) {
        gErrorCell = 0;
        LoadBitmap(name.c_str(), 4);
        EXPECT_EQ(gErrorCell, 1003) << name;
        EXPECT_EQ(BitmapExist(4), 0);
    }
}

TEST_F(Bitmaps, RectangleCopiesScaledAndUnscaled) {
    CreateBitmap(1, 100, 100);
    Paint(100, 100);
    CreateBitmap(2, 300, 300);
    // Source 100 x 100 into the corners (0, 0) to (200, 200) doubles it, so destination (x, y)
    // reads source (x / 2, y / 2). For example, (57, 130) reads (28, 65).
    CopyBitmap(1, 0, 0, 100, 100, 2, 0, 0, 200, 200);  // doubled, nearest
    SetCurrentBitmap(2);
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {2, 3}, {199, 199}, {57, 130}})
        EXPECT_EQ(Point(x, y), Pattern(x / 2, y / 2)) << x << "," << y;
    // Just past the destination rectangle, so it stays black.
    EXPECT_EQ(Point(200, 200) & 0xFFFFFF, 0u);
    Cls(0);
    // The destination width, 110 - 10 = 100, equals the source width, so the copy is unscaled at
    // the source's 100 x 50. Rows 10 to 59 are filled, (109, 59) reads (99, 49), and (50, 60)
    // below the rows and (9, 10) left of them stay black.
    CopyBitmap(1, 0, 0, 100, 50, 2, 10, 10, 110, 300);  // same width: unscaled, source size
    for (auto [x, y] : {std::pair{10, 10}, {109, 59}, {50, 30}})
        EXPECT_EQ(Point(x, y), Pattern(x - 10, y - 10)) << x << "," << y;
    EXPECT_EQ(Point(50, 60) & 0xFFFFFF, 0u);
    EXPECT_EQ(Point(9, 10) & 0xFFFFFF, 0u);
}

// A destination far larger than the surface: only its part on the surface is
// walked, each pixel still taking its nearest source pixel.
TEST_F(Bitmaps, HugeDestinationRectangleIsClipped) {
    CreateBitmap(1, 100, 100);
    Paint(100, 100);
    CreateBitmap(2, 50, 50);
    // The rectangle spans almost 2^32 pixels on each axis and the 50 x 50 surface lies at its
    // centre. Every visible pixel therefore maps to source (50, 50), with no overflow in the
    // scale.
    CopyBitmap(1, 0, 0, 100, 100, 2, -INT32_MAX, -INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_EQ(Point(0, 0), Pattern(50, 50));  // the surface sits at the middle of the rectangle
    EXPECT_EQ(Point(49, 49), Pattern(50, 50));
    // From (10, 10) to INT32_MAX, each source pixel covers far more than the surface, so all of
    // the visible part reads source (0, 0).
    CopyBitmap(1, 0, 0, 100, 100, 2, 10, 10, INT32_MAX, INT32_MAX);
    EXPECT_EQ(Point(10, 10), Pattern(0, 0));
    EXPECT_EQ(Point(49, 49), Pattern(0, 0));
    // Equal widths make this unscaled, and the destination starts at INT32_MAX - 5, wholly below
    // the surface. Only the absence of an error is checked.
    CopyBitmap(1, 0, 0, 50, INT32_MAX, 2, 0, INT32_MAX - 5, 50, 10);  // unscaled, off the surface
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(Bitmaps, CopiesWithinOneBitmapReadTheOldPixels) {
    CreateBitmap(1, 100, 100);
    Paint(100, 100);
    // An unscaled shift of 10 within bitmap 1, so (59, 59) reads the old (49, 49).
    CopyBitmap(1, 0, 0, 50, 50, 1, 10, 10, 60, 60);
    EXPECT_EQ(Point(10, 10), Pattern(0, 0));
    EXPECT_EQ(Point(59, 59), Pattern(49, 49));
    CopyBitmap(1, 0, 0, 50, 50, 1, 5, 5, 105, 105);  // doubled, clipped at the edge
    EXPECT_EQ(Point(99, 99), Pattern(37, 37));       // (47, 47) of the first copy's result
    EXPECT_EQ(Point(5, 5), Pattern(0, 0));
    // (6, 7) maps to source ((6-5)/2, (7-5)/2) = (0, 1), which the first copy left alone.
    EXPECT_EQ(Point(6, 7), Pattern(0, 1));
}

// A 40 x 30 bitmap copied whole into a 20 x 50 one covers only the common 20 x 30. Row 30 of the
// destination has no source row and stays black.
TEST_F(Bitmaps, WholeCopyTakesTheCommonTopLeft) {
    CreateBitmap(1, 40, 30);
    Paint(40, 30);
    CreateBitmap(2, 20, 50);
    CopyBitmap(1, 2);
    SetCurrentBitmap(2);
    EXPECT_EQ(Point(19, 29), Pattern(19, 29));
    EXPECT_EQ(Point(5, 30) & 0xFFFFFF, 0u);
}

// The odd width of 31 gives a middle column 15 that mirrors onto itself (30 - 15). After both a
// mirror and a flip, (0, 0) holds the old (30, 16). Doing each twice restores every pixel and
// clears both flags. BitmapFlipped() with no number asks about the current bitmap.
TEST_F(Bitmaps, MirrorAndFlipTwiceRestore) {
    CreateBitmap(1, 31, 17);
    Paint(31, 17);
    MirrorBitmap(1);
    EXPECT_EQ(BitmapMirrored(1), 1);
    EXPECT_EQ(Point(0, 3), Pattern(30, 3));
    EXPECT_EQ(Point(15, 3), Pattern(15, 3));
    FlipBitmap(1);
    EXPECT_EQ(BitmapFlipped(), 1);
    EXPECT_EQ(Point(0, 0), Pattern(30, 16));
    MirrorBitmap(1);
    FlipBitmap(1);
    EXPECT_EQ(BitmapMirrored(1), 0);
    EXPECT_EQ(BitmapFlipped(1), 0);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x) ASSERT_EQ(Point(x, y), Pattern(x, y));
}

// Fade 50 halves each channel: 0x80 to 0x40, 0x40 to 0x20 and 0xC8 (200) to 0x64 (100). Fade 101
// leaves the pixel as it was.
TEST_F(Bitmaps, FadeScalesTheColourChannels) {
    CreateBitmap(1, 4, 4);
    Dot(0, 0, 0xFF8040C8);
    FadeBitmap(1, 50);
    EXPECT_EQ(Point(0, 0), 0xFF402064u);
    FadeBitmap(1, 101);
    EXPECT_EQ(Point(0, 0), 0xFF402064u);
    // SetBitmapFormat(-1) right after creation puts back the default format, so only bitmap 2 is
    // 16-bit.
    SetBitmapFormat(23);  // R5G6B5: full strength keeps white white
    CreateBitmap(2, 4, 4);
    SetBitmapFormat(-1);
    Dot(1, 1, 0xFFFFFFFF);
    FadeBitmap(2, 100);
    EXPECT_EQ(Point(1, 1), 0xFFFFFFFFu);
    FadeBitmap(2, 50);
    EXPECT_EQ(Point(1, 1), 0xFF7C7F7Cu);  // 15 * 8.3, 31 * 4.1, 15 * 8.3
    Dot(2, 2, 0xFFFF0000);
    FadeBitmap(2, 0);  // red's top bit is colour, not a field to keep
    EXPECT_EQ(Point(1, 1), 0xFF000000u);
    EXPECT_EQ(Point(2, 2), 0xFF000000u);
}

// On a 5 x 5 bitmap, size 10 changes nothing. For size 3, each pixel averages the neighbours of
// its 3 x 3 window that exist. The corner (0, 0) has four, so 0x90 / 4 = 0x24 red. (1, 1) has
// nine, so 0x90 / 9 = 0x10 of both red and blue. (3, 3) still reaches the blue at (2, 2), while
// (4, 4) does not.
TEST_F(Bitmaps, BlurAveragesTheNeighboursThatExist) {
    CreateBitmap(1, 5, 5);
    Dot(0, 0, 0xFF900000);
    Dot(2, 2, 0xFF000090);
    BlurBitmap(1, 10);  // too large: nothing
    EXPECT_EQ(Point(0, 0), 0xFF900000u);
    BlurBitmap(1, 3);
    EXPECT_EQ(Point(0, 0), 0xFF240000u);  // corner: four pixels
    EXPECT_EQ(Point(1, 1), 0xFF100010u);  // nine pixels
    EXPECT_EQ(Point(2, 2), 0xFF000010u);
    EXPECT_EQ(Point(4, 4), 0xFF000000u);
    EXPECT_EQ(Point(3, 3), 0xFF000010u);
}

// Every size against the window average worked out pixel by pixel, on 32- and
// 16-bit bitmaps of odd sizes, so the window's edges and each field are checked.
TEST_F(Bitmaps, BlurMatchesTheWindowAverageAtEverySize) {
    // One colour field of a pixel: its bit position and its width as a mask.
    struct Field {
        int shift;
        uint32_t mask;
    };
    // The case with format 22 stores four bytes per pixel in four 8-bit fields, and format 23
    // stores two bytes in 5-6-5 fields. Each field is averaged separately, as the blur must do.
    struct Case {
        int format, bytes;
        std::vector<Field> fields;
    } cases[] = {{22, 4, {{24, 255}, {16, 255}, {8, 255}, {0, 255}}},
                 {23, 2, {{11, 31}, {5, 63}, {0, 31}}}};
    const int width = 13, height = 7;
    // A fixed linear congruential seed, so every run blurs the same pixels.
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        SetBitmapFormat(c.format);
        CreateBitmap(1, width, height);
        // For each size the bitmap is refilled, so every size is checked against fresh random
        // pixels, not the previous blur.
        for (int size = 0; size <= 9; ++size) {
            std::vector<uint32_t> before(width * height);
            LockPixels();
            auto* bits = static_cast<uint8_t*>(PixelsPointer());
            for (int i = 0; i < width * height; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Two-byte pixels take the upper 16 bits of the seed.
                before[i] = c.bytes == 4 ? seed : seed >> 16;
                std::memcpy(bits + (i / width) * PixelsPitch() + (i % width) * c.bytes, &before[i],
                            c.bytes);
            }
            UnlockPixels();
            BlurBitmap(1, size);
            LockPixels();
            bits = static_cast<uint8_t*>(PixelsPointer());
            // The window runs from -(size/2) to size - 1 - size/2, so even sizes reach one further
            // left and up. For example, size 4 covers -2 to 1. For size 0, to is raised to from,
            // giving the single pixel (0 to 0).
            const int from = -(size / 2), to = std::max(size - 1 - size / 2, from);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    uint32_t want = 0;
                    for (const Field& f : c.fields) {
                        uint32_t sum = 0, count = 0;
                        // Only neighbours inside the bitmap are counted, so edge pixels average
                        // fewer values.
                        for (int dy = from; dy <= to; ++dy)
                            for (int dx = from; dx <= to; ++dx)
                                if (x + dx >= 0 && x + dx < width && y + dy >= 0 &&
                                    y + dy < height) {
                                    sum += before[(y + dy) * width + x + dx] >> f.shift & f.mask;
                                    ++count;
                                }
                        // Offset 0 always lies in the window, so count is at least 1. The division
                        // truncates, as the blur is expected to.
                        want |= sum / count << f.shift;
                    }
                    uint32_t got = 0;
                    std::memcpy(&got, bits + y * PixelsPitch() + x * c.bytes, c.bytes);
                    ASSERT_EQ(got, want)
                        << "format " << c.format << " size " << size << " at " << x << "," << y;
                }
            }
            UnlockPixels();
        }
    }
}

// BitmapToMemory fills the buffer pointer, the size, the depth and the byte count. Here that is 6
// * 3 * 4 = 72 bytes at 32 bits. MemoryToBitmap then rebuilds the pixels as bitmap 9 and makes it
// current.
TEST_F(Bitmaps, MemoryRoundTrip) {
    CreateBitmap(1, 6, 3);
    Paint(6, 3);
    uint8_t* data = nullptr;
    int width = 0, height = 0, depth = 0, bytes = 0;
    ASSERT_TRUE(bitmap::BitmapToMemory(1, &data, &width, &height, &depth, &bytes, 1));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(bytes, 6 * 3 * 4);
    bitmap::MemoryToBitmap(32, 9, 6, 3, data, bytes);
    EXPECT_EQ(BitmapWidth(9), 6);
    SetCurrentBitmap(9);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Point(x, y) & 0xFFFFFF, Pattern(x, y) & 0xFFFFFF);
    // A short buffer fills the rows it covers only.
    bitmap::MemoryToBitmap(32, 9, 6, 3, data, 6 * 4 + 3);
    // With null outputs and a last argument of 0, data is left null.
    bitmap::BitmapToMemory(1, &data, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(data, nullptr);
}

// 16-bit memory is widened to the bitmap's format: 0xF800 (all red bits) becomes pure red and
// 0x001F (all blue bits) becomes pure blue.
TEST_F(Bitmaps, MemoryOfAnotherDepthIsConverted) {
    const uint16_t red_blue[] = {0xF800, 0x001F};
    bitmap::MemoryToBitmap(16, 9, 2, 1, reinterpret_cast<const uint8_t*>(red_blue),
                           sizeof red_blue);
    EXPECT_EQ(CurrentBitmap(), 9);
    EXPECT_EQ(Point(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Point(1, 0) & 0xFFFFFF, 0x0000FFu);
    bitmap::MemoryToBitmap(16, 9, 2, 1, nullptr, 4);  // nothing to copy: nothing done
    // Four bytes at depth 24 for a 2 x 1 bitmap; pixel (0, 0) must still read red afterwards.
    bitmap::MemoryToBitmap(24, 9, 2, 1, reinterpret_cast<const uint8_t*>(red_blue), 4);
    EXPECT_EQ(Point(0, 0) & 0xFFFFFF, 0xFF0000u);
}

// Deleting the bitmap a lock is held on gives the lock up before the surface goes.
TEST_F(Bitmaps, DeletingTheLockedBitmapGivesUpTheLock) {
    // Deleting the locked bitmap clears the pixel pointer and the pitch. UnlockPixels is then
    // still called, and the next dot lands on the screen, which is current again.
    CreateBitmap(1, 8, 8);
    LockPixels();
    ASSERT_NE(PixelsPointer(), nullptr);
    DeleteBitmap(1);
    EXPECT_EQ(PixelsPointer(), nullptr);
    EXPECT_EQ(PixelsPitch(), 0);
    UnlockPixels();
    Dot(3, 3, 0xFFFF0000);
    EXPECT_EQ(ReadScreen().Rgb(3, 3), 0xFF0000u);
}

// RefreshD3D(0) releases the bitmaps while a lock is held and resets the current bitmap and render
// target to the screen. RefreshD3D(1) brings back only bitmap 0.
TEST_F(Bitmaps, RefreshKeepsOnlyTheScreen) {
    CreateBitmap(1, 8, 8);
    LockPixels();
    ModuleEntries& m = Entries().module[kModuleBitmap];
    m.RefreshD3D(0);
    // Nothing is left aimed at the released bitmap.
    EXPECT_EQ(PixelsPointer(), nullptr);
    EXPECT_EQ(GetCoreData()->currentBitmap, 0);
    EXPECT_EQ(GetCoreData()->currentRenderTarget, GetCoreData()->backBuffer);
    m.RefreshD3D(1);
    EXPECT_EQ(BitmapExist(1), 0);
    EXPECT_EQ(BitmapExist(0), 1);
    EXPECT_EQ(CurrentBitmap(), 0);
}

// A display mode change drops every bitmap; bitmap 0 then stands for the new
// back buffer and drawing reaches all of it.
TEST_F(Bitmaps, ModeChangeLeavesTheScreenAtItsNewSize) {
    // Each mode change drops bitmap 1, the second time even though it is current. Bitmap 0 then
    // takes the new size, and the dot at (799, 599) proves drawing reaches the new corner.
    CreateBitmap(1, 8, 8);
    SetDisplayMode(800, 600, 32);
    EXPECT_EQ(BitmapExist(1), 0);
    EXPECT_EQ(CurrentBitmap(), 0);
    EXPECT_EQ(BitmapWidth(0), 800);
    EXPECT_EQ(BitmapHeight(0), 600);
    Dot(799, 599, 0xFF00FF00);
    EXPECT_EQ(ReadScreen().Rgb(799, 599), 0x00FF00u);
    CreateBitmap(1, 8, 8);
    EXPECT_EQ(CurrentBitmap(), 1);
    SetDisplayMode(640, 480, 32);
    EXPECT_EQ(BitmapExist(1), 0);
    EXPECT_EQ(BitmapWidth(), 640);
    EXPECT_EQ(gErrorCell, 0);
}

}  // namespace
}  // namespace nk
