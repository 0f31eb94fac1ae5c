// Object transforms: the world matrix against products of the maths layer for each way it
// is composed, and the moves, turns and glue cases that build on it.
#include <cmath>
#include <functional>

#include "engine/nerik.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "engine/platform/math/math.h"
#include "tests/objects/support/fixture.h"

namespace nk::testing {
namespace {

using math::Matrix;

Matrix Rx(float d) { return math::RotationX(d * math::kDegToRad); }
Matrix Ry(float d) { return math::RotationY(d * math::kDegToRad); }
Matrix Rz(float d) { return math::RotationZ(d * math::kDegToRad); }

void ExpectMatrixNear(const Matrix& got, const Matrix& want, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-4) << what << " [" << r << "][" << c << "]";
}

class Transforms : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakeTriangleMesh(1);
        MakeObject(1, 1, 0);
        MakeObject(2, 1, 0);
        gErrorCell = 0;
    }
    static objects::ObjectRecord& O(int n) { return *objects::S().objects.Find(n); }
};

TEST_F(Transforms, WorldMatrixTable) {
    const Matrix S = math::Scaling(2, 1, 0.5f), T = math::Translation(3, 4, 5);
    const Matrix target = Ry(90) * math::Translation(10, 0, 0);  // object 2's world below
    // Its limb 0 as if animated away from the identity, to tell the glue modes apart.
    const Matrix limb = Rz(90) * math::Translation(0, 2, 0);
    struct Case {
        const char* what;
        std::function<void()> run;
        Matrix want;
    };
    const Case cases[] = {
        {"order 0: X, Y, Z", [] { RotateObject(1, 10, 20, 30); },
         S * (Rx(10) * Ry(20) * Rz(30)) * T},
        {"order 1: Z, Y, X",
         [] {
             SetObjectRotationZYX(1);
             RotateObject(1, 10, 20, 30);
         },
         S * (Rz(30) * Ry(20) * Rx(10)) * T},
        {"free rotation",
         [] {
             RotateObject(1, 10, 20, 30);
             TurnObjectLeft(1, 40);
         },
         S * (Ry(-40) * Rx(10) * Ry(20) * Rz(30)) * T},
        {"pivot",
         [] {
             RotateObject(1, 0, 45, 0);
             FixObjectPivot(1);
             RotateObject(1, 30, 0, 0);
         },
         S * (Ry(45) * Rx(30)) * T},
        {"glue mode 0",
         [&] {
             O(2).frames[0]->combined = limb;
             RotateObject(1, 30, 0, 0);
             GlueObjectToLimb(1, 2, 0, 0);
         },
         S * Rx(30) * T * limb * target},
        {"glue mode 1: the limb's position only",
         [&] {
             O(2).frames[0]->combined = limb;
             RotateObject(1, 30, 0, 0);
             GlueObjectToLimb(1, 2, 0, 1);
         },
         S * Rx(30) * T * math::Translation(0, 2, 0) * target},
        {"glue mode 2: own position zeroed",
         [&] {
             O(2).frames[0]->combined = limb;
             GlueObjectToLimb(1, 2, 0, 2);
         },
         S * limb * target},
    };
    for (const Case& c : cases) {
        DeleteObject(1);
        DeleteObject(2);
        MakeObject(1, 1, 0);
        MakeObject(2, 1, 0);
        PositionObject(2, 10, 0, 0);
        RotateObject(2, 0, 90, 0);
        ScaleObject(1, 200, 100, 50);
        PositionObject(1, 3, 4, 5);
        c.run();
        ASSERT_EQ(gErrorCell, 0) << c.what;
        ExpectMatrixNear(O(1).world, c.want, c.what);
    }
}

TEST_F(Transforms, LockedWorldMatrix) {
    MakeMatrix4(1);
    RotateYMatrix(1, 0.5f);
    SetObjectWorldMatrix(1, 1);
    ASSERT_EQ(gErrorCell, 0);
    Matrix want = math::RotationY(0.5f);
    ExpectMatrixNear(O(1).world, want, "set");
    PositionObject(1, 5, 5, 5);  // locked: not recomposed
    ExpectMatrixNear(O(1).world, want, "after a move");
    SetObjectWorldMatrix(1, 99);
    EXPECT_EQ(gErrorCell, 7801);
    DeleteMatrix4(1);
}

