// The triangle reduction behind ReduceMesh.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// Keeps about `percent` (1 to 99) of the mesh's triangles as an indexed list in its own
// format (one vertex a corner when indices cannot hold it); ranges, bones and bounds follow,
// vertex backups and morph frames are dropped. False, leaving the mesh as it was, for a mesh
// without triangles or without positions in model space.
bool ReduceMeshTriangles(MeshRecord& mesh, int percent);

}  // namespace nk::objects
