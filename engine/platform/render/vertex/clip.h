// Clipping of untransformed primitives in homogeneous clip space, against the near plane
// (z >= 0), a w > 0 guard, the far plane (z <= w), a guard band around the viewport and
// the enabled user clip planes (given in world space), so a primitive reaching behind the
// camera or far off screen is drawn cut instead of dropped.
#pragma once
#include "engine/platform/render/vertex/vertex.h"

namespace nk::render::raster {

constexpr int kMaxClipDistances = 7 + detail::kMaxClipPlanes;
// Pixels beyond each side of the viewport a primitive may reach before it is cut: setup
// takes such coordinates exactly, and most primitives crossing the screen edge need no cut.
constexpr float kGuardBandPixels = 4096.0f;

// A vertex with its clip-space position and its signed distance to each clip plane
// (inside where >= 0).
struct ClipVertex {
    Vertex v;
    float pos[4];
    float dist[kMaxClipDistances];
};

// The planes a draw clips against, in clip space.
struct ClipPlanes {
    int count = 0;
    // dist = x a + y b + z c + w d + e.
    float plane[kMaxClipDistances][5];

    // Off (count 0) for pre-transformed vertices or with the clipping state off; user
    // planes whose world-space form cannot be carried over (singular view × projection)
    // are left out.
    void Setup(const detail::StateSnapshot& s, bool pretransformed);
    void Distances(ClipVertex& c) const;
    bool Inside(const ClipVertex& c) const;
};

// Cuts the convex polygon `poly` (n vertices, room for n + count) by every plane;
// returns the vertex count left (below 3: nothing to draw). Screen-space slots of new
// vertices are recomputed through `screen`.
int ClipPolygon(const ClipPlanes& planes, const ScreenMap& screen, ClipVertex* poly, int n);
// Cuts the segment a-b; false when nothing of it is left.
bool ClipSegment(const ClipPlanes& planes, const ScreenMap& screen, ClipVertex& a, ClipVertex& b);

}  // namespace nk::render::raster
