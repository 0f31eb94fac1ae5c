// Object collision through the commands: rays against a cube however it is placed, the pairs
// of shapes, the automatic pass sliding and stepping back, cameras kept out, picking, the
// trees following their meshes, and the services other modules take.
#include <cmath>
#include <memory>

#include "engine/nerik.h"
#include "engine/objects/collision.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {
namespace {

class Collision : public EngineTest {
  protected:
    // Each test starts from the same state: objects 1 to 100 gone, collision switched on globally,
    // no automatic camera collision, the camera at z = -10 facing +z, and the error cell cleared.
    // It returns early when the base fixture skipped or failed.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        SetGlobalCollisionOn();
        AutomaticCameraCollision(0, 0, 0);
        PositionCamera(0, 0, 0, -10);
        RotateCamera(0, 0, 0, 0);
        SyncOn();
        gErrorCell = 0;
    }
    // One frame: the automatic pass, the drawing, then the previous places taken.
    static void Frame() { Sync(); }
    // Find's result is dereferenced unchecked, so this is only called for objects the test has
    // made.
    static const objects::ObjectRecord& Record(int object) {
        return *objects::S().objects.Find(object);
    }
};

// The factors by which a distance grows when a ray crosses the cube diagonally, through an edge
// (two axes) or through a vertex (three axes).
constexpr float kRoot2 = 1.41421356f, kRoot3 = 1.73205081f;

