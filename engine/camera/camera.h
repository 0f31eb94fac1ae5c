// Cameras: numbered viewpoints (0 to 22,000,000), each drawing the scene once a frame, in
// number order, into its viewport on the screen or into an image. Camera 0 always exists.
// Every command taking a camera number has a form without it acting on the current camera.
//
// Codes: 7201 camera number out of range, 7202 camera exists, 7203 no such camera,
// 7205 camera 0 cannot be made or deleted, 501 image number out of range,
// 7801 no such vector. Angles are degrees.
#pragma once
#include <cstdint>

namespace nk {

// Bank.
void MakeCamera(int c);        // a fresh camera with a green backdrop; 7202, 7205
void DeleteCamera(int c);      // camera 0 becomes current when c was; 7205
void SetCurrentCamera(int c);  // the camera the forms without a number act on

// Position and orientation.
void PositionCamera(int c, float x, float y, float z);
void PositionCamera(float x, float y, float z);
void RotateCamera(int c, float ax, float ay, float az);  // leaves free flight
void RotateCamera(float ax, float ay, float az);
void XRotateCamera(int c, float angle);
void XRotateCamera(float angle);
void YRotateCamera(int c, float angle);
void YRotateCamera(float angle);
void ZRotateCamera(int c, float angle);
void ZRotateCamera(float angle);
void PointCamera(int c, float x, float y, float z);  // nothing when the point is its position
void PointCamera(float x, float y, float z);
void MoveCamera(int c, float distance);  // along its look axis
void MoveCamera(float distance);
void MoveCameraUp(int c, float distance);
void MoveCameraUp(float distance);
void MoveCameraDown(int c, float distance);
void MoveCameraDown(float distance);
void MoveCameraRight(int c, float distance);
void MoveCameraRight(float distance);
void MoveCameraLeft(int c, float distance);
void MoveCameraLeft(float distance);
void TurnCameraLeft(int c, float angle);  // free flight: about its own axes
void TurnCameraLeft(float angle);
void TurnCameraRight(int c, float angle);
void TurnCameraRight(float angle);
void PitchCameraUp(int c, float angle);
void PitchCameraUp(float angle);
void PitchCameraDown(int c, float angle);
void PitchCameraDown(float angle);
void RollCameraLeft(int c, float angle);
void RollCameraLeft(float angle);
void RollCameraRight(int c, float angle);
void RollCameraRight(float angle);
void SetCameraRotationXYZ(int c);  // Euler angles applied X, then Y, then Z (the default)
void SetCameraRotationXYZ();
void SetCameraRotationZYX(int c);
void SetCameraRotationZYX();
// Moves towards a point behind (x, y, z) seen from angle, distance away and height up,
// by 1 / smoothing of the way (smoothing below 1 counts as 1).
void SetCameraToFollow(int c, float x, float y, float z, float angle, float distance, float height,
                       float smoothing);
void SetCameraToFollow(float x, float y, float z, float angle, float distance, float height,
                       float smoothing);
// Up and down arrows move, left and right turn; the camera is levelled.
void ControlCameraUsingArrowkeys(int c, float moveSpeed, float turnSpeed);
void ControlCameraUsingArrowkeys(float moveSpeed, float turnSpeed);

// Lens and view. A range, field of view or aspect the projection cannot use is ignored.
void SetCameraRange(int c, float nearZ, float farZ);
void SetCameraRange(float nearZ, float farZ);
void SetCameraFOV(int c, float degrees);  // vertical
void SetCameraFOV(float degrees);
void SetCameraAspect(int c, float aspect);
void SetCameraAspect(float aspect);
void SetCameraView(int c, int left, int top, int right, int bottom);
void SetCameraView(int left, int top, int right, int bottom);
void ClearCameraView(int c);  // its viewport to its backdrop colour, depth to 1
void ClearCameraView();
// mode 0 off, 1 clip below the plane through the point, 2 also mirror the view in it.
void SetCameraClip(int c, int mode, float x, float y, float z, float nx, float ny, float nz);
void SetCameraClip(int mode, float x, float y, float z, float nx, float ny, float nz);
void BackdropOn(int c);
void BackdropOn();
void BackdropOff(int c);
void BackdropOff();
void ColorBackdrop(int c, uint32_t colour);  // camera 0's is also the 2D backdrop
void ColorBackdrop(uint32_t colour);
// Draws camera c into image (made anew, width x height): kind 0 in the screen's format,
// 2 in 32-bit ARGB, 1 into a target of its own copied into the image after each frame.
// The image goes back to the screen if the program deletes the image. 501.
void SetCameraToImage(int c, int image, int width, int height, int kind);
void SetCameraToImage(int c, int image, int width, int height);  // kind 0
void SetCameraToImage(int image, int width, int height);

// Through the vector bank (7801 when the vector does not exist).
void PositionCameraFromVector(int c, int vector);
void PositionCameraFromVector(int vector);
void RotateCameraFromVector(int c, int vector);
void RotateCameraFromVector(int vector);
void SetVectorToCameraPosition(int vector, int c);
void SetVectorToCameraPosition(int vector);
void SetVectorToCameraRotation(int vector, int c);
void SetVectorToCameraRotation(int vector);

// Queries (0 for a missing camera).
float CameraPositionX(int c);
float CameraPositionX();
float CameraPositionY(int c);
float CameraPositionY();
float CameraPositionZ(int c);
float CameraPositionZ();
float CameraAngleX(int c);
float CameraAngleX();
float CameraAngleY(int c);
float CameraAngleY();
float CameraAngleZ(int c);
float CameraAngleZ();
float CameraLookX(int c);
float CameraLookX();
float CameraLookY(int c);
float CameraLookY();
float CameraLookZ(int c);
float CameraLookZ();

// Newly made objects place the current camera to frame them (on by default).
void AutoCamOn();
void AutoCamOff();

}  // namespace nk
