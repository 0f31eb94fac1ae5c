/*
 * Checks the vertex positions and texture coordinates the sprite module works out for each
 * sprite's quad, read directly from the bank's records. Vertices 0 and 3 are the top-left and
 * bottom-right corners, placed half a pixel up and left of the pixel grid.
 */
#include <cmath>

#include "fixture.h"

namespace nk::test {
namespace {

struct Corners {
    float x0, y0, x3, y3;  // top-left and bottom-right vertices
};

Corners QuadOf(int n) {
    sprite::SpriteRecord* s = sprite::State().bank.Find(n);
    // NaN corners make every float comparison fail for a sprite that was not made.
    if (!s) return {NAN, NAN, NAN, NAN};
    return {s->vertices[0].x, s->vertices[0].y, s->vertices[3].x, s->vertices[3].y};
}

TEST_F(SpriteTest, QuadCornersFollowPositionOffsetScaleAndSize) {
    MakeImage(1, 640, 480, 0xFF336699);
    MakeImage(2, 20, 10, 0xFFFF0000);
    struct Case {
        const char* what;
        void (*setup)();
        Corners expected;
    } cases[] = {
        {"backdrop", [] { Sprite(1, 0, 0, 1); }, {-0.5f, -0.5f, 639.5f, 479.5f}},
        {"offset and 200%",
         [] {
             Sprite(2, 100, 100, 2);
             // The 200% scale doubles the offset 10,20 to 20,40, so x0 = 100 − 20 − 0.5 = 79.5. It
             // also doubles the 20×10 image to 40×20, giving x3 = 119.5 and y3 = 79.5.
             OffsetSprite(2, 10, 20);
             ScaleSprite(2, 200);
         },
         {79.5f, 59.5f, 119.5f, 79.5f}},
        {"sized",
         [] {
             Sprite(2, 10, 10, 2);
             SizeSprite(2, 50, 30);
         },
         {9.5f, 9.5f, 59.5f, 39.5f}},
        {"stretched",
         [] {
             Sprite(2, 0, 0, 2);
             // 50% of width 20 and 300% of height 10 make a 10×30 quad.
             StretchSprite(2, 50, 300);
         },
         {-0.5f, -0.5f, 9.5f, 29.5f}},
    };
    for (const Case& c : cases) {
        // The bank is cleared for each case so every setup starts fresh. A case name starting with
        // 'b' reads sprite 1; the others read sprite 2.
        sprite::State().bank.Clear();
        c.setup();
        const Corners q = QuadOf(c.what[0] == 'b' ? 1 : 2);
        EXPECT_FLOAT_EQ(q.x0, c.expected.x0) << c.what;
        EXPECT_FLOAT_EQ(q.y0, c.expected.y0) << c.what;
        EXPECT_FLOAT_EQ(q.x3, c.expected.x3) << c.what;
        EXPECT_FLOAT_EQ(q.y3, c.expected.y3) << c.what;
    }
}

TEST_F(SpriteTest, RotationTurnsClockwiseAboutTheHotSpot) {
    MakeImage(2, 20, 10, 0xFFFF0000);
    Sprite(2, 100, 100, 2);
    // Turning the 20×10 quad clockwise about its top-left hot spot at 100,100 sends its width down
    // the screen and its height to the left. That spans x 90..100 and y 100..120, within the
    // half-pixel shift.
    RotateSprite(2, 90);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const sprite::Vertex& v : sprite::State().bank.Find(2)->vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(minX, 90, 0.6);
    EXPECT_NEAR(maxX, 100, 0.6);
    EXPECT_NEAR(minY, 100, 0.6);
    EXPECT_NEAR(maxY, 120, 0.6);
}

TEST_F(SpriteTest, MoveSpriteFollowsTheAngle) {
    MakeImage(2, 20, 10, 0xFFFF0000);
    Sprite(2, 100, 100, 2);
    MoveSprite(2, -10);  // angle 0: a negative distance moves down the screen
    EXPECT_EQ(SpriteX(2), 100);
    EXPECT_EQ(SpriteY(2), 110);
    RotateSprite(2, 90);
    // At 90 degrees the move runs along +x: x goes from 100 to 110, and y stays at 110.
    MoveSprite(2, 10);
    EXPECT_NEAR(sprite::State().bank.Find(2)->x, 110, 1e-4);
    EXPECT_NEAR(sprite::State().bank.Find(2)->y, 110, 1e-4);
}

TEST_F(SpriteTest, MirrorAndFlipSwapTextureCoordinates) {
    MakeImage(2, 16, 16, 0xFFFF0000);
    Sprite(2, 0, 0, 2);
    const sprite::SpriteRecord& s = *sprite::State().bank.Find(2);
    const float u = s.uMax, v = s.vMax;
    // Mirroring swaps u between vertices 0 and 1, and flipping swaps v between vertices 0 and 2.
    // Doing each twice restores 0 and clears the mirrored flag.
    MirrorSprite(2);
    EXPECT_FLOAT_EQ(s.vertices[0].u, u);
    EXPECT_FLOAT_EQ(s.vertices[1].u, 0);
    FlipSprite(2);
    EXPECT_FLOAT_EQ(s.vertices[0].v, v);
    EXPECT_FLOAT_EQ(s.vertices[2].v, 0);
    MirrorSprite(2);
    FlipSprite(2);
    EXPECT_FLOAT_EQ(s.vertices[0].u, 0);
    EXPECT_FLOAT_EQ(s.vertices[0].v, 0);
    EXPECT_EQ(SpriteMirrored(2), 0);
}

}  // namespace
}  // namespace nk::test