// In every case the ray starts 5 units from the origin and the cube's faces are at ±1, so a hit is
// 4 units along an axis or 4 times the diagonal factor. A start inside the cube reports the
// distance to the face it leaves by.
TEST_F(Collision, RaysAgainstACube) {
    MakeObjectCube(1, 2);  // -1..1 on every axis
    struct Case {
        const char* name;
        float x1, y1, z1, x2, y2, z2;
        float distance;  // 0: no hit
    } cases[] = {
        {"along +x", -5, 0.3f, 0.2f, 5, 0.3f, 0.2f, 4},
        {"along -x", 5, 0.3f, 0.2f, -5, 0.3f, 0.2f, 4},
        {"along +y", 0.1f, -5, 0.2f, 0.1f, 5, 0.2f, 4},
        {"along -y", 0.1f, 5, 0.2f, 0.1f, -5, 0.2f, 4},
        {"along +z", 0.1f, 0.2f, -5, 0.1f, 0.2f, 5, 4},
        {"along -z", 0.1f, 0.2f, 5, 0.1f, 0.2f, -5, 4},
        {"through an edge", -5, -5, 0.5f, 5, 5, 0.5f, 4 * kRoot2},
        {"through a vertex", -5, -5, -5, 5, 5, 5, 4 * kRoot3},
        {"parallel above", -5, 1.5f, 0, 5, 1.5f, 0, 0},
        {"grazing the top face meets the side's rim", -5, 1, 0, 5, 1, 0, 4},
        {"short of it", -5, 0, 0, -2, 0, 0, 0},
        {"from inside: the way out", 0, 0, 0, 5, 0, 0, 1},
        {"NaN", NAN, 0, 0, 5, 0, 0, 0},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(IntersectObject(1, k.x1, k.y1, k.z1, k.x2, k.y2, k.z2), k.distance, 1e-4f)
            << k.name;
    EXPECT_EQ(gErrorCell, 0);
    // A missing object returns 0 and sets 7008.
    EXPECT_EQ(IntersectObject(2, 0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(gErrorCell, 7008);
}

TEST_F(Collision, AGridOfRaysOverAFaceHasNoCracks) {
    MakeObjectCube(1, 2);
    // Every ray over the face, its rim and its diagonal included, meets it.
    int missed = 0;
    for (int i = 0; i <= 64; ++i)
        for (int j = 0; j <= 64; ++j) {
            // i and j run 0 to 64 in steps of 1/32, so y and z cover -1 to 1 with both ends
            // included; i == j gives rays along the diagonal where a face's two triangles meet.
            const float y = -1 + i / 32.0f, z = -1 + j / 32.0f;
            // Counts rays whose distance is more than 1e-4 away from the 4 a full hit gives.
            missed += std::fabs(IntersectObject(1, -5, y, z, 5, y, z) - 4) > 1e-4f;
        }
    EXPECT_EQ(missed, 0);
}

// The ray runs from x = -5 along +x. Turned 45 degrees about y, the nearest vertical edge sits at
// x = -√2, giving 5 - √2. At 200% in x the face is at -2, giving 3. Moved to x = 2 the face is at
// 1, giving 6. At y = 3 the ray passes under.
TEST_F(Collision, RaysFollowThePlacing) {
    MakeObjectCube(1, 2);
    struct Case {
        const char* name;
        void (*place)();
        float distance;  // a ray along +x from x = -5
    } cases[] = {
        {"turned 45 degrees", [] { RotateObject(1, 0, 45, 0); }, 5 - kRoot2},
        {"scaled", [] { ScaleObject(1, 200, 100, 100); }, 3},
        {"moved", [] { PositionObject(1, 2, 0, 0); }, 6},
        {"moved out of the way", [] { PositionObject(1, 0, 3, 0); }, 0},
    };
    for (const Case& k : cases) {
        // Position, rotation and scale are reset before each case so that only one placing is in
        // effect.
        PositionObject(1, 0, 0, 0);
        RotateObject(1, 0, 0, 0);
        ScaleObject(1, 100, 100, 100);
        k.place();
        EXPECT_NEAR(IntersectObject(1, -5, 0, 0, 5, 0, 0), k.distance, 1e-4f) << k.name;
    }
}

TEST_F(Collision, GluedInstancedAndHiddenLimbs) {
    MakeObjectCube(1, 2);
    PositionObject(1, 10, 0, 0);
    MakeObjectCube(2, 2);
    GlueObjectToLimb(2, 1, 0);  // drawn at object 1's place
    // Glued to object 1 at x = 10, the cube's near face is at x = 9, 9 units from the ray's start.
    EXPECT_NEAR(IntersectObject(2, 0, 0, 0, 20, 0, 0), 9, 1e-4f);

    // An instance has its own transform over its source's meshes.
    InstanceObject(3, 1);
    PositionObject(3, 0, 10, 0);
    // The instance at y = 10 has its face at y = 9, 4 above the start; a ray along x at y = 0
    // finds nothing, so object 1's transform is not used.
    EXPECT_NEAR(IntersectObject(3, 0, 5, 0, 0, 15, 0), 4, 1e-4f);
    EXPECT_EQ(IntersectObject(3, 0, 0, 0, 20, 0, 0), 0);

    // A second limb beyond the first: hidden, a ray passes through where it was.
    MakeObjectCube(4, 2);
    // Limb 1 is a second copy of the 2-unit cube, offset to span z = 9 to 11. A ray starting at z
    // = 5 misses limb 0 (z = -1 to 1) and meets limb 1 after 4.
    MakeMeshFromObject(1, 4);
    AddLimb(4, 1, 1);
    OffsetLimb(4, 1, 0, 0, 10);
    EXPECT_NEAR(IntersectObject(4, 0, 0, 5, 0, 0, 20), 4, 1e-4f);
    EXPECT_NEAR(IntersectLimb(4, 1, 0, 0, 5, 0, 0, 20), 4, 1e-4f);
    HideLimb(4, 1);
    // IntersectObject skips hidden limbs, while IntersectLimb, asked for that limb by number,
    // still hits it.
    EXPECT_EQ(IntersectObject(4, 0, 0, 5, 0, 0, 20), 0);
    EXPECT_NEAR(IntersectLimb(4, 1, 0, 0, 5, 0, 0, 20), 4, 1e-4f);  // asked for by number
    // An instance's own hidden limb.
    ShowLimb(4, 1);
    InstanceObject(5, 4);
    EXPECT_NEAR(IntersectObject(5, 0, 0, -5, 0, 0, 20), 4, 1e-4f);
    HideLimb(5, 0);
    // With limb 0 hidden in the instance, the ray from z = -5 passes through it and meets limb 1
    // at z = 9, after 14.
    EXPECT_NEAR(IntersectObject(5, 0, 0, -5, 0, 0, 20), 14, 1e-4f);
    EXPECT_EQ(gErrorCell, 0);
    IntersectLimb(4, 7, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(gErrorCell, 7023);
}

// Each case rebuilds objects 1 and 2 and expects the same answer from both orders.
// ObjectCollision(1, 0) answers with the number of the object touched, 2, or 0.
TEST_F(Collision, ShapePairs) {
    struct Case {
        const char* name;
        void (*setUp)();
        int touching;
    } cases[] = {
        {"spheres at exactly the sum",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 2);
             SetObjectCollisionToSpheres(1);
             SetObjectCollisionToSpheres(2);
             // A cube's sphere reaches its corners: radius root 3 each.
             PositionObject(2, 2 * Record(1).scaledRadius, 0, 0);
         },
         1},
        {"spheres just apart",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 2);
             SetObjectCollisionToSpheres(1);
             SetObjectCollisionToSpheres(2);
             PositionObject(2, 2 * kRoot3 + 0.01f, 0, 0);
         },
         0},
        {"sphere into a box edge",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 0.2f);
             // This sphere's radius is about 0.173; the centre (1.1, 1.1) lies 0.1·√2 ≈ 0.141 from
             // the cube's edge at (1, 1), so they touch.
             SetObjectCollisionToSpheres(2);  // radius 0.1 root 3
             PositionObject(2, 1.1f, 1.1f, 0);
         },
         1},
        {"sphere by a box edge, inside the box's box",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 0.2f);
             SetObjectCollisionToSpheres(2);
             // Now the edge is 0.14·√2 ≈ 0.198 away, beyond the radius. Yet the sphere reaches x
             // and y = 0.967, inside the cube's faces, so only an exact sphere-to-box test gives
             // 0.
             PositionObject(2, 1.14f, 1.14f, 0);
         },
         0},
        {"boxes at 45 degrees, corner into a face",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 1);
             RotateObject(2, 0, 0, 45);
             // The turned cube's corner reaches 0.5·√2 ≈ 0.707 from its centre, so at x = 1.7 it
             // reaches x ≈ 0.993, past the face at 1; at 1.72 it stops at ≈ 1.013.
             PositionObject(2, 1 + 0.7f, 0, 0);
         },
         1},
        {"boxes at 45 degrees, corner short of a face",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 1);
             RotateObject(2, 0, 0, 45);
             PositionObject(2, 1 + 0.72f, 0, 0);
         },
         0},
        {"boxes at 45 degrees, edges apart on the cross axis",
         [] {
             MakeObjectCube(1, 1);
             MakeObjectCube(2, 1);
             RotateObject(1, 0, 0, 45);
             RotateObject(2, 0, 45, 0);
             // The nearest edges run along z and along y, so the axis that separates them is their
             // cross product, x. Each cube reaches 0.707 along x, summing to ≈ 1.414: 1.43 leaves
             // a gap, 1.40 overlaps.
             PositionObject(2, 1.43f, 0, 0);
         },
         0},
        {"boxes at 45 degrees, edges crossing",
         [] {
             MakeObjectCube(1, 1);
             MakeObjectCube(2, 1);
             RotateObject(1, 0, 0, 45);
             RotateObject(2, 0, 45, 0);
             PositionObject(2, 1.40f, 0, 0);
         },
         1},
        {"polygons: a sphere on a triangle",
         [] {
             MakeObjectTriangle(1, -5, 0, -5, 5, 0, -5, 0, 0, 5);
             SetObjectCollisionToPolygons(1);
             MakeObjectCube(2, 2);
             SetObjectCollisionToSpheres(2);
             // The sphere's radius is √3, so a centre 0.01 short of √3 above the triangle's plane
             // y = 0 reaches into it.
             PositionObject(2, 0, kRoot3 - 0.01f, 0);
         },
         1},
        {"polygons: a box above a triangle",
         [] {
             MakeObjectTriangle(1, -5, 0, -5, 5, 0, -5, 0, 0, 5);
             SetObjectCollisionToPolygons(1);
             MakeObjectCube(2, 2);
             // The cube's bottom face is at y = 0.01, just clear of the triangle.
             PositionObject(2, 0, 1.01f, 0);
         },
         0},
        {"polygons against polygons, crossing",
         [] {
             MakeObjectTriangle(1, -5, 0, -5, 5, 0, -5, 0, 0, 5);
             // This triangle lies in the plane x = 0 and spans y from -1 to 1, so it passes
             // through the first triangle's plane inside it.
             MakeObjectTriangle(2, 0, -1, 0, 0, 1, 0, 0, 1, 1);
             SetObjectCollisionToPolygons(1);
             SetObjectCollisionToPolygons(2);
         },
         1},
        {"collision off",
         [] {
             MakeObjectCube(1, 2);
             MakeObjectCube(2, 2);
             SetObjectCollisionOff(2);
         },
         0},
    };
    for (const Case& k : cases) {
        // Both objects go before each setup, so one case's placing or shape never carries into the
        // next.
        DeleteObjects(1, 2);
        k.setUp();
        EXPECT_EQ(ObjectCollision(1, 2), k.touching) << k.name;
        EXPECT_EQ(ObjectCollision(2, 1), k.touching) << k.name;
        EXPECT_EQ(ObjectCollision(1, 0), k.touching ? 2 : 0) << k.name;
    }
    EXPECT_EQ(gErrorCell, 0);
}

