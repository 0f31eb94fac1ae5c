// Primitive assembly: the processed vertices of a draw become points, lines and
// triangles (clipped where they need it) and go to setup as records.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/platform/render/raster/pipeline.h"
#include "engine/platform/render/raster/setup.h"
#include "engine/platform/render/vertex/clip.h"

namespace nk::render::raster {

// The vertex numbers a draw reads, in order: from its indices, or 0, 1, 2 ... without.
class IndexReader {
  public:
    explicit IndexReader(const DrawCall& call) : call_(call) {}
    int64_t operator()(uint32_t i) const {
        if (!call_.indices) return i;
        uint32_t v;
        if (call_.indices32) {
            std::memcpy(&v, static_cast<const uint8_t*>(call_.indices) + 4 * size_t(i), 4);
        } else {
            uint16_t h;
            std::memcpy(&h, static_cast<const uint8_t*>(call_.indices) + 2 * size_t(i), 2);
            v = h;
        }
        return int64_t(v) + call_.baseVertex;
    }

  private:
    const DrawCall& call_;
};

// Vertices lo .. hi of the streams are read; count indices make the primitives.
struct IndexRange {
    int64_t lo, hi;
    uint32_t count;
};
// The range of vertices the call reads; false when one lies outside 0 .. vertexCount - 1.
bool FindIndexRange(const DrawCall& call, uint32_t vertexCount, IndexRange& out);

// The vertices of the draw, vertices[i] being vertex lo + i, as the vertex stage left them.
struct AssemblyInput {
    const DrawCall& call;
    const IndexRange& range;
    const ClipVertex* vertices;
    const ClipPlanes& planes;
    const ScreenMap& screen;
    bool pretransformed;
};

// Makes the records of every primitive of the draw.
void AssemblePrimitives(const DrawState& s, const AssemblyInput& in, RecordBuffer& records);

}  // namespace nk::render::raster