TEST_F(Transforms, MovesAndTurns) {
    // The look axis after a quarter turn about x points down.
    RotateObject(1, 90, 0, 0);
    MoveObject(1, 10);
    EXPECT_NEAR(ObjectPositionX(1), 0, 1e-5);
    EXPECT_NEAR(ObjectPositionY(1), -10, 1e-5);
    EXPECT_NEAR(ObjectPositionZ(1), 0, 1e-5);
    EXPECT_EQ(O(1).previousPosition.y, 0.0f);
    EXPECT_TRUE(O(1).moved);
    // Order 1 turns the same angles another way.
    RotateObject(2, 90, 90, 0);
    SetObjectRotationZYX(1);
    RotateObject(1, 90, 90, 0);
    EXPECT_GT(std::fabs(O(1).look.y - O(2).look.y) + std::fabs(O(1).look.x - O(2).look.x), 0.5f);
    // Free rotation then RotateObject: exactly the angles given.
    SetObjectRotationXYZ(1);
    TurnObjectLeft(1, 33);
    PitchObjectUp(1, 12);
    EXPECT_TRUE(O(1).freeRotation);
    RotateObject(1, 11, 22, 33);
    EXPECT_FALSE(O(1).freeRotation);
    EXPECT_EQ(ObjectAngleX(1), 11.0f);
    EXPECT_EQ(ObjectAngleY(1), 22.0f);
    EXPECT_EQ(ObjectAngleZ(1), 33.0f);
    // The angles read back from a free rotation give the same rotation.
    RotateObject(1, 0, 0, 0);
    TurnObjectRight(1, 50);
    PitchObjectDown(1, 20);
    Matrix free = O(1).rotationMatrix;
    RotateObject(1, ObjectAngleX(1), ObjectAngleY(1), ObjectAngleZ(1));
    ExpectMatrixNear(O(1).rotationMatrix, free, "angles of a free rotation");
    // Pointing: at a point straight above, and at its own position (nothing).
    PositionObject(1, 0, 0, 0);
    PointObject(1, 0, 0, 10);
    EXPECT_NEAR(O(1).look.z, 1, 1e-6);
    PointObject(1, 0, 0, 0);
    EXPECT_NEAR(O(1).look.z, 1, 1e-6);
    EXPECT_TRUE(std::isfinite(O(1).world.m[0][0]));
    PointObject(1, -10, 0, 0);
    EXPECT_NEAR(O(1).look.x, -1, 1e-6);
    EXPECT_EQ(ObjectAngleY(1), 270.0f);  // wrapped into 0..360
    // Scale doubles the scaled radius.
    float radius = O(1).scaledRadius;
    ScaleObject(1, 200, 100, 100);
    EXPECT_FLOAT_EQ(O(1).scaledRadius, 2 * radius);
}

TEST_F(Transforms, Glue) {
    PositionObject(2, 10, 0, 0);
    PositionObject(1, 1, 0, 0);
    GlueObjectToLimb(1, 2, 0);
    EXPECT_NEAR(ObjectWorldX(1), 11, 1e-5);
    EXPECT_EQ(ObjectPositionX(1), 1.0f);
    // The target moves: the glued object follows when its matrix is recomposed.
    PositionObject(2, 20, 0, 0);
    PositionObject(1, 1, 0, 0);
    EXPECT_NEAR(ObjectWorldX(1), 21, 1e-5);
    // Loops are refused: to itself, and back along a chain.
    gErrorCell = 0;
    GlueObjectToLimb(2, 2, 0);
    GlueObjectToLimb(2, 1, 0);
    EXPECT_EQ(O(2).glueObject, 0);
    // Limb codes.
    GlueObjectToLimb(1, 2, 5);
    EXPECT_EQ(gErrorCell, 7023);
    GlueObjectToLimb(1, 2, 22000001);
    EXPECT_EQ(gErrorCell, 7021);
    // Unglued, it stays at the limb's place.
    UnglueObject(1);
    EXPECT_EQ(O(1).glueObject, 0);
    EXPECT_NEAR(ObjectPositionX(1), 20, 1e-5);
    // A deleted target lets go before anything reads it.
    GlueObjectToLimb(1, 2, 0);
    DeleteObject(2);
    EXPECT_EQ(O(1).glueObject, 0);
    PositionObject(1, 0, 0, 0);
    EXPECT_EQ(ObjectWorldX(1), 0.0f);
}

TEST_F(Transforms, DeletingAnObjectUngluesOnlyWhatIsGluedToItNow) {
    MakeObject(3, 1, 0);
    MakeObject(4, 1, 0);
    GlueObjectToLimb(1, 2, 0);
    GlueObjectToLimb(1, 3, 0);  // moved on from 2
    GlueObjectToLimb(4, 3, 0);
    DeleteObject(2);
    EXPECT_EQ(O(1).glueObject, 3);
    UnglueObject(4);
    DeleteObject(3);
    EXPECT_EQ(O(1).glueObject, 0);
}

TEST_F(Transforms, OrientationCopies) {
    RotateObject(2, 10, 20, 30);
    SetObjectToObjectOrientation(1, 2);
    ExpectMatrixNear(O(1).rotationMatrix, O(2).rotationMatrix, "object");
    // From the camera: the object looks where the camera looks.
    PositionCamera(0, 0, 0, 0);
    RotateCamera(0, 20, 40, 0);
    SetObjectToCameraOrientation(1);
    EXPECT_NEAR(O(1).look.x, CameraLookX(0), 1e-5);
    EXPECT_NEAR(O(1).look.y, CameraLookY(0), 1e-5);
    EXPECT_NEAR(O(1).look.z, CameraLookZ(0), 1e-5);
    RotateCamera(0, 0, 0, 0);
}

}  // namespace
}  // namespace nk::testing
