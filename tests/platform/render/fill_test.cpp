// Wireframe and point fill of untransformed triangles: a turned cube with back faces
// culled shows only the edges and corners of its three visible faces, as golden images.
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// Fixture with a 24 x 24 back buffer and lighting off, so the cube's white vertex colour should
// reach the pixels as given and each pixel is either white or black.
class Fill : public DeviceTest {
  protected:
    void SetUp() override {
        Open(24, 24);
        device_->SetRenderState(kRsLighting, 0);
        EyeAtOrigin(device_);
        // The cube of half-size 1 is turned so that three faces look toward the eye, then set 3.2
        // ahead. Every corner lies at most √3 ≈ 1.73 from the centre, so all corners stay beyond
        // the near plane at 1 and nothing is near-clipped.
        math::Matrix w =
            math::RotationY(0.6f) * math::RotationX(0.5f) * math::Translation(0, 0, 3.2f);
        device_->SetTransform(kTransformWorld, &w);
    }
    // Sets the fill and cull modes and draws the same 12 triangles with one and then two worker
    // threads. It returns the agreed image as a 24-wide mask.
    std::string Draw(uint32_t fill, uint32_t cull) {
        // Gives 36 vertices, 6 faces of 2 triangles each, wound clockwise seen from outside. With
        // kCullCounterClockwise the faces turned away from the eye are seen counter-clockwise and
        // are dropped.
        const std::vector<ColorVertex> cube = BoxFaces(-1, -1, -1, 1, 1, 1, 0xFFFFFFFF);
        device_->SetRenderState(kRsFillMode, fill);
        device_->SetRenderState(kRsCullMode, cull);
        device_->SetFVF(kColorFvf);
        std::vector<uint32_t> image = PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleList, uint32_t(cube.size() / 3),
                                               cube.data(), sizeof(ColorVertex)),
                      kOk);
        });
        // Only pure white and black are in the legend. A blended or dimmed edge pixel would become
        // '?' and fail the golden image.
        return Mask(image, 24, {{0xFFFFFF, '#'}, {0, '.'}});
    }
};

// Culled faces give no edges and no corners: the corner at the back is hidden.
TEST_F(Fill, WireframeAndPointCubes) {
    // Each case pairs a fill mode with a cull mode and gives the expected 24 x 24 mask. Comparing
    // the culled and unculled images shows what the back faces add: the culled point image has 7
    // corners, and the unculled one adds the eighth, back corner at row 11.
    struct Case {
        const char* name;
        uint32_t fill, cull;
        const char* want;
    } cases[] = {
        {"wireframe", kFillWireframe, kCullCounterClockwise,
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         ".............##.........\n"
         "............###.........\n"
         "...........####.........\n"
         ".........###.#.#........\n"
         "........#..#..##........\n"
         ".......#..#...#.#.......\n"
         ".......#.#....#.#.......\n"
         ".......#.#....#.##......\n"
         "......#.#.....##.#......\n"
         "......##......#..#......\n"
         "......#....#####.#......\n"
         ".....######..#..##......\n"
         ".....######.#.#####.....\n"
         "...........###..........\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"},
        {"wireframe unculled", kFillWireframe, kCullNone,
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         ".............##.........\n"
         "............###.........\n"
         "...........####.........\n"
         ".........###.#.#........\n"
         ".......##..#..##........\n"
         ".......########.#.......\n"
         ".......###....###.......\n"
         ".......########.##......\n"
         "......#.##.##.##.#......\n"
         "......##.#.#.##..#......\n"
         "......#...######.#......\n"
         ".....#######.#..##......\n"
         ".....########.#####.....\n"
         "...........###..........\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"},
        {"points", kFillPoint, kCullCounterClockwise,
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         ".............#..........\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         ".......#................\n"
         "................#.......\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "..............#.........\n"
         "........................\n"
         ".....#............#.....\n"
         "...........#............\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"},
        {"points unculled", kFillPoint, kCullNone,
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         ".............#..........\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         ".......#................\n"
         "................#.......\n"
         "...........#............\n"
         "........................\n"
         "........................\n"
         "..............#.........\n"
         "........................\n"
         ".....#............#.....\n"
         "...........#............\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"
         "........................\n"},
    };
    // The case name is traced so a mismatch reports which fill and cull pair failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Draw(c.fill, c.cull), c.want);
    }
}

// Degenerate triangles, as strips use to join rows, leave no line or point.
TEST_F(Fill, ZeroAreaTrianglesAreNotDrawn) {
    // Pre-transformed vertices with rhw 1. The last two are identical, so the triangle has zero
    // area even though its edge from (2, 3) to (20, 17) has length.
    ScreenVertex v[3] = {
        {2, 3, 0.5f, 1, 0xFFFFFFFF}, {20, 17, 0.5f, 1, 0xFFFFFFFF}, {20, 17, 0.5f, 1, 0xFFFFFFFF}};
    // Set once for the loop because Draw is not used here. Its kColorFvf would otherwise replace
    // this format.
    device_->SetFVF(kScreenFvf);
    for (uint32_t fill : {kFillPoint, kFillWireframe, kFillSolid}) {
        device_->SetRenderState(kRsFillMode, fill);
        // Culling is turned off so that a zero-area triangle, whose winding is neither clockwise
        // nor counter-clockwise, cannot vanish by culling. It must be dropped by the fill itself.
        device_->SetRenderState(kRsCullMode, kCullNone);
        // Cleared to black for each mode so that marks left by an earlier mode cannot be confused
        // with this one's.
        device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, 1, v, sizeof(ScreenVertex)), kOk);
        // Alpha is masked off. Any lit pixel fails, and the message carries the fill mode.
        for (uint32_t p : Pixels()) ASSERT_EQ(p & 0xFFFFFF, 0u) << fill;
    }
}

}  // namespace
}  // namespace nk::render::test
