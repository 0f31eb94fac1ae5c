// The steps the object passes share.
#pragma once
#include "engine/objects/pipeline/manager.h"

namespace nk::objects {

ObjectManager& Manager();

// The states every pass starts from (also read back: fog and ambient colours).
void ResetPassStates(ObjectManager& m);

// Lists.
void BuildFrustum(ObjectManager& m, const math::Matrix& viewProjection);
// Rebuilt when an object came, went or changed its first texture since the last build.
void UpdateSortedList(ObjectManager& m);
void BuildVisibleList(ObjectManager& m);
// The object's distance from a camera's position (glued objects: where the glue puts them).
float CameraDistance(const ObjectRecord& object, math::Vec3 camera);
void ChooseLevelOfDetail(ObjectRecord& object);
// The bit of the camera's number in camera masks (numbers past 31 wrap, as the sync mask).
uint32_t CameraBit(int camera);

// Drawing.
void DrawObject(ObjectManager& m, ObjectRecord& object, int number);
void DrawMesh(ObjectManager& m, const MeshRecord& mesh);

}  // namespace nk::objects
