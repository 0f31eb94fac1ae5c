// The order the object passes draw in: grouped by first texture, transparency farthest
// first behind priority objects, locked and no-depth objects last; the lists follow every
// change of the bank and of first textures; culling and camera masks.
#include <memory>

#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

using Order = std::vector<int>;
using DrawOrder = PipelineTest;

TEST_F(DrawOrder, GroupedByFirstTextureTiesInCreationOrder) {
    ImageOfColour(5, 0xFFFF0000);
    ImageOfColour(2, 0xFF00FF00);
    Square(1, 0, 0, 0, 5);
    Square(2, 0, 0, 0, 2);
    Square(3, 0, 0, 0, 0);  // no texture: key 0, first
    Square(4, 0, 0, 0, 2);
    Sync();
    EXPECT_EQ(Drawn(), (Order{3, 2, 4, 1}));
}

TEST_F(DrawOrder, ListFollowsEveryChangeOfTheBank) {
    ImageOfColour(5, 0xFFFF0000);
    ImageOfColour(2, 0xFF00FF00);
    Square(1, 0, 0, 0, 5);
    Square(2, 0, 0, 0, 2);
    Sync();
    EXPECT_EQ(Drawn(), (Order{2, 1}));
    // One goes and another comes between two frames: the count is the same.
    DeleteObject(2);
    Square(3, 0, 0, 0, 2);
    Sync();
    EXPECT_EQ(Drawn(), (Order{3, 1}));
    // The same number made again lands at the end of the creation order.
    DeleteObject(1);
    Square(1, 0, 0, 0, 2);
    Sync();
    EXPECT_EQ(Drawn(), (Order{3, 1}));
    DeleteObject(3);
    Square(3, 0, 0, 0, 2);
    Sync();
    EXPECT_EQ(Drawn(), (Order{1, 3}));
    // A first texture changing regroups.
    TextureObject(3, 0);
    Sync();
    EXPECT_EQ(Drawn(), (Order{3, 1}));
}

TEST_F(DrawOrder, InstancesSortBySourceTexture) {
    ImageOfColour(7, 0xFFFF0000);
    ImageOfColour(3, 0xFF00FF00);
    Square(1, 0, 0, 0, 7);
    Square(2, 0, 0, 0, 3);
    InstanceObject(3, 2);
    InstanceObject(4, 1);
    Sync();
    EXPECT_EQ(Drawn(), (Order{2, 3, 1, 4}));
}

TEST_F(DrawOrder, GhostsFarthestFirstAfterSolids) {
    Square(1, 0, 0, 0);   // distance 10 from the camera
    Square(2, 0, 0, 20);  // 30
    Square(3, 0, 0, 10);  // 20
    Square(4, 0, 0, 50);  // solid, drawn in the first pass
    for (int o : {1, 2, 3}) GhostObjectOn(o);
    Sync();
    EXPECT_EQ(Drawn(), (Order{4, 2, 3, 1}));
    // Sorted transparency joins them; plain transparency stays with the solids.
    Square(5, 0, 0, 5);  // 15
    SetObjectTransparency(5, 2);
    Square(6, 0, 0, 100);
    SetObjectTransparency(6, 1);
    Sync();
    EXPECT_EQ(Drawn(), (Order{4, 6, 2, 3, 5, 1}));
}

TEST_F(DrawOrder, TransparencyDistancesFromTheCameraBeingDrawn) {
    Square(1, 0, 0, -5);  // near camera 0, far from camera 1
    Square(2, 0, 0, 5);
    GhostObjectOn(1);
    GhostObjectOn(2);
    SetObjectMask(1, 0xFFFFFFFF);
    MakeCamera(1);
    PositionCamera(1, 0, 0, 30);
    RotateCamera(1, 0, 180, 0);
    SetObjectMask(1, 2);  // camera 1 only
    SetObjectMask(2, 2);
    Sync();
    // Camera 0 draws neither; camera 1 sees 1 at 35 and 2 at 25.
    EXPECT_EQ(Drawn(), (Order{1, 2}));
}

TEST_F(DrawOrder, PriorityObjectsAfterWhatLiesBelowThem) {
    // A transparent water plane with priority at y = 0; a ghost above it is farther but
    // drawn after it, one below goes before it.
    Square(1, 0, 0, 0);
    SetObjectTransparency(1, 5);
    Square(2, 0, 5, 40);  // above the water: its bottom at 3
    Square(3, 0, -5, 5);  // below the water
    GhostObjectOn(2);
    GhostObjectOn(3);
    Sync();
    EXPECT_EQ(Drawn(), (Order{3, 1, 2}));
}

TEST_F(DrawOrder, LockedThenNoDepthLast) {
    Square(1, 0, 0, 5);
    Square(2, 0, 0, 5);
    Square(3, 0, 0, 5);
    Square(4, 0, 0, 5);
    LockObjectOn(2);
    DisableObjectZDepth(3);
    LockObjectOn(4);
    DisableObjectZDepth(4);
    Sync();
    EXPECT_EQ(Drawn(), (Order{1, 2, 3, 4}));
    GhostObjectOn(1);
    DisableObjectZDepth(2);
    Sync();
    EXPECT_EQ(Drawn(), (Order{1, 2, 3, 4}));
    EnableObjectZDepth(3);
    Sync();
    EXPECT_EQ(Drawn(), (Order{3, 1, 2, 4}));
}

