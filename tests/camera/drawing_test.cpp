// Cameras drawing the quad scene: split screen, clip planes, images as targets, the screen
// read back as coarse character grids (one character per 40 x 40 cell) to show the layout
// and compared with exact pictures.
#include "engine/nerik.h"
#include "tests/camera/fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {
namespace {

const std::map<uint32_t, char> kLegend = {
    {0x000000, '.'}, {0xFFFFFF, '#'}, {0xFF0000, 'r'}, {0x0000FF, 'b'}, {0x00FF00, 'g'}};

using CameraDrawing = CameraTest;

TEST_F(CameraDrawing, SplitScreenBackdrops) {
    SceneQuads() = {{-1, -1, 1, 1, 10, 0xFFFFFFFF}};
    MakeCamera(1);
    SetCameraView(1, 0, 0, 320, 480);
    ColorBackdrop(1, 0xFFFF0000);
    MakeCamera(2);
    SetCameraView(2, 320, 0, 640, 480);
    ColorBackdrop(2, 0xFF0000FF);
    Sync();
    EXPECT_EQ(Grid(ReadScreen(), 40, kLegend),
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n"
              "rrrrrrrrbbbbbbbb\n");
    ExpectGolden(ReadScreen(), "split_backdrops");
}

TEST_F(CameraDrawing, ClearCameraViewClearsItsOwnViewport) {
    MakeCamera(1);
    SetCameraView(1, 0, 0, 80, 80);
    ColorBackdrop(1, 0xFF00FF00);
    Sync();
    ColorBackdrop(1, 0xFFFF0000);
    ClearCameraView(1);
    Screen s = ReadScreen();
    EXPECT_EQ(s.Rgb(40, 40), 0xFF0000u);
    EXPECT_EQ(s.Rgb(200, 200), 0x000000u);
}

TEST_F(CameraDrawing, ClipModes) {
    SceneQuads() = {{-4, -3, 4, 3, 10, 0xFFFFFFFF}, {1, -1, 3, 1, -10, 0xFF00FF00}};
    // Mode 1 keeps the side the normal points to.
    SetCameraClip(1, 0, 0, 0, 1, 0, 0);
    Sync();
    EXPECT_EQ(Grid(ReadScreen(), 40, kLegend),
              "................\n"
              "................\n"
              "................\n"
              "........####....\n"
              "........####....\n"
              "........####....\n"
              "........####....\n"
              "........####....\n"
              "........####....\n"
              "................\n"
              "................\n"
              "................\n");
    ExpectGolden(ReadScreen(), "clip_mode1");
    // Mode 2 mirrors the view in the plane: what lies behind is seen in front.
    SetCameraClip(2, 0, 0, 0, 0, 0, -1);
    Sync();
    EXPECT_EQ(Grid(ReadScreen(), 40, kLegend),
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              ".........gg.....\n"
              ".........gg.....\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n");
    ExpectGolden(ReadScreen(), "clip_mode2");
}

TEST_F(CameraDrawing, ImageTargets) {
    SceneQuads() = {{-1, -1, 1, 1, 3, 0xFFFFFFFF}};
    for (int kind : {0, 1, 2}) {
        MakeCamera(1);
        SetCameraToImage(1, 7, 64, 64, kind);
        ColorBackdrop(1, 0xFFFF0000);
        ASSERT_EQ(gErrorCell, 0);
        Sync();
        Screen image = ReadImage(7);
        ASSERT_EQ(image.width, 64) << kind;
        EXPECT_EQ(Grid(image, 8, kLegend),
                  "rrrrrrrr\n"
                  "rrrrrrrr\n"
                  "rr####rr\n"
                  "rr####rr\n"
                  "rr####rr\n"
                  "rr####rr\n"
                  "rrrrrrrr\n"
                  "rrrrrrrr\n")
            << kind;
        ExpectGolden(image, "image_kind" + std::to_string(kind));
        // The screen is untouched by camera 1.
        EXPECT_EQ(ReadScreen().Rgb(2, 2), 0u) << kind;
        // Deleting the image sends the camera back to the screen.
        DeleteImage(7);
        Sync();
        EXPECT_EQ(ReadScreen().Rgb(2, 2), 0xFF0000u) << kind;
        DeleteCamera(1);
    }
}

// What a camera draws into an image, shown on the screen by a sprite: the sprite pass draws
// over the frame the cameras drew, before it is presented at the next Sync.
TEST_F(CameraDrawing, ImagesShownAsSprites) {
    SceneQuads() = {{-1, -1, 1, 1, 3, 0xFFFFFFFF}};
    for (int kind : {1, 2}) {
        MakeCamera(1);
        SetCameraToImage(1, 7, 64, 64, kind);
        ColorBackdrop(1, 0xFF0000FF);
        Sprite(1, 100, 80, 7);
        ASSERT_EQ(gErrorCell, 0);
        Sync();
        Call(Entries().sprite.Pass);
        Screen s = ReadScreen();
        EXPECT_EQ(s.Rgb(101, 81), 0x0000FFu) << kind;   // the image's backdrop
        EXPECT_EQ(s.Rgb(132, 112), 0xFFFFFFu) << kind;  // and its quad
        ExpectGolden(s, "sprite_kind" + std::to_string(kind));
        DeleteSprite(1);
        DeleteImage(7);
        DeleteCamera(1);
    }
}

TEST_F(CameraDrawing, SharedDepthCoversEveryTarget) {
    SceneQuads() = {{-1, -1, 1, 1, 3, 0xFFFFFFFF}};
    MakeCamera(1);
    SetCameraToImage(1, 7, 1024, 128, 0);
    MakeCamera(2);
    SetCameraToImage(2, 8, 128, 1024, 0);
    Sync();
    Screen wide = ReadImage(7), tall = ReadImage(8);
    ASSERT_EQ(tall.height, 1024);
    EXPECT_EQ(wide.Rgb(512, 64), 0xFFFFFFu);
    EXPECT_EQ(tall.Rgb(64, 512), 0xFFFFFFu);
    DeleteImage(7);
    DeleteImage(8);
}

}  // namespace
}  // namespace nk::testing

namespace nk::testing {
namespace {

TEST_F(CameraDrawing, DisplayModeChange) {
    SceneQuads() = {{-1, -1, 1, 1, 3, 0xFFFFFFFF}};
    MakeCamera(1);
    SetCameraToImage(1, 7, 32, 32, 1);
    SetDisplayMode(320, 240, 32);
    // The image was emptied with the old device: camera 1 draws to the screen again.
    ColorBackdrop(1, 0xFFFF0000);
    Sync();
    Screen s = ReadScreen();
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.Rgb(1, 1), 0xFF0000u);
    EXPECT_EQ(s.Rgb(319, 239), 0xFF0000u);
    EXPECT_EQ(s.Rgb(160, 120), 0xFFFFFFu);
    SetDisplayMode(640, 480, 32);
    DeleteImage(7);
}

}  // namespace
}  // namespace nk::testing
