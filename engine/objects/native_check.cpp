// Checks of a read mesh and track. The file takes counts as stored; these make sure that
// what the counts promise is there before anything draws, skins or morphs by them.
#include "engine/objects/native_check.h"

#include <algorithm>

#include "engine/objects/native_codes.h"
#include "engine/platform/mesh/mesh.h"

namespace nk::objects {

namespace {

uint32_t DeclTypeSize(uint8_t type) {
    static constexpr uint8_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
    return type < sizeof(kSizes) ? kSizes[type] : 0;
}

bool IsEnd(const render::VertexElement& e) {
    return e.stream == 0xFF && e.type == render::kDeclUnused;
}

// The declaration ends within its 65 elements, and every element before the end lies
// inside a vertex of the mesh's one stream.
bool DeclarationFits(const MeshRecord& m) {
    if (m.declaration.size() != nko::kDeclarationElements) return false;
    for (const render::VertexElement& e : m.declaration) {
        if (IsEnd(e)) return true;
        const uint32_t bytes = DeclTypeSize(e.type);
        if (e.stream != 0 || bytes == 0 || e.offset + bytes > m.vertexSize) return false;
    }
    return false;
}

// Indices (or vertices) a draw of `primitives` primitives reads.
uint64_t CornersOf(uint32_t type, uint64_t primitives, bool& known) {
    known = true;
    if (primitives == 0) return 0;
    switch (type) {
        case render::kPointList: return primitives;
        case render::kLineList: return primitives * 2;
        case render::kLineStrip: return primitives + 1;
        case render::kTriangleList: return primitives * 3;
        case render::kTriangleStrip:
        case render::kTriangleFan: return primitives + 2;
        default: known = false; return 0;
    }
}

bool DrawCountsFit(const MeshRecord& m) {
    bool known;
    const uint64_t corners = CornersOf(m.primitiveType, m.drawPrimitiveCount, known);
    if (!known || m.drawVertexCount > m.vertexCount) return false;
    return corners <= (m.indexCount ? m.indexCount : m.vertexCount);
}

bool RangesFit(const MeshRecord& m) {
    for (const MaterialRange& g : m.ranges) {
        bool known;
        const uint64_t corners = CornersOf(m.primitiveType, g.primitiveCount, known);
        if (uint64_t(g.start) + g.indexCount > m.indexCount || !known || corners > g.indexCount)
            return false;
    }
    return true;
}

}  // namespace

bool MeshIsSound(const MeshRecord& m) {
    if (m.format ? mesh::FvfVertexSize(m.format) != m.vertexSize : !DeclarationFits(m))
        return false;
    if (m.vertices.size() != uint64_t(m.vertexCount) * m.vertexSize) return false;
    if (m.indices.size() != m.indexCount) return false;
    // The largest of each list against the count: one pass the compiler can widen.
    uint32_t highest = 0;
    for (uint16_t i : m.indices) highest = std::max<uint32_t>(highest, i);
    if (!m.indices.empty() && highest >= m.vertexCount) return false;
    if (!DrawCountsFit(m) || !RangesFit(m)) return false;
    for (const BoneRecord& b : m.bones) {
        highest = 0;
        for (uint32_t v : b.vertices) highest = std::max(highest, v);
        if (!b.vertices.empty() && highest >= m.vertexCount) return false;
    }
    for (const auto& f : m.morphFrames)
        if (!f || !f->mesh || f->mesh->vertexSize != m.vertexSize ||
            f->mesh->vertexCount < m.vertexCount)
            return false;
    return true;
}

bool TrackTablesAreSound(const AnimationTrack& t) {
    for (uint32_t i : t.frameIndex)
        if (i >= t.matricesPerEntry) return false;
    return true;
}

}  // namespace nk::objects
