// The frame tree: depth-first lists and the object bounds.
#include <cmath>
#include <vector>

#include "engine/objects/bounds.h"
#include "engine/objects/mesh.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

void Walk(ObjectRecord& o, FrameRecord* f) {
    for (; f; f = f->sibling.get()) {
        o.frames.push_back(f);
        if (f->mesh) o.meshes.push_back(f->mesh.get());
        Walk(o, f->child.get());
    }
}

}  // namespace

void RebuildLists(ObjectRecord& o) {
    o.frames.clear();
    o.meshes.clear();
    Walk(o, o.root.get());
}

// Over every vertex in object space, as each mesh's own bounds are over its vertices: the
// box in one walk, the radius about its centre in a second.
void ComputeObjectBounds(ObjectRecord& o) {
    thread_local std::vector<math::Vec3> points;  // kept: every set-up takes bounds
    points.clear();
    for (FrameRecord* f : o.frames) {
        if (!f->mesh) continue;
        MeshRecord& m = *f->mesh;
        ComputeMeshBounds(m);
        RefitBoundMeshes(*f);
        VertexLayout l;
        if (!ComputeVertexLayout(m.format, l) || !l.hasPosition || l.bytes != m.vertexSize)
            continue;
        const bool moved = !(f->combined == math::Matrix::Identity());
        for (uint32_t i = 0; i < m.vertexCount; ++i) {
            const math::Vec3 p{ReadFloat(m, i, 0), ReadFloat(m, i, 1), ReadFloat(m, i, 2)};
            points.push_back(moved ? math::TransformCoord(p, f->combined) : p);
        }
    }
    // No points: the empty box at the origin.
    const math::Vec3 far{points.empty() ? 0 : INFINITY, points.empty() ? 0 : INFINITY,
                         points.empty() ? 0 : INFINITY};
    const PointBounds b = FitPoints(points, far, {-far.x, -far.y, -far.z});
    o.boundsMin = b.lo, o.boundsMax = b.hi, o.centre = b.centre, o.radius = b.radius;
    float scale =
        std::fmax(std::fabs(o.scale.x), std::fmax(std::fabs(o.scale.y), std::fabs(o.scale.z)));
    o.scaledRadius = o.radius * scale;
    o.cullRadius = o.radius;
    o.scaledCullRadius = o.cullRadius * scale;
}

}  // namespace nk::objects
