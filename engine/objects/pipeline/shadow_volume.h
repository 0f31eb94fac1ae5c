// Shadow volumes built on the processor: a mesh's triangles over its positions welded
// within 1e-5, their shared edges, and each frame the quads that the silhouette seen from
// the light sweeps away from it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/math/math.h"

namespace nk::objects {

struct MeshRecord;

struct ShadowVolume {
    int limb = 0;
    float range = 0;  // how far the silhouette is swept
    std::vector<math::Vec3> points;
    std::vector<uint32_t> corners;  // three points a triangle
    struct Edge {
        uint32_t a, b;     // as the first face winds it
        int32_t faces[2];  // the second -1 on an open edge
    };
    std::vector<Edge> edges;
    std::vector<uint8_t> lit;       // per face, this frame
    std::vector<math::Vec3> quads;  // this frame's triangles, three points each
};

// False when the mesh has no triangles to cast with.
bool BuildShadowVolume(const MeshRecord& mesh, ShadowVolume& volume);
// The light as a point (directional false) or a direction it shines along, in the
// volume's own space.
void SweepShadowVolume(ShadowVolume& volume, math::Vec3 light, bool directional);

}  // namespace nk::objects
