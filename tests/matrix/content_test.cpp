// Real tile images: OpenArena's grass, sand, snow and lush grass in a 2 x 2 atlas, and a crop
// of the grass resized to 512 x 256 (made by scripts/install-deps). Cut by
// PrepareMatrixTexture and laid out so that the whole picture shows upright from above, each
// tile must show the colour of its own part of the picture. Skipped without the content.
#include <string>

#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "tests/matrix/fixture.h"

namespace nk::testing {
namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

// Mean colour of a rectangle of ARGB pixels.
template <typename At>
Mean Average(int left, int top, int right, int bottom, At at) {
    Mean m;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++n) {
            const uint32_t c = at(x, y);
            m.r += (c >> 16) & 0xFF, m.g += (c >> 8) & 0xFF, m.b += c & 0xFF;
        }
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

class Content : public MatrixTest {};

TEST_F(Content, EachTileShowsItsPartOfThePicture) {
    struct Case {
        const char* file;
        int across, down;
    } cases[] = {{"atlas.png", 2, 2}, {"crop.png", 2, 1}};
    for (const Case& c : cases) {
        const std::string path = std::string(NERIK_CONTENT_DIR) + "/terrain/" + c.file;
        std::vector<uint8_t> data;
        picture::Bitmap picture;
        if (!os::ReadFile(path, data) || !picture::Decode(data, picture))
            GTEST_SKIP() << path << " is missing (scripts/install-deps makes it)";
        LoadImage(path.c_str(), 1);
        MakeMatrix(1, float(c.across) * 2, float(c.down) * 2, c.across, c.down);
        PrepareMatrixTexture(1, 1, c.across, c.down);
        for (int z = 0; z < c.down; ++z)
            for (int x = 0; x < c.across; ++x)
                SetMatrixTile(1, x, z, 1 + x + (c.down - 1 - z) * c.across);
        UpdateMatrix(1);
        SetMatrix(1, 0, 0, 1, 2, 0, 0, 1);  // unlit: the texture's own colours
        // Straight down on the matrix, screen up along +z.
        SetCameraView(0, 0, 0, 640, 480);
        PositionCamera(0, float(c.across), 6, float(c.down));
        RotateCamera(0, 90, 0, 0);
        BackdropOn(0);
        ColorBackdrop(0, 0xFF000000);
        SyncOn();
        Sync();
        ASSERT_EQ(gErrorCell, 0);
        const Screen screen = ReadScreen();
        const Bounds drawn = Lit(screen);
        ASSERT_FALSE(drawn.Empty()) << c.file;
        const int cellW = (drawn.right - drawn.left) / c.across;
        const int cellH = (drawn.bottom - drawn.top) / c.down;
        const int pictureW = picture.width / c.across, pictureH = picture.height / c.down;
        for (int row = 0; row < c.down; ++row)
            for (int column = 0; column < c.across; ++column) {
                // The middle half of each cell, away from the filtered seams.
                const int sx = drawn.left + column * cellW + cellW / 4;
                const int sy = drawn.top + row * cellH + cellH / 4;
                const Mean shown = Average(sx, sy, sx + cellW / 2, sy + cellH / 2,
                                           [&](int x, int y) { return screen.At(x, y); });
                const int px = column * pictureW + pictureW / 4, py = row * pictureH + pictureH / 4;
                const Mean want = Average(
                    px, py, px + pictureW / 2, py + pictureH / 2,
                    [&](int x, int y) { return picture.pixels[size_t(y) * picture.width + x]; });
                EXPECT_NEAR(shown.r, want.r, 8) << c.file << " cell " << column << "," << row;
                EXPECT_NEAR(shown.g, want.g, 8) << c.file << " cell " << column << "," << row;
                EXPECT_NEAR(shown.b, want.b, 8) << c.file << " cell " << column << "," << row;
            }
        DeleteMatrix(1);
        DeleteImage(1);
    }
}

}  // namespace
}  // namespace nk::testing