TEST_F(DrawOrder, OutsideTheViewNotDrawnUnlessGluedOrLocked) {
    Square(1, 0, 0, 0);
    Square(2, 500, 0, 0);   // far off to the right
    Square(3, 0, 0, -20);   // behind the camera
    Square(4, 0, 0, 5000);  // past the far plane
    Square(5, 500, 0, 0);
    LockObjectOn(5);
    Square(6, 500, 0, 0);
    GlueObjectToLimb(6, 1, 0);  // follows object 1, whose limb is in view
    PositionObject(6, 500, 0, 0);
    Sync();
    EXPECT_EQ(Drawn(), (Order{1, 6, 5}));
    // Kept objects are drawn (and counted) even where the device clips them away.
    EXPECT_EQ(GetCoreData()->secondCounter, 3);
}

TEST_F(DrawOrder, CameraMasksWrapPastBit31) {
    Square(1, 0, 0, 0);
    Square(2, 0, 0, 0);
    SetObjectMask(1, 1u << 1);  // camera 1, and so camera 33
    SetObjectMask(2, 1u << 0);  // camera 0 (and 32) alone
    MakeCamera(33);
    PositionCamera(33, 0, 0, -10);
    SyncMask(1u << 1);  // camera 0 is not drawn
    Sync();
    EXPECT_EQ(Drawn(), (Order{1}));
}

TEST_F(DrawOrder, CountersAddPrimitivesAndDraws) {
    Square(1, 0, 0, 0);
    Square(2, 1, 0, 0);
    ExcludeObjectOn(2);
    Sync();
    CoreData* core = GetCoreData();
    EXPECT_EQ(core->polygonCounter, 2);
    EXPECT_EQ(core->secondCounter, 1);
}

// Levels of detail by camera 0's distance when the object was last drawn: the square
// (2 triangles), then the mesh of 1 triangle of object 2 from 20, then the one of 3
// triangles of object 3 from 40, each with the square's own texture.
TEST_F(DrawOrder, LevelOfDetailSwitching) {
    TexturedVertex v[9] = {};
    for (int i = 0; i < 9; ++i) v[i] = {float(i % 3), float(i % 2), 0, 0, 0, -1, 0, 0};
    objects::MeshFromTriangles(2, kTexturedFormat, reinterpret_cast<uint8_t*>(v), sizeof v[0] * 3);
    objects::MeshFromTriangles(3, kTexturedFormat, reinterpret_cast<uint8_t*>(v), sizeof v);
    ImageOfColour(4, 0xFFFF0000);
    ImageOfColour(5, 0xFF00FF00);
    Square(1, 0, 0, 0, 4);
    MakeObject(2, 2, 5);
    MakeObject(3, 3, 5);
    SetObjectLight(3, 0);  // the sources' settings come along, not their textures
    AddLODToObject(1, 2, 0, 20);
    AddLODToObject(1, 3, 1, 40);
    // A level already filled keeps its mesh; the sources may go.
    AddLODToObject(1, 3, 0, 20);
    DeleteObject(2);
    DeleteObject(3);
    EXPECT_EQ(gErrorCell, 0);
    struct Case {
        float z;
        int triangles;
    };
    for (Case c : {Case{0, 2}, Case{15, 1}, Case{35, 3}, Case{5, 2}}) {
        PositionObject(1, 0, 0, c.z);
        Sync();  // the distance is taken while drawing, the level chosen the frame after
        Sync();
        EXPECT_EQ(GetCoreData()->polygonCounter, c.triangles) << c.z;
    }
    // Far away, drawn in the square's red, not the sources' green.
    PositionObject(1, -1, -1, 35);
    ScaleObject(1, 400, 400, 100);
    Sync();
    Sync();
    EXPECT_EQ(ReadScreen().Rgb(320, 240), 0xFF0000u);
    // The image going while only a level of detail shows it leaves no stale texture.
    DeleteImage(4);
    Sync();
    EXPECT_EQ(GetCoreData()->polygonCounter, 3);
}

TEST_F(DrawOrder, LevelOfDetailRefusals) {
    Square(1, 0, 0, 0);
    Square(2, 0, 0, 0);
    struct Case {
        int object, source, level, error;
    };
    for (Case c : {Case{9, 2, 0, 7008}, Case{1, 9, 0, 7008}, Case{1, 2, 2, 0}, Case{1, 2, -1, 0}}) {
        gErrorCell = 0;
        AddLODToObject(c.object, c.source, c.level, 10);
        EXPECT_EQ(gErrorCell, c.error) << c.object << " " << c.source << " " << c.level;
        EXPECT_FALSE(objects::S().objects.Find(1)->hasLevelsOfDetail);
    }
    // Frames meet by name: none of a cube's matches the square's.
    MakeObjectCube(3, 1);
    AddLODToObject(1, 3, 0, 10);
    EXPECT_TRUE(objects::S().objects.Find(1)->hasLevelsOfDetail);
    EXPECT_FALSE(objects::S().objects.Find(1)->root->lodMesh[0]);
}

}  // namespace
}  // namespace nk::testing