// Object 5 is made first but is far away. Objects 3 and 4 both overlap object 1 at the origin; 3
// is reported first, and 4 once 3's collision is off.
TEST_F(Collision, FirstTouchedInCreationOrderAndTheGlobalSwitch) {
    MakeObjectCube(5, 2);
    MakeObjectCube(3, 2);
    MakeObjectCube(4, 2);
    PositionObject(3, 1, 0, 0);
    PositionObject(4, -1, 0, 0);
    PositionObject(5, 10, 0, 0);
    MakeObjectCube(1, 2);
    EXPECT_EQ(ObjectCollision(1, 0), 3);
    SetObjectCollisionOff(3);
    EXPECT_EQ(ObjectCollision(1, 0), 4);
    SetGlobalCollisionOff();
    EXPECT_EQ(ObjectCollision(1, 0), 0);
    // The global switch stops the object-against-object tests, but a ray query still hits.
    EXPECT_NEAR(IntersectObject(1, -5, 0, 0, 5, 0, 0), 4, 1e-4f);  // rays still answer
}

TEST_F(Collision, FixedBoxKeptAndTurnedOrNot) {
    MakeObjectCube(1, 2);
    MakeObjectCube(2, 0.5f);
    PositionObject(2, 4, 0, 0);
    EXPECT_EQ(ObjectCollision(1, 2), 0);
    // The box spans x = -5 to 5, reaching cube 2 at x = 3.75..4.25. The corners are given maximum
    // first, and still make that box. The last argument 1 makes the box turn with the object, as
    // the rotation below shows.
    MakeObjectCollisionBox(1, 5, 1, 1, -5, -1, -1, 1);  // long in x, corners any way round
    EXPECT_EQ(ObjectCollision(1, 2), 1);
    // The mesh changing (its bounds with it) leaves the fixed box as it was given.
    LockVertexDataForLimb(1, 0);
    for (int v = 0; v < GetVertexDataVertexCount(); ++v)
        SetVertexDataPosition(v, GetVertexDataPositionX(v) * 0.1f, GetVertexDataPositionY(v) * 0.1f,
                              GetVertexDataPositionZ(v) * 0.1f);
    UnlockVertexData();
    EXPECT_EQ(ObjectCollision(1, 2), 1);
    // Turning with the object, it leaves x; only following it, it stays.
    RotateObject(1, 0, 90, 0);
    // Turned 90 degrees about y, the long box lies along z and no longer reaches x = 4. Remade
    // with 0, it keeps its world orientation along x.
    EXPECT_EQ(ObjectCollision(1, 2), 0);
    MakeObjectCollisionBox(1, -5, -1, -1, 5, 1, 1, 0);
    EXPECT_EQ(ObjectCollision(1, 2), 1);
    // Without it the (shrunk) bounds are the box again.
    DeleteObjectCollisionBox(1);
    // Without the fixed box, the shrunk mesh's bounds (±0.1) are used and miss cube 2, though the
    // response stays the box shape.
    EXPECT_EQ(ObjectCollision(1, 2), 0);
    EXPECT_EQ(Record(1).collisionResponse, objects::kShapeBox);
}

