// SetCubeMapping: the cube made from six images (faces of other sizes drawn at the first's
// size), stage 1's states, the images' cube links and their end with the cube, and a sphere
// reflecting OpenArena's earth-and-sky faces.
#include <string>

#include "engine/image/services.h"
#include "engine/nerik.h"
#include "engine/objects/records.h"
#include "engine/objects/state.h"
#include "engine/platform/render/render.h"
#include "tests/objects/support/fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {
namespace {

class CubeMapping : public ObjectTest {
  protected:
    void TearDown() override {
        DeleteObjects(1, 100);
        for (int i = 11; i <= 17; ++i)
            if (image::ImageExistQuiet(i)) DeleteImage(i);
        ObjectTest::TearDown();
    }
    // Image n of w x h pixels: the left half `left`, the right half `right`.
    static void Paint(int n, int w, int h, uint32_t left, uint32_t right) {
        render::Texture* t = image::CreateBlankImage(n, w, h);
        ASSERT_NE(t, nullptr);
        render::LockedRect r{};
        ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), render::kOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<uint32_t*>(r.bits)[size_t(y) * size_t(r.pitch) / 4 + size_t(x)] =
                    x < w / 2 ? left : right;
        t->UnlockRect(0);
    }
    static Screen Face(render::CubeTexture* cube, int face) {
        render::Surface* s = nullptr;
        cube->GetCubeMapSurface(render::CubeFace(face), 0, &s);
        if (!s) return {};
        Screen out = ReadSurface(s);
        s->Release();
        return out;
    }
    static const objects::TextureStage& Stage(int object, size_t mesh, size_t stage) {
        return objects::S().objects.Find(object)->meshes[mesh]->textures[stage];
    }
};

TEST_F(CubeMapping, StageOneReflectsTheCube) {
    // Faces of several sizes; the first is 8 across, so every face is.
    struct FaceImage {
        int width, height;
        uint32_t left, right;
    };
    const FaceImage faces[6] = {{8, 8, 0xFFFF0000, 0xFFFF0000},   {4, 4, 0xFF00FF00, 0xFF00FF00},
                                {32, 32, 0xFF0000FF, 0xFFFFFF00}, {16, 8, 0xFF00FFFF, 0xFF00FFFF},
                                {2, 2, 0xFFFFFFFF, 0xFF000000},   {64, 64, 0xFF808080, 0xFF808080}};
    for (int f = 0; f < 6; ++f)
        Paint(11 + f, faces[f].width, faces[f].height, faces[f].left, faces[f].right);
    MakeObjectCube(1, 2);
    MakeTriangleMesh(1);
    AddLimb(1, 1, 1);
    SetCubeMapping(1, 11, 12, 13, 14, 15, 16);
    ASSERT_EQ(gErrorCell, 0);
    // Every mesh holds the one cube.
    ASSERT_EQ(objects::S().objects.Find(1)->meshes.size(), 2u);
    EXPECT_EQ(Stage(1, 1, 1).secondTexture, Stage(1, 0, 1).secondTexture);
    const objects::TextureStage& t = Stage(1, 0, 1);
    ASSERT_NE(t.secondTexture, nullptr);
    ASSERT_EQ(t.secondTexture->GetType(), render::kResourceCubeTexture);
    EXPECT_EQ(t.texture, nullptr);
    EXPECT_EQ(t.image, 0);
    EXPECT_EQ(t.stage, 1);
    EXPECT_EQ(t.colourOp, uint32_t(render::kTopModulate));
    EXPECT_EQ(t.colourArg1, uint32_t(render::kTaTexture));
    EXPECT_EQ(t.colourArg2, uint32_t(render::kTaCurrent));
    EXPECT_EQ(t.coordinateMode, 2);
    auto* cube = static_cast<render::CubeTexture*>(t.secondTexture);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const Screen s = Face(cube, f);
        ASSERT_EQ(s.width, 8);
        ASSERT_EQ(s.height, 8);
        // Each half of the picture stays on its half of the face.
        EXPECT_EQ(s.At(0, 0) & 0xFFFFFF, faces[f].left & 0xFFFFFF);
        EXPECT_EQ(s.At(0, 7) & 0xFFFFFF, faces[f].left & 0xFFFFFF);
        EXPECT_EQ(s.At(7, 7) & 0xFFFFFF, faces[f].right & 0xFFFFFF);
        render::CubeTexture* linked = nullptr;
        int face = -1;
        image::GetImageCubeLink(11 + f, &linked, &face);
        EXPECT_EQ(linked, cube);
        EXPECT_EQ(face, f);
    }
    // The cube goes with the object, and the images no longer name it.
    DeleteObject(1);
    for (int f = 0; f < 6; ++f) {
        render::CubeTexture* linked = cube;
        image::GetImageCubeLink(11 + f, &linked, nullptr);
        EXPECT_EQ(linked, nullptr) << f;
    }
}

