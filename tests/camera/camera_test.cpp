// Camera commands: defaults, codes, placement, matrices and the guards that keep a bad
// argument from reaching the device.
#include <cmath>
#include <limits>

#include "engine/nerik.h"
#include "engine/platform/math/math.h"
#include "engine/vectors/services.h"
#include "tests/camera/fixture.h"

namespace nk::testing {
namespace {

// Fed to the setters in BadArgumentsNeverReachTheMatrices.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// True only if all 16 entries are neither NaN nor infinite.
bool Finite(const math::Matrix& m) {
    for (auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// Compares entry by entry within eps and names the failing row and column.
void ExpectNear(const math::Matrix& a, const math::Matrix& b, float eps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << r << "," << c;
}

using CameraCommands = CameraTest;

// A new camera has a field of view of 61.962135 degrees, the screen's 640 / 480 aspect, a near
// distance of 1 and a far distance of 3000. It sits at the origin looking along +z.
TEST_F(CameraCommands, NewCameraDefaults) {
    MakeCamera(1);
    ASSERT_EQ(gErrorCell, 0);
    const math::Matrix expected =
        math::PerspectiveFovLH(61.962135f * math::kDegToRad, 640.0f / 480.0f, 1, 3000);
    ExpectNear(camera::ProjectionMatrix(1), expected, 1e-6f);
    EXPECT_EQ(CameraPositionX(1), 0);
    EXPECT_EQ(CameraLookZ(1), 1);
    EXPECT_EQ(camera::FarDistance(1), 3000);
    // A new camera clears its view green.
    SetCameraView(1, 0, 0, 64, 64);
    Sync();
    EXPECT_EQ(ReadScreen().Rgb(10, 10), 0x008000u);
}

// 7205 for making or deleting camera 0, 7202 for a second make, 7201 out of range, 7203 for a
// missing camera, 501 for image numbers 0 and 22000001, and 7801 for a missing vector.
TEST_F(CameraCommands, Codes) {
    struct Case {
        const char* what;
        void (*run)();
        int code;
    } cases[] = {
        {"make 0", [] { MakeCamera(0); }, 7205},
        {"make twice", [] { MakeCamera(1), MakeCamera(1); }, 7202},
        {"delete 0", [] { DeleteCamera(0); }, 7205},
        {"above range", [] { PositionCamera(22000001, 0, 0, 0); }, 7201},
        {"negative", [] { MakeCamera(-1); }, 7201},
        {"missing", [] { PositionCamera(5, 0, 0, 0); }, 7203},
        {"current missing", [] { SetCurrentCamera(9); }, 7203},
        {"query missing", [] { CameraAngleX(9); }, 7203},
        {"image out of range", [] { SetCameraToImage(0, 0, 16, 16, 0); }, 501},
        {"image too high", [] { SetCameraToImage(0, 22000001, 16, 16, 0); }, 501},
        {"vector missing", [] { PositionCameraFromVector(0, 4242); }, 7801},
        {"to vector missing", [] { SetVectorToCameraPosition(4242, 0); }, 7801},
    };
    for (const Case& c : cases) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
    }
    // 22000000 is accepted, so it is the highest camera number.
    gErrorCell = 0;
    MakeCamera(22000000);
    EXPECT_EQ(gErrorCell, 0);
    DeleteCamera(22000000);
}

TEST_F(CameraCommands, PointingAndPlacement) {
    // With four arguments the first is the camera number, so camera 0 looks at (0, 0, 10),
    // straight ahead. All three angles are 0.
    PointCamera(0, 0, 0, 10);
    EXPECT_EQ(CameraAngleX(), 0);
    EXPECT_EQ(CameraAngleY(), 0);
    EXPECT_EQ(CameraAngleZ(), 0);
    // A target on +x turns the y angle to 90.
    PointCamera(10, 0, 0);
    EXPECT_NEAR(CameraAngleY(), 90, 1e-4);
    PointCamera(0, 10, 0);  // up: x angle wraps to 270
    EXPECT_NEAR(CameraAngleX(), 270, 1e-4);
    // Its own position gives no direction: nothing changes.
    const math::Matrix before = camera::ViewMatrix(0);
    PointCamera(0, 0, 0);
    EXPECT_EQ(camera::ViewMatrix(0), before);

    // Radius 10 places the camera at y = 5, z = -30. Radius 0.1 gives y = 0.05 but z = -2, not a
    // tenth of -30. In both cases the view looks at the object's centre.
    struct Case {
        float radius;
        math::Vec3 position;
    } cases[] = {{10, {0, 5, -30}}, {0.1f, {0, 0.05f, -2}}};
    for (const Case& c : cases) {
        camera::PlaceForObject({0, 0, 0}, c.radius);
        EXPECT_NEAR(CameraPositionX(), c.position.x, 1e-5) << c.radius;
        EXPECT_NEAR(CameraPositionY(), c.position.y, 1e-5) << c.radius;
        EXPECT_NEAR(CameraPositionZ(), c.position.z, 1e-5) << c.radius;
        // Looking at the origin.
        const math::Vec3 eye = camera::Position(0);
        ExpectNear(camera::ViewMatrix(0), math::LookAtLH(eye, {0, 0, 0}, {0, 1, 0}), 1e-5f);
    }
    AutoCamOff();
    // With automatic placement off, z stays at -2, where the 0.1 case left it.
    camera::PlaceForObject({0, 0, 0}, 50);
    EXPECT_NEAR(CameraPositionZ(), -2, 1e-5);
    AutoCamOn();
}

TEST_F(CameraCommands, ViewMatrixIsLookAt) {
    struct Case {
        math::Vec3 position, angles;
    } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{1, 2, 3}, {30, 45, 0}}, {{-5, 7, 2}, {300, 10, 0}}};
    // The view must equal LookAtLH from the position to position + look. Its up vector is +y
    // turned by the x rotation and then the y rotation. Every case has z angle 0.
    for (const Case& c : cases) {
        PositionCamera(c.position.x, c.position.y, c.position.z);
        RotateCamera(c.angles.x, c.angles.y, c.angles.z);
        math::Vec3 look{CameraLookX(), CameraLookY(), CameraLookZ()};
        math::Matrix r = math::RotationX(c.angles.x * math::kDegToRad) *
                         math::RotationY(c.angles.y * math::kDegToRad);
        math::Vec3 up = math::TransformNormal(math::Vec3{0, 1, 0}, r);
        ExpectNear(camera::ViewMatrix(0), math::LookAtLH(c.position, c.position + look, up), 1e-6f);
    }
    // The vector bank sees camera 0's matrices.
    MakeMatrix4(1);
    // The vector bank's copy of camera 0's view and projection matrices must be bit-for-bit equal.
    GetViewMatrix(1);
    math::Matrix got{};
    ASSERT_TRUE(vectors::ReadMatrix(1, &got));
    EXPECT_EQ(got, camera::ViewMatrix(0));
    GetProjectionMatrix(1);
    ASSERT_TRUE(vectors::ReadMatrix(1, &got));
    EXPECT_EQ(got, camera::ProjectionMatrix(0));
    DeleteMatrix4(1);
}

TEST_F(CameraCommands, FreeFlightAnglesRestoreTheView) {
    // For both rotation orders, the angles read back after turning, pitching and rolling, when
    // passed to RotateCamera, must rebuild the same view within 1e-5.
    for (int order : {1, 0}) {
        order ? SetCameraRotationXYZ() : SetCameraRotationZYX();
        RotateCamera(0, 0, 0);
        PositionCamera(1, 2, 3);
        TurnCameraLeft(30);
        PitchCameraUp(20);
        RollCameraRight(10);
        const math::Matrix flown = camera::ViewMatrix(0);
        RotateCamera(CameraAngleX(), CameraAngleY(), CameraAngleZ());
        ExpectNear(camera::ViewMatrix(0), flown, 1e-5f);
    }
    // Leaves the XYZ order set.
    SetCameraRotationXYZ();
}

TEST_F(CameraCommands, MovesFollowTheAxes) {
    // With the camera facing +x, forward 2 gives x = 2, up 3 gives y = 3 and left 1 gives z = +1.
    RotateCamera(0, 90, 0);  // looking along +x
    MoveCamera(2);
    MoveCameraUp(3);
    MoveCameraLeft(1);  // right is -z
    EXPECT_NEAR(CameraPositionX(), 2, 1e-5);
    EXPECT_NEAR(CameraPositionY(), 3, 1e-5);
    EXPECT_NEAR(CameraPositionZ(), 1, 1e-5);
}

TEST_F(CameraCommands, ArrowKeysLevelTheCamera) {
    // The call sets the x and z angles to 0 and keeps the y angle of 20. It does not move the
    // camera along z.
    RotateCamera(10, 20, 30);
    ControlCameraUsingArrowkeys(1, 1);
    EXPECT_EQ(CameraAngleX(), 0);
    EXPECT_EQ(CameraAngleY(), 20);
    EXPECT_EQ(CameraAngleZ(), 0);
    EXPECT_EQ(CameraPositionZ(), 0);
}

TEST_F(CameraCommands, BadArgumentsNeverReachTheMatrices) {
    MakeCamera(1);
    const math::Matrix projection = camera::ProjectionMatrix(1);
    const math::Matrix view = camera::ViewMatrix(1);
    // A near distance of 0, a near equal to the far, a negative near with an infinite far, fields
    // of view of 0, 180 or NaN, and aspects of 0 or NaN must all leave the projection exactly as
    // it was.
    SetCameraRange(1, 0, 100);
    SetCameraRange(1, 10, 10);
    SetCameraRange(1, -1, kInf);
    SetCameraFOV(1, 0);
    SetCameraFOV(1, 180);
    SetCameraFOV(1, kNaN);
    SetCameraAspect(1, 0);
    SetCameraAspect(1, kNaN);
    EXPECT_EQ(camera::ProjectionMatrix(1), projection);
    // NaN or infinite positions, angles, moves, turns and targets must leave the view exactly as
    // it was.
    PositionCamera(1, kNaN, 0, 0);
    PositionCamera(1, kInf, 0, 0);
    RotateCamera(1, kNaN, 0, 0);
    MoveCamera(1, kInf);
    TurnCameraLeft(1, kNaN);
    PointCamera(1, kNaN, 0, 0);
    EXPECT_EQ(camera::ViewMatrix(1), view);
    for (float smoothing : {0.0f, 0.5f, -3.0f, kNaN}) {
        // Camera 1 follows the target (0, 0, 10) at angle 0, distance 5 and height 2, so the
        // wanted point is (0, 2, 5). Smoothing of 0, 0.5, -3 or NaN must still give a finite view.
        SetCameraToFollow(1, 0, 0, 10, 0, 5, 2, smoothing);
        EXPECT_TRUE(Finite(camera::ViewMatrix(1))) << smoothing;
        // Below 1 counts as 1: straight to the wanted point.
        EXPECT_NEAR(CameraPositionZ(1), 5, 1e-4) << smoothing;
        EXPECT_NEAR(CameraPositionY(1), 2, 1e-4) << smoothing;
    }
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(CameraCommands, FollowEasesIn) {
    // A target at (0, 0, 10) at distance 10 gives the wanted point (0, 0, 0). Camera 0 is already
    // there, so it does not move.
    SetCameraToFollow(0, 0, 10, 0, 10, 0, 2);  // wanted point (0, 0, 0): already there
    EXPECT_NEAR(CameraPositionZ(), 0, 1e-5);
    // Smoothing 2 moves half of the remaining way: from (0, 0, 0) towards (0, 4, 20) it reaches
    // (0, 2, 10). The camera still faces +z.
    SetCameraToFollow(0, 0, 30, 0, 10, 4, 2);  // wanted (0, 4, 20): half the way
    EXPECT_NEAR(CameraPositionZ(), 10, 1e-4);
    EXPECT_NEAR(CameraPositionY(), 2, 1e-4);
    EXPECT_NEAR(CameraAngleY(), 0, 1e-4);
}

// Deleting the current camera makes camera 0's record current. Commands without a number then act
// on camera 0 with no error.
TEST_F(CameraCommands, DeletingTheCurrentCameraMakesCameraZeroCurrent) {
    MakeCamera(4);
    SetCurrentCamera(4);
    EXPECT_EQ(GetCoreData()->currentCameraRecord, camera::CameraRecord(4));
    DeleteCamera(4);
    EXPECT_EQ(GetCoreData()->currentCameraRecord, camera::CameraRecord(0));
    PositionCamera(3, 0, 0);  // acts on camera 0
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(CameraPositionX(0), 3);
}

// The vector (1, 2, 3) is used as both position and rotation, so position y is 2 and angle z is 3.
// Reading the rotation back gives 1 for x.
TEST_F(CameraCommands, VectorForms) {
    MakeVector3(1);
    SetVector3(1, 1, 2, 3);
    PositionCameraFromVector(1);
    RotateCameraFromVector(1);
    EXPECT_EQ(CameraPositionY(), 2);
    EXPECT_EQ(CameraAngleZ(), 3);
    MakeVector3(2);
    SetVectorToCameraRotation(2);
    EXPECT_EQ(GetXVector3(2), 1);
    DeleteVector3(1);
    DeleteVector3(2);
}

// Cameras 7 and 3 are made in that order, but Sync draws them in number order: 0, 3, 7. No camera
// number is current afterwards (-1).
TEST_F(CameraCommands, CamerasDrawInNumberOrderUnderTheMask) {
    MakeCamera(7);
    MakeCamera(3);
    Sync();
    EXPECT_EQ(DrawnCameras(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(GetCoreData()->currentCameraNumber, -1);
    DrawnCameras().clear();
    // Bit n of the mask stands for camera n, so clearing bit 3 skips only camera 3.
    SyncMask(0xFFFFFFFF & ~(1u << 3));
    Sync();
    EXPECT_EQ(DrawnCameras(), (std::vector<int>{0, 7}));
}

// Camera 1's backdrop colour leaves the core's screen backdrop at opaque black. The form without a
// camera number, for camera 0, changes it.
TEST_F(CameraCommands, OnlyCameraZeroSetsTheScreenBackdrop) {
    MakeCamera(1);
    ColorBackdrop(1, 0xFF112233);
    EXPECT_EQ(GetCoreData()->backdropColour, 0xFF000000u);
    ColorBackdrop(0xFF445566);
    EXPECT_EQ(GetCoreData()->backdropColour, 0xFF445566u);
}

}  // namespace
}  // namespace nk::testing