// ObjectHit reports a pair only on the first check at which they touch; continued contact gives 0
// until they part and touch again.
TEST_F(Collision, ObjectHitOnlyWhenContactBegins) {
    MakeObjectCube(1, 2);
    MakeObjectCube(2, 2);
    PositionObject(2, 5, 0, 0);
    EXPECT_EQ(ObjectHit(1, 2), 0);
    PositionObject(2, 1.5f, 0, 0);
    EXPECT_EQ(ObjectHit(1, 2), 1);
    EXPECT_EQ(ObjectHit(1, 2), 0);  // still touching: once
    // The query against any object keeps its own record of contacts, so it reports object 2 even
    // though the pair was just reported.
    EXPECT_EQ(ObjectHit(1, 0), 2);  // asked about any object: its own first answer
    PositionObject(2, 5, 0, 0);
    EXPECT_EQ(ObjectHit(1, 2), 0);
    PositionObject(2, 1.5f, 0, 0);
    EXPECT_EQ(ObjectHit(1, 2), 1);  // a new contact
    // A new object under the old number starts afresh.
    DeleteObject(2);
    MakeObjectCube(2, 2);
    EXPECT_EQ(ObjectHit(1, 2), 1);
}

// A mover: a small cube with a sphere shape and an automatic radius.
void Mover(int object, float radius, int response, float x, float y, float z) {
    MakeObjectCube(object, 0.5f);
    SetObjectCollisionToSpheres(object);
    // Response 1 slides along what is met and 0 steps back to the previous place, as the tests
    // below show.
    AutomaticObjectCollision(object, radius, response);
    PositionObject(object, x, y, z);
}