TEST_F(CubeMapping, ReplacedOrRefused) {
    for (int f = 0; f < 6; ++f) Paint(11 + f, 4, 4, 0xFF000010u * uint32_t(f + 1), 0xFF000000);
    MakeObjectSphere(1, 2, 8, 8);
    // An image without a picture: nothing changes.
    SetCubeMapping(1, 11, 12, 13, 14, 15, 99);
    EXPECT_LT(objects::S().objects.Find(1)->meshes[0]->textures.size(), 2u);
    SetCubeMapping(1, 11, 12, 13, 14, 15, 16);
    ASSERT_NE(Stage(1, 0, 1).secondTexture, nullptr);
    // A second cube replaces the first; the links follow the new one.
    SetCubeMapping(1, 16, 15, 14, 13, 12, 11);
    render::BaseTexture* second = Stage(1, 0, 1).secondTexture;
    ASSERT_NE(second, nullptr);
    render::CubeTexture* linked = nullptr;
    int face = -1;
    image::GetImageCubeLink(11, &linked, &face);
    EXPECT_EQ(static_cast<render::BaseTexture*>(linked), second);
    EXPECT_EQ(face, 5);
    // A plain texture on stage 1 lets the cube go.
    TextureObject(1, 1, 11);
    EXPECT_EQ(Stage(1, 0, 1).secondTexture, nullptr);
    EXPECT_EQ(Stage(1, 0, 1).texture, image::ImageTexture(11));
    image::GetImageCubeLink(11, &linked, nullptr);
    EXPECT_EQ(linked, nullptr);
    // Objects that are not there, instances and missing images.
    gErrorCell = 0;
    SetCubeMapping(50, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(gErrorCell, 7008);
    gErrorCell = 0;
    SetCubeMapping(0, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(gErrorCell, 7006);
}

TEST_F(CubeMapping, CopiesHoldTheCubeUntilTheLastLetsGo) {
    for (int f = 0; f < 6; ++f) Paint(11 + f, 4, 4, 0xFF000010u * uint32_t(f + 1), 0xFF000000);
    auto linked = [] {
        render::CubeTexture* cube = nullptr;
        image::GetImageCubeLink(11, &cube, nullptr);
        return static_cast<render::BaseTexture*>(cube);
    };
    MakeObjectSphere(1, 2, 8, 8);
    SetCubeMapping(1, 11, 12, 13, 14, 15, 16);
    render::BaseTexture* cube = Stage(1, 0, 1).secondTexture;
    ASSERT_NE(cube, nullptr);
    CloneObject(2, 1);
    MakeObjectFromLimb(3, 1, 0);
    MakeObjectSphere(4, 2, 4, 4);  // the same frame name: a level of detail for 1
    AddLODToObject(1, 4, 0, 10);
    ASSERT_EQ(gErrorCell, 0);
    EXPECT_EQ(Stage(2, 0, 1).secondTexture, cube);
    EXPECT_EQ(Stage(3, 0, 1).secondTexture, cube);
    // Object 1's own stage lets go; its level-of-detail mesh still holds the cube.
    TextureObject(1, 1, 11);
    EXPECT_EQ(linked(), cube);
    for (int n : {1, 2, 3}) {
        EXPECT_EQ(linked(), cube) << n;
        DeleteObject(n);
    }
    EXPECT_EQ(linked(), nullptr);
}

// A lit white sphere reflecting OpenArena's earth-and-sky faces (install-deps takes them from
// openarena-081-textures), right, left, up, down, front and back as +x, -x, +y, -y, +z, -z.
TEST_F(CubeMapping, SphereReflectsTheSky) {
    const std::string root = std::string(NERIK_CONTENT_DIR) + "/openarena/env/earthsky/earthsky_";
    const char* names[6] = {"rt", "lf", "up", "dn", "ft", "bk"};
    for (int f = 0; f < 6; ++f) {
        LoadImage((root + names[f] + ".jpg").c_str(), 11 + f);
        if (gErrorCell) GTEST_SKIP() << "no OpenArena sky faces (scripts/install-deps)";
    }
    MakeObjectSphere(1, 6, 32, 32);
    SetCubeMapping(1, 11, 12, 13, 14, 15, 16);
    RotateObject(1, 0, 30, 0);
    PositionCamera(0, 1, 2, -8);
    PointCamera(0, 0, 0, 0);
    BackdropOn(0);
    ColorBackdrop(0, 0xFF000000);
    SyncOn();
    Sync();
    ExpectGolden(ReadScreen(), "cube_mapped_sphere", "objects");
}

}  // namespace
}  // namespace nk::testing
