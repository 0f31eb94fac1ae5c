// Moving and turning cameras: position, Euler angles, pointing, the six moves, free flight,
// arrow keys and the follow camera.
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/state.h"
#include "engine/platform/input/input.h"
#include "engine/platform/input/keycodes.h"

namespace nk {

using namespace camera;

namespace {

// Each command resolves its camera through Target, which reports a bad or missing number itself,
// and then changes the camera's fields inside a callback handed to ChangePose. Commands that set
// Euler angles leave free flight, whereas Turn enters it and multiplies freeView instead. Move
// steps along one of the camera's own vectors (look, up or right), picked by a member pointer; the
// Down, Left and Right-turn variants negate their argument. The forms without a camera number pass
// S().current to the numbered form. Pose hands a change to ChangePose only when Target finds the
// camera.
void Pose(int c, const std::function<void(Camera&)>& change) {
    if (Camera* cam = camera::Target(c)) ChangePose(*cam, change);
}

// Euler angles set by a command leave free flight.
void Angles(int c, const std::function<void(math::Vec3&)>& change) {
    Pose(c, [&](Camera& cam) {
        change(cam.angles);
        cam.freeFlight = false;
    });
}

void Move(int c, math::Vec3 Camera::*axis, float distance) {
    // The step is the axis vector times distance, so a negative distance moves the other way.
    Pose(c, [&](Camera& cam) { cam.position = cam.position + cam.*axis * distance; });
}

// Free-flight turns multiply the free view by a rotation about one of its axes.
void Turn(int c, math::Matrix (*rotation)(float), float degrees) {
    Pose(c, [&](Camera& cam) {
        EnterFreeFlight(cam);
        cam.freeView = cam.freeView * rotation(degrees * math::kDegToRad);
    });
}

}  // namespace

void PositionCamera(int c, float x, float y, float z) {
    Pose(c, [&](Camera& cam) { cam.position = {x, y, z}; });
}
void RotateCamera(int c, float ax, float ay, float az) {
    Angles(c, [&](math::Vec3& a) { a = {ax, ay, az}; });
}
void XRotateCamera(int c, float angle) {
    Angles(c, [&](math::Vec3& a) { a.x = angle; });
}
void YRotateCamera(int c, float angle) {
    Angles(c, [&](math::Vec3& a) { a.y = angle; });
}
void ZRotateCamera(int c, float angle) {
    Angles(c, [&](math::Vec3& a) { a.z = angle; });
}

void PointCamera(int c, float x, float y, float z) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    math::Vec3 d{x - cam->position.x, y - cam->position.y, z - cam->position.z};
    // Pointing at its own position gives no direction: nothing changes.
    if (d.x == 0 && d.y == 0 && d.z == 0) return;
    // Using the horizontal length keeps the pitch within -90 to 90 degrees. Looking from the
    // origin at (0, 10, 10) gives flat 10, so ax = atan2(-10, 10) = -45 degrees and ay = atan2(0,
    // 10) = 0.
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // 57.29578 converts radians to degrees.
    float ax = std::atan2(-d.y, flat) * 57.29578f, ay = std::atan2(d.x, d.z) * 57.29578f;
    ChangePose(*cam, [&](Camera& k) {
        // Pointing always zeroes the roll.
        k.angles = {WrapAngle(ax), WrapAngle(ay), 0};
        k.freeFlight = false;
    });
}

void MoveCamera(int c, float distance) { Move(c, &Camera::look, distance); }
void MoveCameraUp(int c, float distance) { Move(c, &Camera::up, distance); }
void MoveCameraDown(int c, float distance) { Move(c, &Camera::up, -distance); }
void MoveCameraRight(int c, float distance) { Move(c, &Camera::right, distance); }
void MoveCameraLeft(int c, float distance) { Move(c, &Camera::right, -distance); }

// Turning left is a positive Y rotation, but rolling left is a negative Z rotation.
void TurnCameraLeft(int c, float angle) { Turn(c, math::RotationY, angle); }
void TurnCameraRight(int c, float angle) { Turn(c, math::RotationY, -angle); }
void PitchCameraUp(int c, float angle) { Turn(c, math::RotationX, angle); }
void PitchCameraDown(int c, float angle) { Turn(c, math::RotationX, -angle); }
void RollCameraLeft(int c, float angle) { Turn(c, math::RotationZ, -angle); }
void RollCameraRight(int c, float angle) { Turn(c, math::RotationZ, angle); }

// A rotationOrder of 1 means XYZ, which is Reset's default; 0 means ZYX.
void SetCameraRotationXYZ(int c) {
    if (Camera* cam = camera::Target(c)) cam->rotationOrder = 1;
}
void SetCameraRotationZYX(int c) {
    if (Camera* cam = camera::Target(c)) cam->rotationOrder = 0;
}

