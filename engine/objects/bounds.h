// The show-bounds wireframes: a box 1.01 times the mesh's bounds and a 5 x 8 sphere of 1.01
// times its radius, unlit and unculled, kept on the frame.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// Makes the frame's bound meshes when it has a mesh and none yet.
void MakeBoundMeshes(FrameRecord& frame);
// Fits the frame's bound meshes, when it has them, to its mesh's bounds again.
void RefitBoundMeshes(FrameRecord& frame);
// The bound meshes to draw for a frame of this object (instances: the one drawn); null
// where none is shown.
struct BoundMeshes {
    const MeshRecord* box = nullptr;
    const MeshRecord* sphere = nullptr;
};
BoundMeshes ShownBounds(const ObjectRecord& object, const FrameRecord& frame);

}  // namespace nk::objects
