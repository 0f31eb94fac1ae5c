/*
 * Checks the sprite module's commands and queries through what they leave behind. Covered are the
 * error code each bad call hands to TakeError, the values queries give for missing sprites, and
 * how re-creating a sprite on a taken number updates it. Frames cut from an animated sheet,
 * collision tests walking the bank, and hit tests that fire once per contact are checked too.
 */
#include "fixture.h"

namespace nk::test {
namespace {

TEST_F(SpriteTest, CommandsRaiseTheirErrorsInOrder) {
    MakeImage(1, 8, 8, 0xFFFF0000);
    // Sprite 1 exists, so later cases get past the existence check and reach the argument checks;
    // sprite 2 and image 9 are never made.
    Sprite(1, 0, 0, 1);
    struct Case {
        const char* what;
        // The lambdas capture nothing, so each converts to a plain function pointer.
        void (*call)();
        int code;
    } cases[] = {
        {"range", [] { Sprite(0, 0, 0, 1); }, 301},
        {"range high", [] { DeleteSprite(22000001); }, 301},
        {"image range", [] { Sprite(2, 0, 0, 0); }, 501},
        {"image without picture", [] { Sprite(2, 0, 0, 9); }, 501},
        {"missing", [] { MoveSprite(9, 1); }, 302},
        {"backdrop mode", [] { SetSprite(1, 3, 0); }, 303},
        {"transparent", [] { SetSprite(1, 0, 2); }, 304},
        {"scale", [] { ScaleSprite(1, -1); }, 311},
        {"stretch", [] { StretchSprite(1, 100, 250001); }, 311},
        {"size", [] { SizeSprite(1, -1, 5); }, 312},
        {"alpha", [] { SetSpriteAlpha(1, 256); }, 314},
        {"diffuse", [] { SetSpriteDiffuse(1, 0, 300, 0); }, 315},
        {"delay", [] { PlaySprite(1, 1, 1, 22000001); }, 316},
        {"vertex", [] { SetSpriteTextureCoord(1, 4, 0, 0); }, 317},
        {"columns", [] { CreateAnimatedSprite(3, "x.bmp", 0, 1, 5); }, 318},
        {"rows", [] { CreateAnimatedSprite(3, "x.bmp", 1, 0, 5); }, 319},
        {"sheet image", [] { CreateAnimatedSprite(3, "x.bmp", 1, 1, -1); }, 320},
        {"exists", [] { CreateAnimatedSprite(1, "x.bmp", 1, 1, 5); }, 321},
        {"clone onto taken", [] { CloneSprite(1, 1); }, 321},
        {"frame", [] { SetSpriteFrame(1, -1); }, 501},
    };
    for (const Case& c : cases) {
        // Clears any pending error so the check sees only this call's code.
        TakeError();
        c.call();
        EXPECT_EQ(TakeError(), c.code) << c.what;
    }
    EXPECT_EQ(SpriteExist(2), 0);  // failed creations made nothing
}

TEST_F(SpriteTest, QueriesOfMissingSpritesGiveTheirNoneValues) {
    // A missing sprite's position and size read as −1 with error 302, and its mirrored flag reads
    // as 0. Number 0 is out of range and gives 301.
    EXPECT_EQ(SpriteX(4), -1);
    EXPECT_EQ(TakeError(), 302);
    EXPECT_EQ(SpriteWidth(4), -1);
    EXPECT_EQ(SpriteMirrored(4), 0);
    EXPECT_EQ(SpriteExist(0), 0);
    EXPECT_EQ(TakeError(), 301);
}

TEST_F(SpriteTest, SpriteOnAnExistingNumberMovesAndChangesImage) {
    MakeImage(1, 8, 8, 0xFFFF0000);
    MakeImage(2, 16, 4, 0xFF00FF00);
    Sprite(1, 5, 6, 1);
    // Re-creating sprite 1 moves it and takes on image 2's 16×4 size.
    Sprite(1, 7, 8, 2);
    EXPECT_EQ(SpriteX(1), 7);
    EXPECT_EQ(SpriteImage(1), 2);
    EXPECT_EQ(SpriteWidth(1), 16);
    EXPECT_EQ(SpriteHeight(1), 4);
    // An image with no picture is not an error on an existing sprite.
    Sprite(1, 7, 8, 40);
    EXPECT_EQ(TakeError(), 0);
    EXPECT_EQ(SpriteImage(1), 40);
}

TEST_F(SpriteTest, AnimatedSpriteShowsFramesOfItsSheet) {
    picture::Bitmap sheet(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) sheet.at(x, y) = x < 4 ? 0xFFFF0000 : 0xFF0000FF;
    const std::string file = Write("sheet.bmp", sheet, picture::FileFormat::kBmp);
    // Two columns and one row cut the 8×4 sheet into two 4×4 frames: the red left half is frame 1,
    // the blue right half frame 2.
    CreateAnimatedSprite(1, file.c_str(), 2, 1, 10);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(SpriteFrame(1), 1);
    EXPECT_EQ(SpriteWidth(1), 4);
    // Image 10 is the number the sheet was loaded as. OR-ing in full alpha compares the colour
    // channels only.
    Sprite(1, 0, 0, 10);
    EXPECT_EQ(Frame().at(1, 1) | 0xFF000000u, 0xFFFF0000u);
    SetSpriteFrame(1, 2);
    EXPECT_EQ(Frame().at(1, 1) | 0xFF000000u, 0xFF0000FFu);
}

TEST_F(SpriteTest, CollisionCountsTouchingEdgesAndWalksTheBankInOrder) {
    MakeImage(1, 10, 10, 0xFFFF0000);
    Sprite(1, 0, 0, 1);
    Sprite(2, 10, 0, 1);  // touches sprite 1's right edge
    Sprite(3, 5, 5, 1);   // overlaps both
    Sprite(4, 100, 100, 1);
    // Sprite 2's left edge at x 10 meets sprite 1's right edge, and that counts as a collision.
    EXPECT_EQ(SpriteCollision(1, 2), 1);
    EXPECT_EQ(SpriteCollision(1, 4), 0);
    EXPECT_EQ(SpriteCollision(3, 0), 1);  // the first in bank order, not the nearest
    EXPECT_EQ(SpriteCollision(4, 0), 0);
    EXPECT_EQ(SpriteCollision(1, 9), 0);
    EXPECT_EQ(TakeError(), 302);
    EXPECT_EQ(SpriteCollision(1, -1), 0);
    EXPECT_EQ(TakeError(), 301);
}

TEST_F(SpriteTest, SpriteHitReportsOnlyTheStartOfACollision) {
    MakeImage(1, 10, 10, 0xFFFF0000);
    Sprite(1, 0, 0, 1);
    Sprite(2, 5, 5, 1);
    // SpriteHit gives the target's number only on the first check of a contact. It gives 0 while
    // the contact lasts and after the sprites part, until they meet again.
    EXPECT_EQ(SpriteHit(1, 2), 2);
    EXPECT_EQ(SpriteHit(1, 2), 0);
    Sprite(2, 50, 50, 1);
    EXPECT_EQ(SpriteHit(1, 2), 0);
    Sprite(2, 5, 5, 1);
    EXPECT_EQ(SpriteHit(1, 2), 2);
    EXPECT_EQ(SpriteHit(1, 9), 0);
    EXPECT_EQ(TakeError(), 0);  // a missing target only gives 0
}

TEST_F(SpriteTest, ImageChangeReachesSpritesThatShowIt) {
    MakeImage(1, 8, 8, 0xFFFF0000);
    Sprite(1, 0, 0, 1);
    MakeImage(1, 32, 16, 0xFF00FF00);  // loading over the number gives the notice
    // Sprite 1 takes the new image's width of 32 without being re-created.
    EXPECT_EQ(sprite::State().bank.Find(1)->width, 32);
}

}  // namespace
}  // namespace nk::test
