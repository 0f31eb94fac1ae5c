// What the camera module offers other modules (3D objects, terrain, BSP world, particles,
// vectors). Numbers are not range-checked and nothing is reported: a missing camera gives
// the stated fallback.
#pragma once
#include "engine/platform/math/types.h"

namespace nk::camera {

struct Camera;

// The record, or null.
const Camera* CameraRecord(int number);
// View and projection; identity when the camera does not exist.
math::Matrix ViewMatrix(int number);
math::Matrix ProjectionMatrix(int number);
// The camera being drawn (-1 between frames).
int DrawingCamera();
// The camera the commands without a number act on.
int CurrentNumber();
// A camera's viewport on its target; all zeros when the camera does not exist.
math::Viewport ViewportOf(int number);
// Field of view of the camera being drawn (or the current one between frames), set on the
// device for locked objects; RestoreFieldOfView puts back the camera's own.
void SetDrawnFieldOfView(float degrees);
void RestoreFieldOfView();
// Places the current camera to frame a newly made object at point with this size.
void PlaceForObject(math::Vec3 point, float size);
// Position of a camera; zeros when missing. SetPosition rebuilds its view.
math::Vec3 Position(int number);
void SetPosition(int number, math::Vec3 position);
// Far clip distance; 3000 when missing.
float FarDistance(int number);

// The current camera's axes, Euler angles (degrees, the camera's rotation order: hand over
// the orientation, not the order value) and the rotation of its inverse view.
struct Orientation {
    math::Vec3 look, up, right;
    math::Vec3 angles;
    int rotationOrder;             // 1: X, then Y, then Z; 0: Z, then Y, then X
    math::Matrix inverseRotation;  // camera to world, no translation
};
Orientation CurrentOrientation();

}  // namespace nk::camera
