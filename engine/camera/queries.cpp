// Camera positions and angles read and written through the vector bank, and the queries.
#include "engine/camera/camera.h"
#include "engine/camera/state.h"
#include "engine/vectors/services.h"

namespace nk {

using namespace camera;

// Moves camera positions and angles to and from the vector bank and answers the position, angle
// and look queries. Vector access happens only after Target has found the camera, so a bad camera
// number reports its camera error and leaves the vector unread and unwritten. Positions and
// rotations are applied through PositionCamera and RotateCamera, so a rotation taken from a vector
// also leaves free flight. Each query passes a captureless lambda, converted to a plain function
// pointer, to Read, which returns 0 once Target has reported a missing camera. The forms without a
// camera number use S().current.
void PositionCameraFromVector(int c, int vector) {
    math::Vec3 v;
    // The camera moves only if ReadVector3 also succeeds; otherwise it keeps its position.
    if (camera::Target(c) && vectors::ReadVector3(vector, &v)) PositionCamera(c, v.x, v.y, v.z);
}
void RotateCameraFromVector(int c, int vector) {
    math::Vec3 v;
    if (camera::Target(c) && vectors::ReadVector3(vector, &v)) RotateCamera(c, v.x, v.y, v.z);
}
void SetVectorToCameraPosition(int vector, int c) {
    if (Camera* cam = camera::Target(c)) vectors::WriteVector3(vector, cam->position);
}
void SetVectorToCameraRotation(int vector, int c) {
    // The stored Euler angles are written, not the look vector; under free flight these may not
    // match the orientation in use.
    if (Camera* cam = camera::Target(c)) vectors::WriteVector3(vector, cam->angles);
}

namespace {
float Read(int c, float (*field)(const Camera&)) {
    const Camera* cam = camera::Target(c);
    return cam ? field(*cam) : 0.0f;
}
}  // namespace

float CameraPositionX(int c) {
    return Read(c, [](const Camera& k) { return k.position.x; });
}
float CameraPositionY(int c) {
    return Read(c, [](const Camera& k) { return k.position.y; });
}
float CameraPositionZ(int c) {
    return Read(c, [](const Camera& k) { return k.position.z; });
}
float CameraAngleX(int c) {
    return Read(c, [](const Camera& k) { return k.angles.x; });
}
float CameraAngleY(int c) {
    return Read(c, [](const Camera& k) { return k.angles.y; });
}
float CameraAngleZ(int c) {
    return Read(c, [](const Camera& k) { return k.angles.z; });
}
float CameraLookX(int c) {
    return Read(c, [](const Camera& k) { return k.look.x; });
}
float CameraLookY(int c) {
    return Read(c, [](const Camera& k) { return k.look.y; });
}
float CameraLookZ(int c) {
    return Read(c, [](const Camera& k) { return k.look.z; });
}

void PositionCameraFromVector(int vector) { PositionCameraFromVector(S().current, vector); }
void RotateCameraFromVector(int vector) { RotateCameraFromVector(S().current, vector); }
void SetVectorToCameraPosition(int vector) { SetVectorToCameraPosition(vector, S().current); }
void SetVectorToCameraRotation(int vector) { SetVectorToCameraRotation(vector, S().current); }
float CameraPositionX() { return CameraPositionX(S().current); }
float CameraPositionY() { return CameraPositionY(S().current); }
float CameraPositionZ() { return CameraPositionZ(S().current); }
float CameraAngleX() { return CameraAngleX(S().current); }
float CameraAngleY() { return CameraAngleY(S().current); }
float CameraAngleZ() { return CameraAngleZ(S().current); }
float CameraLookX() { return CameraLookX(S().current); }
float CameraLookY() { return CameraLookY(S().current); }
float CameraLookZ() { return CameraLookZ(S().current); }

}  // namespace nk
