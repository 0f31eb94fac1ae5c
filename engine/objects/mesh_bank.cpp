// Bank meshes made from objects.
#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"

namespace nk::objects {

// Every triangle of every mesh of the object, in object space, in the first mesh's format;
// indexed when the vertices fit 16-bit indices, else one vertex a corner.
bool MeshFromObject(MeshRecord& out, const ObjectRecord& o) {
    // The first mesh fixes the output format; an object without meshes, or whose first mesh has
    // format 0 or a format the mesh layer cannot size, gives false.
    const MeshRecord* first = o.meshes.empty() ? nullptr : o.meshes[0];
    VertexLayout outLayout;
    if (!first || !ComputeVertexLayout(first->format, outLayout)) return false;
    std::vector<VertexValues> vertices;
    std::vector<uint32_t> corners;
    for (const FrameRecord* f : o.frames) {
        const MeshRecord* m = f->mesh.get();
        VertexLayout l;
        // A frame whose mesh has no matching flexible-format layout, or has pre-transformed (rhw)
        // positions, is skipped, not a failure.
        if (!m || !ComputeVertexLayout(m->format, l) || l.bytes != m->vertexSize || l.hasRhw)
            continue;
        // base shifts this mesh's own vertex numbers into the combined list.
        uint32_t base = uint32_t(vertices.size());
        for (uint32_t i = 0; i < m->vertexCount; ++i) {
            VertexValues v = GetVertex(*m, l, i);
            // The frame's combined matrix takes positions and normals into object space; the
            // turned normal is kept only when the mesh has normals.
            math::Vec3 p = math::TransformCoord({v.x, v.y, v.z}, f->combined);
            math::Vec3 n = math::Normalize(math::TransformNormal({v.nx, v.ny, v.nz}, f->combined));
            v.x = p.x, v.y = p.y, v.z = p.z;
            if (l.hasNormal) v.nx = n.x, v.ny = n.y, v.nz = n.z;
            vertices.push_back(v);
        }
        std::vector<uint32_t> own = TriangleCorners(*m);
        for (size_t c = 0; c + 3 <= own.size(); c += 3) {
            // A triangle naming a vertex past its mesh's count is dropped whole.
            if (own[c] >= m->vertexCount || own[c + 1] >= m->vertexCount ||
                own[c + 2] >= m->vertexCount)
                continue;
            for (int k = 0; k < 3; ++k) corners.push_back(base + own[c + size_t(k)]);
        }
    }
    // Both counts must fit 16-bit indices; otherwise each corner gets its own vertex, e.g. 70,000
    // corners give 70,000 vertices and no indices.
    const bool indexed = vertices.size() <= 65535 && corners.size() <= 65535;
    uint32_t count = indexed ? uint32_t(vertices.size()) : uint32_t(corners.size());
    if (!CreateMesh(out, first->format, count, indexed ? uint32_t(corners.size()) : 0))
        return false;
    // SetVertex writes only what the first mesh's format has, so elements only other meshes carry
    // are lost.
    for (uint32_t i = 0; i < count; ++i) SetVertex(out, i, vertices[indexed ? i : corners[i]]);
    if (indexed)
        for (size_t c = 0; c < corners.size(); ++c) out.indices[c] = uint16_t(corners[c]);
    out.primitiveType = render::kTriangleList;
    out.drawVertexCount = count;
    out.drawPrimitiveCount = uint32_t(corners.size() / 3);
    ComputeMeshBounds(out);
    return true;
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

void MakeMeshFromObject(int mesh, int object) {
    if (!S().meshes.InRange(mesh)) return;
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    ObjectRecord* owner = OwnerOf(*o);
    auto m = std::make_unique<MeshRecord>();
    // On a null owner or a failed build, kObjectNotBuilt is reported and any mesh already under
    // the number is kept.
    if (!owner || !MeshFromObject(*m, *owner)) {
        Error(kObjectNotBuilt);
        return;
    }
    // The old mesh is replaced only after the new one is built; ForgetMesh is called on it before
    // it is removed.
    if (const MeshRecord* old = S().meshes.Find(mesh)) {
        ForgetMesh(old);
        S().meshes.Remove(mesh);
    }
    S().meshes.Add(mesh, std::move(m));
}

}  // namespace nk
