// Vertex-data editing: one mesh locked at a time, single vertices and indices read and
// written by number (numbers outside the counts are ignored and read as 0). A mesh freed
// while locked releases the lock, and later calls do nothing.
#include <algorithm>

#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

// Lock mode given by LockVertexDataForLimb. UnlockVertexData clears the mesh's backup only when it
// is 2, and a mesh lock always sets 0.
int gLockMode = 0;
int gLockedObject = 0;  // whose bounds follow the edit; 0 for a bank mesh

// The locked mesh's layout when vertex v is inside it; null otherwise.
MeshRecord* Vertex(int v, VertexLayout& l) {
    // The layout must also be computable from the mesh's format, and its byte size must equal the
    // mesh's stored vertex size. On any mismatch every read below gives 0 and every write is
    // ignored.
    MeshRecord* m = S().lockedMesh;
    if (!m || v < 0 || uint32_t(v) >= m->vertexCount || !ComputeVertexLayout(m->format, l) ||
        l.bytes != m->vertexSize)
        return nullptr;
    return m;
}

// The member pointers pick the element: `at` is its first word within the vertex, `has` says
// whether the format carries it, and `word` picks the component. For example, position Y reads
// word l.position + 1.
float Read(int v, uint32_t VertexLayout::*at, bool VertexLayout::*has, uint32_t word) {
    VertexLayout l;
    const MeshRecord* m = Vertex(v, l);
    return m && l.*has ? ReadFloat(*m, uint32_t(v), l.*at + word) : 0;
}

// Writes the values to consecutive words from the element's first word, so three floats land at
// words at, at+1 and at+2.
void Write(int v, uint32_t VertexLayout::*at, bool VertexLayout::*has,
           std::initializer_list<float> values) {
    VertexLayout l;
    MeshRecord* m = Vertex(v, l);
    if (!m || !(l.*has)) return;
    uint32_t word = l.*at;
    for (float f : values) WriteFloat(*m, uint32_t(v), word++, f);
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

// A missing object or limb leaves the current lock as it was. Otherwise any earlier lock is
// replaced without the unlock steps for that mesh. A limb without a mesh locks null, and later
// calls then do nothing.
void LockVertexDataForLimb(int object, int limb, int mode) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    FrameRecord* f = FindLimb(*o, limb);
    if (!f) return;
    S().lockedMesh = f->mesh.get();
    gLockedObject = object;
    gLockMode = mode;
}
void LockVertexDataForLimb(int object, int limb) { LockVertexDataForLimb(object, limb, 0); }

// A bank mesh belongs to no object, so unlocking recomputes only the mesh's own bounds.
void LockVertexDataForMesh(int mesh) {
    if (MeshRecord* m = FindMesh(mesh)) {
        S().lockedMesh = m;
        gLockedObject = 0;
        gLockMode = 0;
    }
}

// Does nothing without a lock. It flags the vertices as changed and bumps the geometry stamp so
// users of the mesh see the edit, then rebuilds the mesh bounds. Object bounds are rebuilt only
// when the locked object still exists and still lists this mesh.
void UnlockVertexData() {
    MeshRecord* m = S().lockedMesh;
    if (!m) return;
    m->verticesChanged = true;
    ++m->geometryStamp;
    if (gLockMode == 2) m->backup.clear();
    ComputeMeshBounds(*m);
    // The object's bounds (and so its size, culling and camera framing) follow its mesh.
    ObjectRecord* o = gLockedObject ? S().objects.Find(gLockedObject) : nullptr;
    if (o && std::find(o->meshes.begin(), o->meshes.end(), m) != o->meshes.end())
        ComputeObjectBounds(*o);
    S().lockedMesh = nullptr;
}

// Both counts are 0 while nothing is locked.
int GetVertexDataVertexCount() {
    const MeshRecord* m = S().lockedMesh;
    return m ? int(m->vertexCount) : 0;
}
int GetVertexDataIndexCount() {
    const MeshRecord* m = S().lockedMesh;
    return m ? int(m->indices.size()) : 0;
}

void SetVertexDataPosition(int v, float x, float y, float z) {
    Write(v, &VertexLayout::position, &VertexLayout::hasPosition, {x, y, z});
}
void SetVertexDataNormals(int v, float x, float y, float z) {
    Write(v, &VertexLayout::normal, &VertexLayout::hasNormal, {x, y, z});
}
// Needs a first texture set of at least two components; `u` goes to its first word and `w` to the
// next.
void SetVertexDataUV(int v, float u, float w) {
    VertexLayout l;
    MeshRecord* m = Vertex(v, l);
    if (!m || l.textureSets < 1 || l.textureSize[0] < 2) return;
    WriteFloat(*m, uint32_t(v), l.texture[0], u);
    WriteFloat(*m, uint32_t(v), l.texture[0] + 1, w);
}
// The colour is stored as a raw 32-bit word, not converted to a float.
void SetVertexDataDiffuse(int v, uint32_t colour) {
    VertexLayout l;
    MeshRecord* m = Vertex(v, l);
    if (m && l.hasDiffuse) WriteWord(*m, uint32_t(v), l.diffuse, colour);
}
// The value is cut to 16 bits, so 70000 is stored as 4464 and -1 as 65535. An index outside the
// list is ignored.
void SetIndexData(int i, int value) {
    MeshRecord* m = S().lockedMesh;
    if (m && i >= 0 && size_t(i) < m->indices.size()) m->indices[size_t(i)] = uint16_t(value);
}

float GetVertexDataPositionX(int v) {
    return Read(v, &VertexLayout::position, &VertexLayout::hasPosition, 0);
}
float GetVertexDataPositionY(int v) {
    return Read(v, &VertexLayout::position, &VertexLayout::hasPosition, 1);
}
float GetVertexDataPositionZ(int v) {
    return Read(v, &VertexLayout::position, &VertexLayout::hasPosition, 2);
}
float GetVertexDataNormalsX(int v) {
    return Read(v, &VertexLayout::normal, &VertexLayout::hasNormal, 0);
}
float GetVertexDataNormalsY(int v) {
    return Read(v, &VertexLayout::normal, &VertexLayout::hasNormal, 1);
}
float GetVertexDataNormalsZ(int v) {
    return Read(v, &VertexLayout::normal, &VertexLayout::hasNormal, 2);
}
// U needs only one texture set, while V also needs that set to have at least two components. A
// one-component set therefore reads U but gives 0 for V.
float GetVertexDataU(int v) {
    VertexLayout l;
    const MeshRecord* m = Vertex(v, l);
    return m && l.textureSets >= 1 ? ReadFloat(*m, uint32_t(v), l.texture[0]) : 0;
}
float GetVertexDataV(int v) {
    VertexLayout l;
    const MeshRecord* m = Vertex(v, l);
    return m && l.textureSets >= 1 && l.textureSize[0] >= 2
               ? ReadFloat(*m, uint32_t(v), l.texture[0] + 1)
               : 0;
}
// Returns the raw 32-bit word, or 0 when there is no lock, the number is out of range or the
// format has no diffuse colour.
uint32_t GetVertexDataDiffuse(int v) {
    VertexLayout l;
    const MeshRecord* m = Vertex(v, l);
    return m && l.hasDiffuse ? ReadWord(*m, uint32_t(v), l.diffuse) : 0;
}
// Out-of-range numbers give 0, which cannot be told apart from a stored index of 0.
int GetIndexData(int i) {
    const MeshRecord* m = S().lockedMesh;
    return m && i >= 0 && size_t(i) < m->indices.size() ? m->indices[size_t(i)] : 0;
}

}  // namespace nk