TEST_F(Collision, SlidingAlongAWallKeepsTheTangentialMotion) {
    MakeObjectBox(10, 1, 20, 40);  // a wall from x = 4.5 to 5.5
    PositionObject(10, 5, 0, 0);
    // The first frame records the origin as the previous place; the move after it is checked
    // against the wall.
    Mover(1, 0.5f, 1, 0, 0, 0);
    Frame();
    PositionObject(1, 10, 0, 10);  // 45 degrees into the wall
    Frame();
    const objects::ObjectRecord& o = Record(1);
    EXPECT_NEAR(o.position.z, 10, 1e-4f);
    // The wall's near face is at 4.5 and the radius 0.5, so x ends just under 4 while z keeps the
    // full move to 10.
    EXPECT_LT(o.position.x, 4);
    EXPECT_GT(o.position.x, 3.99f);
    EXPECT_EQ(o.lastHit, 10);
    EXPECT_EQ(o.lastHitKind, objects::kShapeBox);
    // The correction is the shift the pass applied: the final x minus the 10 asked for, and 0
    // along z.
    EXPECT_NEAR(GetObjectCollisionX(1), o.position.x - 10, 1e-5f);
    EXPECT_NEAR(GetObjectCollisionZ(1), 0, 1e-4f);
    // Nothing met next frame: no correction.
    PositionObject(1, 3, 0, 12);
    Frame();
    EXPECT_EQ(GetObjectCollisionX(1), 0);
    EXPECT_EQ(Record(1).lastHit, 0);
}