void ControlCameraUsingArrowkeys(int c, float moveSpeed, float turnSpeed) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    // The buffer starts with every key up, so only what ReadKeyboard writes counts.
    uint8_t keys[256] = {};
    input::ReadKeyboard(keys);
    ChangePose(*cam, [&](Camera& k) {
        // Holding up and down together cancels out, as does holding left and right together.
        if (keys[input::kKeyUp]) k.position = k.position + k.look * moveSpeed;
        if (keys[input::kKeyDown]) k.position = k.position - k.look * moveSpeed;
        if (keys[input::kKeyLeft]) k.angles.y -= turnSpeed;
        if (keys[input::kKeyRight]) k.angles.y += turnSpeed;
        k.freeFlight = false;
        // Pitch and roll are cleared on every call, even when no key is held.
        k.angles.x = k.angles.z = 0;
    });
}

void SetCameraToFollow(int c, float x, float y, float z, float angle, float distance, float height,
                       float smoothing) {
    Camera* cam = camera::Target(c);
    if (!cam) return;
    // Less than one would overshoot (and 0 divide): it counts as one.
    if (!(smoothing >= 1)) smoothing = 1;
    float a = angle * math::kDegToRad;
    // The wanted spot lies distance behind the point along angle and height above it. Angle 0,
    // distance 10 and height 5 at (0, 0, 0) give (0, 5, -10).
    math::Vec3 wanted{x - std::sin(a) * distance, y + height, z - std::cos(a) * distance};
    ChangePose(*cam, [&](Camera& k) {
        k.followPoint = wanted;
        float dx = wanted.x - k.position.x, dz = wanted.z - k.position.z;
        // Horizontally, the camera covers 1/smoothing of the gap on each call: a gap of 10 with
        // smoothing 4 moves it 2.5 along the heading.
        float step = std::sqrt(dx * dx + dz * dz) / smoothing;
        float heading = std::atan2(dx, dz);
        if (step > 0) {
            k.position.x += std::sin(heading) * step;
            k.position.z += std::cos(heading) * step;
        }
        // Height eases by the same fraction, independently of the horizontal step.
        k.position.y += (wanted.y - k.position.y) / smoothing;
        // Turn towards the followed point, the shorter way round.
        float toward = std::atan2(x - k.position.x, z - k.position.z) * 57.29578f;
        float diff = WrapAngle(toward) - WrapAngle(k.angles.y);
        // A target of 350 with a heading of 10 gives a diff of 340, which folds to -20.
        if (diff < -180) diff += 360;
        if (diff > 180) diff -= 360;
        // Each call turns by two thirds of the remaining difference, so a diff of -20 becomes a
        // turn of about -13.3.
        k.angles.y = WrapAngle(k.angles.y + diff / 1.5f);
        k.freeFlight = false;
    });
}

// The current camera's forms.
void PositionCamera(float x, float y, float z) { PositionCamera(S().current, x, y, z); }
void RotateCamera(float ax, float ay, float az) { RotateCamera(S().current, ax, ay, az); }
void XRotateCamera(float angle) { XRotateCamera(S().current, angle); }
void YRotateCamera(float angle) { YRotateCamera(S().current, angle); }
void ZRotateCamera(float angle) { ZRotateCamera(S().current, angle); }
void PointCamera(float x, float y, float z) { PointCamera(S().current, x, y, z); }
void MoveCamera(float distance) { MoveCamera(S().current, distance); }
void MoveCameraUp(float distance) { MoveCameraUp(S().current, distance); }
void MoveCameraDown(float distance) { MoveCameraDown(S().current, distance); }
void MoveCameraRight(float distance) { MoveCameraRight(S().current, distance); }
void MoveCameraLeft(float distance) { MoveCameraLeft(S().current, distance); }
void TurnCameraLeft(float angle) { TurnCameraLeft(S().current, angle); }
void TurnCameraRight(float angle) { TurnCameraRight(S().current, angle); }
void PitchCameraUp(float angle) { PitchCameraUp(S().current, angle); }
void PitchCameraDown(float angle) { PitchCameraDown(S().current, angle); }
void RollCameraLeft(float angle) { RollCameraLeft(S().current, angle); }
void RollCameraRight(float angle) { RollCameraRight(S().current, angle); }
void SetCameraRotationXYZ() { SetCameraRotationXYZ(S().current); }
void SetCameraRotationZYX() { SetCameraRotationZYX(S().current); }
void ControlCameraUsingArrowkeys(float moveSpeed, float turnSpeed) {
    ControlCameraUsingArrowkeys(S().current, moveSpeed, turnSpeed);
}
void SetCameraToFollow(float x, float y, float z, float angle, float distance, float height,
                       float smoothing) {
    SetCameraToFollow(S().current, x, y, z, angle, distance, height, smoothing);
}

}  // namespace nk
