// Texture stages of objects: images on stages, coordinates moved and scaled, the mapping
// stages, and a freed image's texture dropped from every stage.
#include "engine/image/services.h"
#include "engine/nerik.h"
#include "engine/objects/mesh.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {
namespace {

class Textures : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        const float tri[24] = {0, 0,  0, 0, 0, -1, 0.5f, 0.25f, 1, 0,  0, 0,
                               0, -1, 1, 0, 0, 1,  0,    0,     0, -1, 0, 1};
        ASSERT_TRUE(objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(tri),
                                               sizeof tri));
        MakeObject(1, 1, 0);
        gErrorCell = 0;
    }
    static objects::MeshRecord& M() { return *objects::S().objects.Find(1)->meshes[0]; }
};

TEST_F(Textures, StagesFromImages) {
    ASSERT_NE(image::CreateBlankImage(5, 8, 8), nullptr);
    TextureObject(1, 5);
    ASSERT_EQ(M().textures.size(), 1u);
    EXPECT_EQ(M().textures[0].image, 5);
    EXPECT_EQ(M().textures[0].texture, image::ImageTexture(5));
    EXPECT_EQ(M().textures[0].colourOp, uint32_t(render::kTopModulate));
    TextureObject(1, 2, 5);  // the list grows to stage 2
    EXPECT_EQ(M().textures.size(), 3u);
    TextureObject(1, 5);  // stage 0 alone again
    EXPECT_EQ(M().textures.size(), 1u);
    SetSphereMapping(1, 5);
    ASSERT_EQ(M().textures.size(), 2u);
    EXPECT_EQ(M().textures[1].coordinateMode, 1);
    EXPECT_EQ(M().textures[1].colourArg2, render::kTaCurrent);
    SetDetailMapping(1, 5);
    EXPECT_EQ(M().textures[1].colourOp, uint32_t(render::kTopAdd));
    SetObjectTextureMode(1, 3, 0);
    EXPECT_EQ(M().textures[0].addressU, 3u);
    EXPECT_EQ(M().textures[0].mipFilter, 0u);
    // The image goes: no stage keeps its texture.
    DeleteImage(5);
    EXPECT_EQ(M().textures[0].texture, nullptr);
    EXPECT_EQ(M().textures[1].texture, nullptr);
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(Textures, CoordinatesMoveAndScale) {
    ScrollObjectTexture(1, 0.25f, 0.5f);
    EXPECT_EQ(objects::ReadFloat(M(), 0, 6), 0.75f);
    EXPECT_EQ(objects::ReadFloat(M(), 0, 7), 0.75f);
    ScaleObjectTexture(1, 2, 4);
    EXPECT_EQ(objects::ReadFloat(M(), 2, 7), 6.0f);  // (1 + 0.5) x 4
    // A set the format lacks: nothing happens.
    const std::vector<uint8_t> before = M().vertices;
    ScrollObjectTexture(1, 1, 5, 5);
    ScaleObjectTexture(1, -1, 5, 5);
    EXPECT_EQ(M().vertices, before);
    ScrollLimbTexture(1, 0, 1, 0);
    EXPECT_EQ(objects::ReadFloat(M(), 1, 6), 3.5f);  // (1 + 0.25) x 2 + 1
}

}  // namespace
}  // namespace nk::testing
