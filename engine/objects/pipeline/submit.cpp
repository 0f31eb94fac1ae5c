// The draw calls of a placed mesh: indexed meshes with the slot's first vertex as the base
// vertex, the others from it, in batches when the device refuses one large draw.
#include <algorithm>

#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

using namespace render;

void Count(uint32_t primitives) {
    if (CoreData* core = S().link.core) {
        core->polygonCounter += int(primitives);
        core->secondCounter += 1;
    }
}

// Batches of at most 65,535 vertices of a list; strips keep an even count so that every
// batch starts on a front-facing triangle.
uint32_t BatchPrimitives(uint32_t type) {
    return type == kTriangleStrip || type == kLineStrip ? 21844 : 21845;
}

uint64_t IndicesOf(uint32_t type, uint64_t primitives) {
    switch (type) {
        case kLineList: return primitives * 2;
        case kTriangleList: return primitives * 3;
        case kLineStrip: return primitives + 1;
        case kTriangleStrip:
        case kTriangleFan: return primitives + 2;
        default: return primitives;
    }
}

uint32_t FirstVertexOf(uint32_t type, uint32_t primitive) {
    switch (type) {
        case kLineList: return primitive * 2;
        case kTriangleList: return primitive * 3;
        default: return primitive;  // points and strips
    }
}

// A fan's batches share its hub: each goes as a list of indices into the mesh's vertices.
bool DrawFanBatches(ObjectManager& m, const MeshRecord& mesh, uint32_t count, uint32_t per) {
    Device* d = m.cache.Device();
    for (uint32_t k = 0; k < count; k += per) {
        uint32_t n = std::min(per, count - k);
        m.fanIndices.clear();
        for (uint32_t t = k; t < k + n; ++t)
            m.fanIndices.insert(m.fanIndices.end(), {0, t + 1, t + 2});
        Result r =
            d->DrawIndexedPrimitiveUP(kTriangleList, 0, mesh.vertexCount, n, m.fanIndices.data(),
                                      kFormatIndex32, mesh.vertices.data(), mesh.vertexSize);
        m.cache.ForgetStreams();
        if (Failed(r)) return false;
        Count(n);
    }
    return true;
}

// Each range of a loaded model with its own texture and material, from its first index.
void DrawRanges(ObjectManager& m, const MeshRecord& mesh) {
    StateCache& c = m.cache;
    const BufferSlot& s = mesh.slot;
    auto type = PrimitiveType(mesh.primitiveType);
    for (const MaterialRange& r : mesh.ranges) {
        if (!r.primitiveCount || r.start > mesh.indexCount ||
            mesh.indexCount - r.start < IndicesOf(mesh.primitiveType, r.primitiveCount))
            continue;
        c.Texture(0, r.texture);
        // Without its own material the mesh keeps the vertex colours (set with its flags).
        if (mesh.ownMaterial) c.Material(r.material);
        if (Failed(c.Device()->DrawIndexedPrimitive(type, int32_t(s.firstVertex), 0, s.vertexCount,
                                                    s.firstIndex + r.start, r.primitiveCount)))
            return;
        Count(r.primitiveCount);
    }
}

}  // namespace

void SubmitMesh(ObjectManager& m, const MeshRecord& mesh, uint32_t count) {
    const BufferSlot& s = mesh.slot;
    auto v = s.vertices.lock();
    if (!v) return;
    StateCache& c = m.cache;
    Device* d = c.Device();
    auto type = PrimitiveType(mesh.primitiveType);
    c.Stream(v->buffer, v->vertexSize);
    if (auto i = s.indices.lock()) {
        c.Indices(i->buffer);
        if (mesh.drawnByRanges && !mesh.ranges.empty()) {
            DrawRanges(m, mesh);
            return;
        }
        if (Succeeded(d->DrawIndexedPrimitive(type, int32_t(s.firstVertex), 0, s.vertexCount,
                                              s.firstIndex, count)))
            Count(count);
        return;
    }
    if (Succeeded(d->DrawPrimitive(type, s.firstVertex, count))) {
        Count(count);
        return;
    }
    uint32_t per = BatchPrimitives(type);
    if (type == kTriangleFan) {
        DrawFanBatches(m, mesh, count, per);
        return;
    }
    for (uint32_t k = 0; k < count; k += per) {
        uint32_t n = std::min(per, count - k);
        if (Failed(d->DrawPrimitive(type, s.firstVertex + FirstVertexOf(type, k), n))) return;
        Count(n);
    }
}

}  // namespace nk::objects
