// The steps the object passes share.
#pragma once
#include "engine/core/coredata.h"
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

// Stencil shadows.
bool StencilAvailable(render::Device* device);
// The core's draw mode from the casters there are.
void UpdateStencilMode();
// Pass 2: the volumes of the visible casters into the stencil buffer.
void DrawShadowVolumes(ObjectManager& m);
// A quad over the viewport in one colour (screen-space vertices; the caller's states).
void DrawScreenQuad(StateCache& c, uint32_t colour);

// Stencil mirrors. The reflected pass is the second pass while mirrors exist.
bool ReflectedPass(const CoreData& core);
// Pass 1: the visible planes into the stencil buffer, the first one kept to mirror through.
void MarkReflectionPlanes(ObjectManager& m);
// From the stencil start to the stencil end of the reflected pass: the view mirrored, the
// clip plane and the stencil test on.
void BeginReflectedPass(ObjectManager& m);
void EndReflectedPass(ObjectManager& m);

// Drawing.
void DrawObject(ObjectManager& m, ObjectRecord& object, int number);
void DrawMesh(ObjectManager& m, const MeshRecord& mesh);
// The draw calls of a placed mesh, counted in the core record.
void SubmitMesh(ObjectManager& m, const MeshRecord& mesh, uint32_t primitives);
// The frame's mesh at a level of detail (null when it has none).
MeshRecord* MeshAtLevel(const FrameRecord& frame, int lod);
// Places or refreshes in the buffers the meshes of every visible object.
void PrepareBuffers(ObjectManager& m);

}  // namespace nk::objects
