// Meshes to and from blocks: vertex format, vertex size, vertex count, then the
// vertices of an unindexed triangle list. No mesh bank is linked yet, so every mesh
// number is one without a mesh.
#include "engine/core/bank.h"
#include "engine/memblock/layouts.h"
#include "engine/memblock/memblock.h"
#include "engine/memblock/state.h"

namespace nk {

using namespace memblock;

namespace {

void MeshFromMemblock(int mesh, int memblock) {
    if (!ValidNumber(mesh)) return Error(kMeshNumberOutOfRange);
    Block* b = Target(memblock);
    if (!b) return;
    MeshLayout layout;
    if (!ReadMeshLayout(b->data, b->size, layout)) return Error(kOutsideBlock);
    Error(kNoSuchMesh);
}

}  // namespace

void MakeMemblockFromMesh(int memblock, int mesh) {
    if (!InRange(memblock)) return;
    if (!ValidNumber(mesh)) return Error(kMeshNumberOutOfRange);
    Error(kNoSuchMesh);
}

void MakeMeshFromMemblock(int mesh, int memblock) { MeshFromMemblock(mesh, memblock); }
void ChangeMeshFromMemblock(int mesh, int memblock) { MeshFromMemblock(mesh, memblock); }

}  // namespace nk
