// 2D drawing on the screen and on bitmaps, pixel by pixel.
#include <cstdint>

#include "engine/bitmap/bitmap.h"
#include "engine/drawing/drawing.h"
#include "tests/bitmap/fixture.h"

namespace nk {
namespace {

using testing::Lit;
using testing::Screen;

class Drawing : public testing::DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        SetCurrentBitmap(0);
    }
};

TEST_F(Drawing, DotsAndPointsClipToTheSurface) {
    Ink(0xFF112233, 0);
    Dot(10, 20);
    Dot(11, 20, 0xFFABCDEF);
    Dot(-1, 5);
    Dot(640, 5);
    Dot(5, 480);
    EXPECT_EQ(Point(10, 20), 0xFF112233u);
    EXPECT_EQ(Point(11, 20), 0xFFABCDEFu);
    EXPECT_EQ(Point(-1, 5), 0u);
    EXPECT_EQ(Point(700, 5), 0u);
    Screen s = ReadScreen();
    EXPECT_EQ(Lit(s).left, 10);
    EXPECT_EQ(Lit(s).right, 12);
    EXPECT_EQ(Lit(s).top, 20);
    EXPECT_EQ(Lit(s).bottom, 21);
}

TEST_F(Drawing, CircleOfRadiusZeroIsItsCentre) {
    Circle(50, 60, 0);
    Screen s = ReadScreen();
    EXPECT_EQ(Lit(s).left, 50);
    EXPECT_EQ(Lit(s).right, 51);
    EXPECT_EQ(Lit(s).top, 60);
    EXPECT_EQ(Lit(s).bottom, 61);
}

TEST_F(Drawing, CircleAndEllipseReachTheirRadii) {
    Circle(100, 100, 20);
    Ellipse(300, 200, 40, 10);
    Screen s = ReadScreen();
    auto b = Lit(s, 0, 0, 200, 200);
    EXPECT_EQ(b.left, 80);
    EXPECT_EQ(b.right, 121);
    EXPECT_EQ(b.top, 80);
    EXPECT_EQ(b.bottom, 121);
    EXPECT_EQ(s.Rgb(100, 100), 0u);  // an outline
    // The ellipse walks from its start point (0, y radius) without plotting it, so
    // its top and bottom rows lie one inside the y radius.
    auto e = Lit(s, 200, 0, 640, 480);
    EXPECT_EQ(e.left, 260);
    EXPECT_EQ(e.right, 341);
    EXPECT_EQ(e.top, 191);
    EXPECT_EQ(e.bottom, 210);
    EXPECT_NE(s.Rgb(300, 191), 0u);
    EXPECT_NE(s.Rgb(260, 200), 0u);
    EXPECT_EQ(s.Rgb(300, 200), 0u);
}

// Radii far beyond the surface cost no more than the surface: what lies on it is
// drawn, the rest is passed over.
TEST_F(Drawing, HugeShapesDrawOnlyWhatLiesOnTheSurface) {
    Circle(320, 240, INT32_MAX);
    Ellipse(320, 240, INT32_MAX, INT32_MAX);
    Circle(320, 240, INT32_MIN);
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
    // The tops of a huge circle and a huge ellipse cross the screen nearly flat.
    Circle(320, 100240, 100000);
    Ellipse(320, 200240, 200000, 200000);
    Screen s = ReadScreen();
    auto b = Lit(s);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 640);
    EXPECT_EQ(b.top, 240);
    EXPECT_LE(b.bottom, 243);
    EXPECT_NE(s.Rgb(320, 240), 0u);
}

TEST_F(Drawing, BoxFillsRightAndBottomExclusive) {
    Ink(0xFF00FF00, 0);
    Box(10, 20, 30, 25);
    Screen s = ReadScreen();
    auto b = Lit(s);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.right, 30);
    EXPECT_EQ(b.bottom, 25);
    EXPECT_EQ(s.Rgb(15, 22), 0x00FF00u);
}

TEST_F(Drawing, LineJoinsItsEnds) {
    Ink(0xFFFFFFFF, 0);
    Line(10, 10, 50, 10);
    Line(20, 30, 20, 60);
    Screen s = ReadScreen();
    EXPECT_NE(s.Rgb(10, 10), 0u);
    EXPECT_NE(s.Rgb(30, 10), 0u);
    EXPECT_NE(s.Rgb(20, 45), 0u);
    EXPECT_EQ(s.Rgb(30, 11), 0u);
    auto b = Lit(s);
    EXPECT_GE(b.left, 10);
    EXPECT_LE(b.right, 51);
}

