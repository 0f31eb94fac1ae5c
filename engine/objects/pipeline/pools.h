// The buffer pools: meshes placed in vertex and index buffers of their own size (mode 1,
// the default) or sharing large ones (mode 0), copied again when their vertices change.
#pragma once
#include <list>
#include <memory>

#include "engine/objects/pipeline/buffer_slot.h"
#include "engine/objects/records.h"

namespace nk::objects {

// Vertices of a shared buffer: indices stay as the mesh stores them and the draw adds the
// slot's first vertex, so a shared buffer may hold more than 65,536 vertices.
constexpr uint32_t kSharedVertices = 1u << 17;
constexpr uint32_t kSharedIndices = 1u << 18;

struct BufferPools {
    std::list<std::shared_ptr<VertexPoolEntry>> vertices;
    std::list<std::shared_ptr<IndexPoolEntry>> indices;
    int mode = 1;   // 1: buffers of each mesh's own size; 0: shared
    int locks = 0;  // vertex buffer locks, for tests
};

// Places the mesh when it has no slot, refreshes its vertices when they changed (locking
// each buffer once until UnlockPools). False when it cannot be placed: it is not drawn.
bool PrepareMesh(render::Device* device, BufferPools& pools, MeshRecord& mesh, int mode);
void UnlockPools(BufferPools& pools);
// Every buffer freed (the device is going or being reset): meshes are placed again.
void ClearPools(BufferPools& pools);

}  // namespace nk::objects
