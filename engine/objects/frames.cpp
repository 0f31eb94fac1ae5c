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
    auto eachPoint = [&](auto visit) {
        for (FrameRecord* f : o.frames) {
            if (!f->mesh) continue;
            const MeshRecord& m = *f->mesh;
            VertexLayout l;
            if (!ComputeVertexLayout(m.format, l) || !l.hasPosition || l.bytes != m.vertexSize)
                continue;
            for (uint32_t i = 0; i < m.vertexCount; ++i)
                visit(math::TransformCoord(
                    {ReadFloat(m, i, 0), ReadFloat(m, i, 1), ReadFloat(m, i, 2)}, f->combined));
        }
    };
    for (FrameRecord* f : o.frames)
        if (f->mesh) {
            ComputeMeshBounds(*f->mesh);
            RefitBoundMeshes(*f);
        }
    bool any = false;
    math::Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    eachPoint([&](const math::Vec3& p) {
        if (!any) lo = hi = p, any = true;
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    });
    o.boundsMin = lo, o.boundsMax = hi;
    o.centre = {lo.x + (hi.x - lo.x) * 0.5f, lo.y + (hi.y - lo.y) * 0.5f,
                lo.z + (hi.z - lo.z) * 0.5f};
    float largest = 0;
    eachPoint([&](const math::Vec3& p) {
        math::Vec3 d{p.x - o.centre.x, p.y - o.centre.y, p.z - o.centre.z};
        largest = std::fmax(largest, d.x * d.x + d.y * d.y + d.z * d.z);
    });
    o.radius = std::sqrt(largest);
    float scale =
        std::fmax(std::fabs(o.scale.x), std::fmax(std::fabs(o.scale.y), std::fabs(o.scale.z)));
    o.scaledRadius = o.radius * scale;
    o.cullRadius = o.radius;
    o.scaledCullRadius = o.cullRadius * scale;
}

}  // namespace nk::objects