TEST_F(Collision, IntoACornerItStops) {
    MakeObjectBox(10, 1, 20, 40);
    PositionObject(10, 5, 0, 0);
    MakeObjectBox(11, 40, 20, 1);
    PositionObject(11, 0, 0, 5);
    Mover(1, 0.5f, 1, 0, 0, 0);
    Frame();
    PositionObject(1, 10, 0, 12);
    Frame();
    // Two walls at x = 4.5 and z = 4.5 each take away one axis of the move, so the mover stops at
    // about (4, 4).
    EXPECT_NEAR(Record(1).position.x, 4, 0.01f);
    EXPECT_NEAR(Record(1).position.z, 4, 0.01f);
}

TEST_F(Collision, AFastSphereDoesNotPassAThinWall) {
    MakeObjectPlane(10, 20, 20);  // no thickness
    PositionObject(10, 0, 0, 5);
    SetObjectCollisionToPolygons(10);
    // Even moves far past the plane in one frame must leave the sphere short of z = 5 minus its
    // radius; a fresh mover each time starts from the origin.
    for (float far : {6.0f, 100.0f, 1e5f}) {
        DeleteObject(1);
        Mover(1, 0.25f, 1, 0, 0, 0);
        Frame();
        PositionObject(1, 0, 0, far);
        Frame();
        EXPECT_LT(Record(1).position.z, 5 - 0.25f) << far;
    }
}

TEST_F(Collision, StepBackRestoresThePreviousPosition) {
    MakeObjectBox(10, 1, 20, 40);
    PositionObject(10, 5, 0, 0);
    Mover(1, 0.5f, 0, 1, 2, 3);
    Frame();
    PositionObject(1, 10, 2, 13);
    Frame();
    EXPECT_EQ(Record(1).position, (math::Vec3{1, 2, 3}));
    // Stepped back to (1, 2, 3), the correction along x is 1 - 10 = -9.
    EXPECT_NEAR(GetObjectCollisionX(1), -9, 1e-5f);
    // Global collision off: the pass leaves moves alone.
    SetGlobalCollisionOff();
    PositionObject(1, 10, 2, 13);
    Frame();
    EXPECT_EQ(Record(1).position, (math::Vec3{10, 2, 13}));
}

TEST_F(Collision, CameraProxyIsKeptOut) {
    MakeObjectBox(10, 20, 20, 1);  // a wall from z = -0.5 to 0.5
    AutomaticCameraCollision(0, 1, 1);
    Frame();
    PositionCamera(0, 0, 0, 10);  // through the wall
    Frame();
    // The wall's face at z = -0.5 minus the camera's radius of 1 leaves the camera at -1.5.
    EXPECT_NEAR(CameraPositionZ(0), -1.5f, 0.01f);
    math::Vec3 previous;
    float radius;
    ASSERT_TRUE(objects::CameraCollisionProxy(0, &previous, &radius));
    EXPECT_EQ(radius, 1);
    EXPECT_NEAR(previous.z, -1.5f, 0.01f);
    AutomaticCameraCollision(0, 0, 0);
    // With automatic camera collision off, the proxy query returns false.
    EXPECT_FALSE(objects::CameraCollisionProxy(0, &previous, &radius));
}

TEST_F(Collision, PickingThroughTheCamera) {
    MakeObjectCube(1, 2);
    MakeObjectCube(2, 2);
    PositionObject(2, 0, 0, 5);  // behind 1
    MakeObjectCube(3, 2);
    PositionObject(3, 100, 0, 0);  // off to the side
    PositionCamera(0, 0, 0, -10);  // making an object framed it
    RotateCamera(0, 0, 0, 0);
    Frame();
    const int cx = ScreenWidth() / 2, cy = ScreenHeight() / 2;
    // The centre pixel looks along +z from z = -10. In the range 1 to 3 cube 1's face at z = -1 is
    // nearest, 9 away; in 2 to 3 cube 2's face at z = 4 is 14 away.
    EXPECT_EQ(PickObject(cx, cy, 1, 3), 1);
    EXPECT_NEAR(GetPickDistance(), 9, 0.01f);
    EXPECT_EQ(PickObject(cx, cy, 2, 3), 2);
    EXPECT_NEAR(GetPickDistance(), 14, 0.01f);
    ExcludeObjectOn(1);  // not drawn: not picked
    EXPECT_EQ(PickObject(cx, cy, 1, 3), 2);
    // The corner pixel meets nothing; the pick distance is then 0.
    EXPECT_EQ(PickObject(0, 0, 1, 3), 0);
    EXPECT_EQ(GetPickDistance(), 0);
}

