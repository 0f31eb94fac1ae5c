// The show-bounds wireframes: made on first show, refitted when the bounds change, shown
// for the whole object or one limb, and how they look; the primitives lit side by side.
#include <string>

#include "engine/nerik.h"
#include "engine/objects/mesh.h"
#include "engine/objects/records.h"
#include "engine/objects/state.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {
namespace {

class ShowBounds : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        gErrorCell = 0;
    }
    static objects::FrameRecord& Root(int object) {
        return *objects::S().objects.Find(object)->root;
    }
    // A fixed view of the scene with a black backdrop.
    static Screen Draw() {
        PositionCamera(0, 0, 0, -12);
        RotateCamera(0, 0, 0, 0);
        BackdropOn(0);
        ColorBackdrop(0, 0xFF000000);
        SyncOn();
        Sync();
        return ReadScreen();
    }
};

TEST_F(ShowBounds, MadeOnceAndRefitted) {
    MakeObjectCube(1, 10);
    EXPECT_FALSE(Root(1).boundBox);
    ShowObjectBounds(1);
    ASSERT_EQ(gErrorCell, 0);
    objects::FrameRecord& f = Root(1);
    ASSERT_TRUE(f.boundBox && f.boundSphere);
    const objects::MeshRecord& box = *f.boundBox;
    const objects::MeshRecord& sphere = *f.boundSphere;
    EXPECT_EQ(box.format, 0x002u);
    EXPECT_EQ(box.vertexCount, 24u);
    EXPECT_FLOAT_EQ(box.boundsMax.x, 5.05f);
    EXPECT_FLOAT_EQ(box.boundsMin.z, -5.05f);
    EXPECT_EQ(sphere.vertexCount, 6u * 9u);  // 5 rings, 8 segments
    EXPECT_EQ(sphere.indexCount, 2u * 5u * 9u);
    EXPECT_NEAR(sphere.radius, std::sqrt(75.0f) * 1.01f, 1e-4);
    for (const objects::MeshRecord* b : {&box, &sphere}) {
        EXPECT_TRUE(b->wireframe);
        EXPECT_FALSE(b->lighting);
        EXPECT_FALSE(b->culling);
    }
    // New bounds: the same meshes fitted again, each corner multiplied by 1.01.
    LockVertexDataForLimb(1, 0);
    for (int v = 0; v < GetVertexDataVertexCount(); ++v)
        SetVertexDataPosition(v, GetVertexDataPositionX(v) + 10, GetVertexDataPositionY(v),
                              GetVertexDataPositionZ(v));
    UnlockVertexData();
    ASSERT_EQ(f.boundBox.get(), &box);
    EXPECT_FLOAT_EQ(box.boundsMin.x, 5 * 1.01f);
    EXPECT_FLOAT_EQ(box.boundsMax.x, 15 * 1.01f);
    EXPECT_FLOAT_EQ(sphere.centre.x, 10.0f);
    EXPECT_TRUE(box.verticesChanged);
}

TEST_F(ShowBounds, ObjectOrOneLimb) {
    MakeObjectSphere(1, 4);
    MakeObjectCube(2, 2);
    InstanceObject(3, 2);
    ShowObjectBounds(1, 0);
    EXPECT_TRUE(objects::S().objects.Find(1)->meshes[0]->showFrameBounds);
    EXPECT_FALSE(objects::S().objects.Find(1)->showBounds);
    ShowObjectBounds(3);  // an instance shows its source's frames with its own flag
    EXPECT_TRUE(objects::S().objects.Find(3)->showBounds);
    EXPECT_FALSE(objects::S().objects.Find(2)->showBounds);
    EXPECT_TRUE(Root(2).boundBox);
    HideObjectBounds(1);
    EXPECT_FALSE(objects::S().objects.Find(1)->meshes[0]->showFrameBounds);
    struct Case {
        void (*run)();
        int code;
    };
    for (const Case& c :
         {Case{[] { ShowObjectBounds(9); }, 7008}, Case{[] { ShowObjectBounds(0); }, 7006},
          Case{[] { ShowObjectBounds(1, 1); }, 7023},
          Case{[] { ShowObjectBounds(1, 22000001); }, 7021},
          Case{[] { HideObjectBounds(9); }, 7008}}) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code);
    }
}

TEST_F(ShowBounds, Wireframes) {
    MakeObjectCube(1, 3);
    PositionObject(1, -3, 0, 0);
    MakeObjectCone(2, 3);
    PositionObject(2, 3, 0, 0);
    ShowObjectBounds(1);
    ShowObjectBounds(2, 0);
    ExpectGolden(Draw(), "show_bounds", "objects");
    HideObjectBounds(1);
    HideObjectBounds(2);
    const Screen hidden = Draw();
    MakeObjectCube(3, 3);  // nothing else drawn: hidden bounds are gone
    DeleteObject(3);
    EXPECT_EQ(Draw(), hidden);
}

// Every primitive under the default light, untextured, in two rows.
TEST_F(ShowBounds, PrimitivesLit) {
    MakeObjectSphere(1, 2.5f);
    MakeObjectCube(2, 2);
    MakeObjectPyramid(3, 2.5f);
    MakeObjectCylinder(4, 2.5f);
    MakeObjectCone(5, 2.5f);
    MakeObjectPlane(6, 2.5f, 2.0f);
    MakeObjectTriangle(7, -1, -1, 0, 1, -1, 0, 0, 1, 0);
    MakeObjectBox(8, 3, 1, 2);
    for (int n = 1; n <= 8; ++n) {
        PositionObject(n, -6.0f + float((n - 1) % 4) * 4, n <= 4 ? 2.2f : -2.2f, 0);
        RotateObject(n, 20, n == 6 ? 200.0f : 30.0f, 0);
    }
    ExpectGolden(Draw(), "primitives_lit", "objects");
}

// OpenArena's textures (install-deps takes them from openarena-081-textures): a floor on a
// cube, a grate with alpha on an alpha-tested plane, the sky's earth on a sphere, lit from
// behind the camera.
TEST_F(ShowBounds, PrimitivesTextured) {
    const std::string root = std::string(NERIK_CONTENT_DIR) + "/openarena/";
    const char* names[3] = {"textures/base_floor/clang_floor.jpg",
                            "textures/base_floor/cybergrate3.tga", "env/earthsky/earthsky_dn.jpg"};
    for (int i = 0; i < 3; ++i) {
        LoadImage((root + names[i]).c_str(), 11 + i);
        if (gErrorCell) GTEST_SKIP() << "no OpenArena textures (scripts/install-deps)";
    }
    MakeObjectCube(1, 3);
    PositionObject(1, -4, 0, 0);
    RotateObject(1, 25, 35, 0);
    TextureObject(1, 11);
    MakeObjectPlane(2, 3.5f, 3.5f);
    TextureObject(2, 12);
    SetObjectTransparency(2, 4);
    MakeObjectSphere(3, 3.5f, 24, 24);
    PositionObject(3, 4, 0, 0);
    TextureObject(3, 13);
    SetDirectionalLight(0, 0.3f, -0.4f, 1);
    ExpectGolden(Draw(), "primitives_textured", "objects");
    SetDirectionalLight(0, 0.1f, -0.7f, 0.2f);  // the module's own
    for (int i = 11; i <= 13; ++i) DeleteImage(i);
}

}  // namespace
}  // namespace nk::testing