TEST_F(Drawing, GradientBoxTakesItsCornerColours) {
    BoxGradient(0, 0, 100, 100, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF);
    Screen s = ReadScreen();
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 12) return false;
        return true;
    };
    EXPECT_TRUE(near(s.Rgb(0, 0), 0xFF0000)) << std::hex << s.Rgb(0, 0);      // left top
    EXPECT_TRUE(near(s.Rgb(0, 99), 0x0000FF)) << std::hex << s.Rgb(0, 99);    // left bottom
    EXPECT_TRUE(near(s.Rgb(99, 99), 0x00FF00)) << std::hex << s.Rgb(99, 99);  // right bottom
    EXPECT_TRUE(near(s.Rgb(99, 0), 0xFFFFFF)) << std::hex << s.Rgb(99, 0);    // right top
    EXPECT_EQ(s.Rgb(100, 50), 0u);
}

TEST_F(Drawing, CopyAreaReadsThePixelsAsTheyWere) {
    for (int x = 0; x < 8; ++x) Dot(x, 0, 0xFF000000u | (x + 1));
    CopyArea(0, 0, 8, 1, 2, 0);  // overlapping, to the right
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Point(x, 0), 0xFF000000u | (x + 1));
    for (int x = 2; x < 10; ++x) EXPECT_EQ(Point(x, 0), 0xFF000000u | (x - 1)) << x;
    CopyArea(635, 0, 20, 1, 0, 5);  // source past the edge: nothing
    EXPECT_EQ(Point(0, 5) & 0xFFFFFF, 0u);
}

TEST_F(Drawing, ClsClearsAndHomesThePrintPosition) {
    CoreData* core = GetCoreData();
    core->textCursorX = 50;
    core->textCursorY = 60;
    Cls(0xFF102030);
    EXPECT_EQ(Point(320, 240), 0xFF102030u);
    EXPECT_EQ(core->textCursorX, 0);
    EXPECT_EQ(core->textCursorY, 0);
}

TEST_F(Drawing, ColourParts) {
    EXPECT_EQ(Rgb(1, 2, 3), 0xFF010203u);
    EXPECT_EQ(RgbR(0x80FF7F01), 0xFF);
    EXPECT_EQ(RgbG(0x80FF7F01), 0x7F);
    EXPECT_EQ(RgbB(0x80FF7F01), 0x01);
    Ink(1, 2);
    EXPECT_EQ(GetCoreData()->inkColour, 1u);
    EXPECT_EQ(GetCoreData()->paperColour, 2u);
}

TEST_F(Drawing, LockedPixelsAreTheSurfaceItself) {
    EXPECT_EQ(PixelsPointer(), nullptr);
    LockPixels();
    auto* bits = static_cast<uint8_t*>(PixelsPointer());
    ASSERT_NE(bits, nullptr);
    ASSERT_GE(PixelsPitch(), 640 * 4);
    reinterpret_cast<uint32_t*>(bits + 3 * PixelsPitch())[4] = 0xFF445566;
    Dot(5, 3, 0xFF778899);  // drawing while locked goes through the same lock
    EXPECT_EQ(Point(4, 3), 0xFF445566u);
    UnlockPixels();
    EXPECT_EQ(PixelsPointer(), nullptr);
    Screen s = ReadScreen();
    EXPECT_EQ(s.Rgb(4, 3), 0x445566u);
    EXPECT_EQ(s.Rgb(5, 3), 0x778899u);
}

// A 16-bit surface stores 5-6-5 colour; Point widens it back.
TEST_F(Drawing, PointOnSixteenBitWhiteIsOpaqueWhite) {
    SetBitmapFormat(23);  // R5G6B5
    CreateBitmap(7, 16, 16);
    SetBitmapFormat(-1);
    Dot(1, 1, 0xFFFFFFFF);
    Dot(2, 1, 0xFF808080);
    EXPECT_EQ(Point(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Point(2, 1), 0xFF848384u);  // 16 * 8.3, 32 * 4.1, 16 * 8.3
    EXPECT_EQ(BitmapDepth(7), 16);
    DeleteBitmap(7);
}

}  // namespace
}  // namespace nk
