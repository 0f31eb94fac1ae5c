/*
 * Draws sprites through the sprite pass onto a real back buffer and reads the pixels back to check
 * what ends up on screen. Covered are texel-exact backdrop coverage, colour keying, alpha, and
 * draw order by priority and then creation. Mirroring and flipping, the backdrop mode the first
 * sprite switches on, and pasting outside the pass are checked too. Pixels are compared OR-ed with
 * full alpha, so only the colour channels count.
 */
#include "fixture.h"

namespace nk::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

TEST_F(SpriteTest, BackdropSpriteCoversTheScreenTexelForPixel) {
    picture::Bitmap b(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            b.at(x, y) = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40;
    MakeImage(1, b, "backdrop.bmp");
    Sprite(1, 0, 0, 1);
    // The clear colour differs from every pixel of the picture, so any uncovered pixel would show.
    const picture::Bitmap f = Frame(0xFF123456);
    ASSERT_EQ(f.width, 640);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5)
            ASSERT_EQ(f.at(x, y) | 0xFF000000u, b.at(x, y)) << x << "," << y;
}

TEST_F(SpriteTest, ColourKeyedPixelsShowWhatIsBehind) {
    MakeImage(1, 640, 480, kBlue);
    // The key is set before image 2 is loaded, so that image's white texel becomes see-through.
    SetImageColorKey(255, 255, 255);
    picture::Bitmap b(4, 4, kRed);
    b.at(1, 1) = 0xFFFFFFFF;  // keyed out
    MakeImage(2, b, "keyed.bmp");
    Sprite(1, 0, 0, 1);
    Sprite(2, 10, 10, 2);
    picture::Bitmap f = Frame();
    EXPECT_EQ(f.at(10, 10) | 0xFF000000u, kRed);
    EXPECT_EQ(f.at(11, 11) | 0xFF000000u, kBlue);  // the backdrop through the hole
    // Drawn opaque, the keyed texel is black.
    SetSprite(2, 0, 0);
    f = Frame();
    EXPECT_EQ(f.at(11, 11) & 0xFFFFFFu, 0u);
}

TEST_F(SpriteTest, AlphaBlendsOnlyWhenTransparent) {
    MakeImage(1, 8, 8, 0xFF000000 | 200 << 16);
    Sprite(1, 0, 0, 1);
    SetSpriteAlpha(1, 128);
    // Transparent: about half of red 200 over black.
    uint32_t px = Frame().at(3, 3);
    // Alpha 128 of 255 over black: 200 × 128 / 255 ≈ 100.
    EXPECT_NEAR(static_cast<int>(px >> 16 & 0xFF), 100, 2);
    // With transparency off, the alpha is ignored and the full red 200 comes through.
    SetSprite(1, 2, 0);
    px = Frame().at(3, 3);
    EXPECT_EQ(px >> 16 & 0xFF, 200u);
}

TEST_F(SpriteTest, PrioritiesThenCreationOrderDecideWhatIsOnTop) {
    MakeImage(1, 8, 8, kRed);
    MakeImage(2, 8, 8, kGreen);
    MakeImage(3, 8, 8, kBlue);
    Sprite(1, 0, 0, 1);
    Sprite(2, 0, 0, 2);
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kGreen);  // later creation on top
    // A higher priority draws later, so sprite 1 at priority 1 covers sprite 2 at 0.
    SetSpritePriority(1, 1);
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kRed);
    CloneSprite(2, 5);  // the clone goes to the end of the bank
    SetSpriteImage(5, 3);
    SetSpritePriority(1, 0);
    // All sprites are at priority 0 again; clone 5 is last in the bank, so its blue is on top.
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kBlue);
    SetSpritePriority(5, -1);  // never drawn, still visible
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kGreen);
    EXPECT_EQ(SpriteVisible(5), 1);
}

TEST_F(SpriteTest, ManyPrioritiesKeepCreationOrderWithinEach) {
    const uint32_t kYellow = 0xFFFFFF00u;
    MakeImage(1, 8, 8, kRed);
    MakeImage(2, 8, 8, kGreen);
    MakeImage(3, 8, 8, kBlue);
    MakeImage(4, 8, 8, kYellow);
    for (int i = 1; i <= 4; ++i) Sprite(i, 0, 0, i);
    // Priorities 2, 0, 2, 1: drawn 2, 4, 1, 3, so 3 ends on top.
    SetSpritePriority(1, 2);
    SetSpritePriority(3, 2);
    SetSpritePriority(4, 1);
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kBlue);
    SetSpritePriority(3, 0);  // drawn 2, 3, 4, 1
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kRed);
    SetSpritePriority(1, 1);  // drawn 2, 3, 1, 4: same priority, earlier creation first
    EXPECT_EQ(Frame().at(2, 2) | 0xFF000000u, kYellow);
}

