// Normals of object meshes: recomputed from the triangles, or smoothed across vertices that
// share a position.
#include <algorithm>
#include <cmath>

#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/platform/mesh/mesh.h"

namespace nk::objects {

namespace {

// A view is built only when the format's computed layout matches the stored vertex size, has a
// position and a normal, has no rhw, and there are vertices. Otherwise callers leave the mesh
// unchanged.
bool View(MeshRecord& m, mesh::Vertices& out) {
    VertexLayout l;
    if (!ComputeVertexLayout(m.format, l) || l.bytes != m.vertexSize || !l.hasPosition ||
        l.hasRhw || !l.hasNormal || m.vertices.empty())
        return false;
    out = {m.vertices.data(), m.vertexCount, m.vertexSize, l.position * 4, l.normal * 4};
    return true;
}

}  // namespace

void RecomputeNormals(MeshRecord& m) {
    mesh::Vertices v;
    if (!View(m, v)) return;
    // A non-indexed triangle list passes no corners. Anything else, indexed or another primitive
    // type, goes through TriangleCorners.
    if (m.indices.empty() && m.primitiveType == render::kTriangleList) {
        mesh::ComputeNormals(v, {});  // non-indexed: the vertices in order
    } else {
        std::vector<uint32_t> corners = TriangleCorners(m);
        mesh::ComputeNormals(v, corners);
    }
    m.verticesChanged = true;
}

void SmoothMeshNormals(MeshRecord& m, float percent) {
    mesh::Vertices v;
    if (!View(m, v)) return;
    // NaN becomes 0, then the value is clamped and turned into a fraction: 150 gives 1.0, and 25
    // gives 0.25.
    float p = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
    mesh::SmoothNormals(v, p / 100);
    m.verticesChanged = true;
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

void SetObjectNormals(int object) {
    // A missing object does nothing; otherwise each mesh in the object's list is processed.
    if (ObjectRecord* o = FindObject(object, false))
        for (MeshRecord* m : o->meshes) RecomputeNormals(*m);
}
void SetObjectSmoothing(int object, float percent) {
    if (ObjectRecord* o = FindObject(object, false))
        for (MeshRecord* m : o->meshes) SmoothMeshNormals(*m, percent);
}
void SetLimbNormals(int object, int limb) {
    // A missing object or limb, or a limb without a mesh, does nothing.
    ObjectRecord* o = FindObject(object, false);
    FrameRecord* f = o ? FindLimb(*o, limb) : nullptr;
    if (f && f->mesh) RecomputeNormals(*f->mesh);
}
void SetLimbSmoothing(int object, int limb, float percent) {
    ObjectRecord* o = FindObject(object, false);
    FrameRecord* f = o ? FindLimb(*o, limb) : nullptr;
    if (f && f->mesh) SmoothMeshNormals(*f->mesh, percent);
}

}  // namespace nk
