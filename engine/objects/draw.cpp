// How much of a mesh can be drawn.
#include <algorithm>

#include "engine/objects/draw.h"
#include "engine/objects/state.h"

namespace nk::objects {

// Without indices each vertex counts as one element; with indices the index count is used and
// vertexCount is ignored.
uint32_t DrawablePrimitives(const MeshRecord& m) {
    uint32_t elements = m.indices.empty() ? m.vertexCount : uint32_t(m.indices.size());
    uint32_t most = 0;
    switch (m.primitiveType) {
        case render::kPointList: most = elements; break;
        case render::kLineList: most = elements / 2; break;
        case render::kLineStrip: most = elements > 1 ? elements - 1 : 0; break;
        case render::kTriangleList: most = elements / 3; break;
        case render::kTriangleStrip:
        // Strips and fans need two elements to start, so 5 elements give 3 triangles and 2 or
        // fewer give none.
        case render::kTriangleFan: most = elements > 2 ? elements - 2 : 0; break;
        // An unknown primitive type draws nothing.
        default: return 0;
    }
    return std::min(m.drawPrimitiveCount, most);
}

}  // namespace nk::objects