TEST_F(SpriteTest, MirroredAndFlippedPicturesAreDrawnReversed) {
    picture::Bitmap b(2, 2);
    b.at(0, 0) = kRed, b.at(1, 0) = kGreen, b.at(0, 1) = kBlue, b.at(1, 1) = 0xFF808080;
    MakeImage(1, b, "quad.bmp");
    Sprite(1, 0, 0, 1);
    MirrorSprite(1);
    picture::Bitmap f = Frame();
    EXPECT_EQ(f.at(0, 0) | 0xFF000000u, kGreen);
    EXPECT_EQ(f.at(1, 0) | 0xFF000000u, kRed);
    MirrorSprite(1);
    FlipSprite(1);
    f = Frame();
    EXPECT_EQ(f.at(0, 0) | 0xFF000000u, kBlue);
    EXPECT_EQ(f.at(0, 1) | 0xFF000000u, kRed);
}

TEST_F(SpriteTest, OneHundredAndFiftySpritesAllDrawInTheFirstPass) {
    MakeImage(1, 4, 4, kRed);
    // A 15 × 10 grid, 10 pixels apart. Each checked pixel is one in from a sprite's top-left
    // corner.
    for (int i = 0; i < 150; ++i) Sprite(i + 1, (i % 15) * 10, (i / 15) * 10, 1);
    const picture::Bitmap f = Frame();
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(f.at((i % 15) * 10 + 1, (i / 15) * 10 + 1) | 0xFF000000u, kRed) << i;
}

TEST_F(SpriteTest, BackdropModeSwitchesOnTheFirstSpriteUnlessSetSpriteCameFirst) {
    MakeImage(1, 4, 4, kRed);
    EXPECT_EQ(sprite::State().backdropMode, 0);
    Sprite(1, 0, 0, 1);
    // The first sprite switches the module to backdrop mode 2 and sets the core's backdrop colour.
    EXPECT_EQ(sprite::State().backdropMode, 2);
    EXPECT_EQ(GetCoreData()->backdropColour, 0xFF000080u);
    // The backdrop hook clears the new frame to the backdrop colour.
    device_->Clear(0, nullptr, render::kClearTarget, 0xFF00FF00, 1.0f, 0);
    sprite::Backdrop();
    picture::Bitmap f;
    ASSERT_EQ(picture::ReadSurface(back_, nullptr, f), render::kOk);
    EXPECT_EQ(f.at(300, 300) | 0xFF000000u, 0xFF000080u);
    DeleteSprite(1);
    // Deleting the only sprite turns the mode back to 0.
    EXPECT_EQ(sprite::State().backdropMode, 0);
    Sprite(1, 0, 0, 1);  // the automatic switch happens once only
    EXPECT_EQ(sprite::State().backdropMode, 0);
}

TEST_F(SpriteTest, SetSpriteBeforeAnySpriteKeepsBackdropModeZero) {
    MakeImage(1, 4, 4, kRed);
    // SetSprite on sprite 7, which does not exist, is enough to keep the later first Sprite call
    // from switching the mode.
    SetSprite(7, 0, 1);
    Sprite(1, 0, 0, 1);
    EXPECT_EQ(sprite::State().backdropMode, 0);
}

TEST_F(SpriteTest, PasteSpriteDrawsNowWithoutMovingTheSprite) {
    MakeImage(1, 4, 4, kRed);
    Sprite(1, 0, 0, 1);
    HideSprite(1);
    device_->Clear(0, nullptr, render::kClearTarget, 0xFF000000, 1.0f, 0);
    // Drawn straight into the back buffer even though the sprite is hidden and the test has begun
    // no scene.
    PasteSprite(1, 50, 60);
    picture::Bitmap f;
    ASSERT_EQ(picture::ReadSurface(back_, nullptr, f), render::kOk);
    EXPECT_EQ(f.at(51, 61) | 0xFF000000u, kRed);
    EXPECT_EQ(SpriteX(1), 0);
    EXPECT_EQ(SpriteVisible(1), 0);
    // The image module's paste goes through the same draw.
    PasteImage(1, 100, 100);
    ASSERT_EQ(picture::ReadSurface(back_, nullptr, f), render::kOk);
    EXPECT_EQ(f.at(101, 101) | 0xFF000000u, kRed);
}

}  // namespace
}  // namespace nk::test
