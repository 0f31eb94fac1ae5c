// Meshes to and from blocks: vertex format, vertex size, vertex count, then the
// vertices of an unindexed triangle list (an indexed mesh is expanded on the way out).
#include <cstring>
#include <vector>

#include "engine/core/bank.h"
#include "engine/memblock/layouts.h"
#include "engine/memblock/memblock.h"
#include "engine/memblock/state.h"
#include "engine/objects/services.h"

namespace nk {

using namespace memblock;

namespace {

void MeshFromMemblock(int mesh, int memblock) {
    if (!ValidNumber(mesh)) return Error(kMeshNumberOutOfRange);
    Block* b = Target(memblock);
    if (!b) return;
    MeshLayout layout;
    // A count that is not whole triangles is as unreadable as one past the block's end.
    if (!ReadMeshLayout(b->data, b->size, layout) || layout.vertexCount % 3 != 0)
        return Error(kOutsideBlock);
    if (!objects::MeshFromTriangles(mesh, layout.format, layout.body, size_t(layout.bodyBytes)))
        Error(kNoMemory);
}

}  // namespace

void MakeMemblockFromMesh(int memblock, int mesh) {
    if (!InRange(memblock)) return;
    if (!ValidNumber(mesh)) return Error(kMeshNumberOutOfRange);
    uint32_t format = 0, vertexSize = 0;
    std::vector<uint8_t> vertices;
    if (!objects::MeshVertices(mesh, format, vertexSize, vertices)) return Error(kNoSuchMesh);
    const uint64_t count = vertices.size() / vertexSize;
    if (count > 0xFFFFFFFFu) return Error(kNoMemory);
    uint8_t* block = Reserve(memblock, kMeshHeaderBytes + int64_t(vertices.size()));
    if (!block) return Error(kNoMemory);
    WriteMeshHeader(block, format, vertexSize, uint32_t(count));
    if (!vertices.empty()) std::memcpy(block + kMeshHeaderBytes, vertices.data(), vertices.size());
}

void MakeMeshFromMemblock(int mesh, int memblock) { MeshFromMemblock(mesh, memblock); }
void ChangeMeshFromMemblock(int mesh, int memblock) { MeshFromMemblock(mesh, memblock); }

}  // namespace nk