TEST_F(Collision, TreesFollowTheirMeshesAndGoWithThem) {
    MakeObjectCube(1, 2);
    EXPECT_NEAR(IntersectObject(1, -5, 0.5f, 0.5f, 5, 0.5f, 0.5f), 4, 1e-4f);
    objects::MeshRecord& mesh = *Record(1).meshes[0];
    // A weak_ptr watches the mesh's tree without keeping it alive, so the tree can be compared
    // after changes and its release seen after deletion.
    std::weak_ptr<objects::MeshCollision> tree = mesh.collision;
    ASSERT_FALSE(tree.expired());
    // Vertices moved: the same tree, refitted.
    LockVertexDataForLimb(1, 0);
    for (int v = 0; v < GetVertexDataVertexCount(); ++v)
        SetVertexDataPosition(v, GetVertexDataPositionX(v) * 2, GetVertexDataPositionY(v),
                              GetVertexDataPositionZ(v));
    UnlockVertexData();
    // Doubled in x, the face moves to x = -2 and the hit is 3 instead of 4, with the same tree
    // object.
    EXPECT_NEAR(IntersectObject(1, -5, 0.5f, 0.5f, 5, 0.5f, 0.5f), 3, 1e-4f);
    EXPECT_EQ(tree.lock(), mesh.collision);
    // Triangles changed: built again. Every triangle made a point.
    LockVertexDataForLimb(1, 0);
    // Setting every index to 0 collapses each triangle to one vertex, so nothing is left to hit.
    for (int i = 0; i < GetVertexDataIndexCount(); ++i) SetIndexData(i, 0);
    UnlockVertexData();
    EXPECT_EQ(IntersectObject(1, -5, 0.5f, 0.5f, 5, 0.5f, 0.5f), 0);
    DeleteObject(1);
    EXPECT_TRUE(tree.expired());
}

TEST_F(Collision, ServicesForOtherModules) {
    MakeObjectCube(1, 2);
    MakeObjectCube(2, 2);
    PositionObject(2, 0, 0, 10);
    objects::ObjectRayHit hit;
    // The ray runs from z = 20 to -20; with 0, 0 the nearest is object 2, whose face at z = 11 is
    // 9 away. Passing 1, 1 limits the query to object 1.
    ASSERT_TRUE(objects::RayAgainstObjects({0, 0, 20}, {0, 0, -20}, 0, 0, &hit));
    EXPECT_EQ(hit.object, 2);
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    EXPECT_NEAR(hit.point.z, 11, 1e-4f);
    ASSERT_TRUE(objects::RayAgainstObjects({0, 0, 20}, {0, 0, -20}, 1, 1, &hit));
    EXPECT_EQ(hit.object, 1);
    EXPECT_FALSE(objects::RayAgainstObjects({5, 0, 20}, {5, 0, -20}, 0, 0, &hit));
    // The grid test: of 5 x 5 x 5 cells over a cube, all but the 3 x 3 x 3 inside hold a face.
    EXPECT_EQ(objects::GridCellsHit(1, 5), 98);
    // The 4-unit box holds all 12 of the cube's triangles; the 1-unit box inside touches none, as
    // the faces are at ±1.
    EXPECT_EQ(objects::TrianglesInBox(1, {-2, -2, -2}, {2, 2, 2}), 12);
    EXPECT_EQ(objects::TrianglesInBox(1, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), 0);
    EXPECT_EQ(objects::GridCellsHit(9, 5), 0);
}

}  // namespace
}  // namespace nk::testing
