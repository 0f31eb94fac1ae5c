/*
 * Clips primitives in homogeneous clip space. Setup builds the plane list once per draw state, and
 * Distances stores each vertex's signed distance to every plane. ClipPolygon and ClipSegment then
 * cut against one plane at a time, interpolating new vertices whose distances to the later planes
 * are interpolated too. The plane order and count come from Setup: near, w guard, far, four
 * guard-band sides, then enabled user planes.
 */
#include "engine/platform/render/vertex/clip.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/math/matrix.h"

namespace nk::render::raster {

namespace {

// Keeps w away from 0 so the perspective divide of a cut vertex stays finite.
constexpr float kMinW = 1e-5f;

// Screen slots before kDiffuse are not interpolated; ToScreen recomputes them from the
// interpolated clip position. Only the first `count` distances are carried, since no other plane
// is tested.
ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t, const ScreenMap& screen,
                int count) {
    ClipVertex r;
    for (int i = kDiffuse; i < kSlotCount; ++i) r.v.v[i] = a.v.v[i] + (b.v.v[i] - a.v.v[i]) * t;
    for (int i = 0; i < 4; ++i) r.pos[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * t;
    for (int i = 0; i < count; ++i) r.dist[i] = a.dist[i] + (b.dist[i] - a.dist[i]) * t;
    ToScreen(screen, r.pos, r.v);
    return r;
}

}  // namespace

void ClipPlanes::Setup(const detail::StateSnapshot& s, bool pretransformed) {
    count = 0;
    if (pretransformed || !s.render[kRsClipping]) return;
    auto add = [&](float a, float b, float c, float d, float e) {
        float* p = plane[count++];
        p[0] = a, p[1] = b, p[2] = c, p[3] = d, p[4] = e;
    };
    add(0, 0, 1, 0, 0);       // near: z >= 0
    // This plane's distance is w - kMinW, so a kept vertex has w of at least kMinW.
    add(0, 0, 0, 1, -kMinW);  // w >= kMinW
    add(0, 0, -1, 1, 0);      // far: z <= w
    // Guard band: |x| <= gx w and |y| <= gy w.
    float gx = 1.0f + 2.0f * kGuardBandPixels / std::max(1.0f, float(s.viewport.width));
    // For a viewport 800 wide, gx = 1 + 8192 / 800 = 11.24, so x may reach ±11.24 w before a cut.
    // The max guards against a zero-sized viewport.
    float gy = 1.0f + 2.0f * kGuardBandPixels / std::max(1.0f, float(s.viewport.height));
    add(1, 0, 0, gx, 0);
    add(-1, 0, 0, gx, 0);
    add(0, 1, 0, gy, 0);
    add(0, -1, 0, gy, 0);
    uint32_t enabled = s.render[kRsClipPlaneEnable];
    // With no user plane enabled, the matrix inverse is skipped.
    if (!(enabled & ((1u << detail::kMaxClipPlanes) - 1))) return;
    // dist = world · p = clip · (view × projection)^-1 · p.
    math::Matrix inverse;
    // A singular view × projection drops all user planes, while the seven fixed planes stay.
    if (!math::Inverse(s.view * s.projection, &inverse)) return;
    for (int i = 0; i < detail::kMaxClipPlanes; ++i) {
        if (!(enabled >> i & 1)) continue;
        const float* p = s.clipPlanes[i];
        float q[4];
        // With row vectors, world = clip × inverse, so world · p equals clip · (inverse × p). That
        // makes q = inverse × p the plane's clip-space form.
        for (int j = 0; j < 4; ++j)
            q[j] = inverse.m[j][0] * p[0] + inverse.m[j][1] * p[1] + inverse.m[j][2] * p[2] +
                   inverse.m[j][3] * p[3];
        add(q[0], q[1], q[2], q[3], 0);
    }
}

void ClipPlanes::Distances(ClipVertex& c) const {
    for (int i = 0; i < count; ++i)
        c.dist[i] = plane[i][0] * c.pos[0] + plane[i][1] * c.pos[1] + plane[i][2] * c.pos[2] +
                    plane[i][3] * c.pos[3] + plane[i][4];
}

bool ClipPlanes::Inside(const ClipVertex& c) const {
    for (int i = 0; i < count; ++i)
        if (!(c.dist[i] >= 0.0f)) return false;
    return true;
}

int ClipPolygon(const ClipPlanes& planes, const ScreenMap& screen, ClipVertex* poly, int n) {
    // Each plane adds at most one vertex to a convex polygon, so a triangle never grows past 3
    // plus the plane count.
    ClipVertex in[3 + kMaxClipDistances];
    for (int k = 0; k < planes.count && n >= 3; ++k) {
        // The input is copied because poly is overwritten as the output of this pass.
        std::memcpy(in, poly, sizeof(ClipVertex) * size_t(n));
        int out = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& a = in[i];
            const ClipVertex& b = in[(i + 1) % n];
            bool aIn = a.dist[k] >= 0.0f, bIn = b.dist[k] >= 0.0f;
            if (aIn) poly[out++] = a;
            // Always cut from the inside vertex so a shared edge is cut at the same point
            // by both its triangles.
            if (aIn && !bIn)
                poly[out++] = Lerp(a, b, a.dist[k] / (a.dist[k] - b.dist[k]), screen, planes.count);
            else if (!aIn && bIn)
                poly[out++] = Lerp(b, a, b.dist[k] / (b.dist[k] - a.dist[k]), screen, planes.count);
        }
        // Once fewer than 3 vertices are left, the loop stops and the caller draws nothing.
        n = out;
    }
    return n;
}

bool ClipSegment(const ClipPlanes& planes, const ScreenMap& screen, ClipVertex& a, ClipVertex& b) {
    for (int k = 0; k < planes.count; ++k) {
        bool aIn = a.dist[k] >= 0.0f, bIn = b.dist[k] >= 0.0f;
        // Both ends outside one plane: the whole segment is gone.
        if (!aIn && !bIn) return false;
        // The cut end is replaced in place, and its interpolated distances are what later planes
        // test.
        if (!aIn)
            a = Lerp(b, a, b.dist[k] / (b.dist[k] - a.dist[k]), screen, planes.count);
        else if (!bIn)
            b = Lerp(a, b, a.dist[k] / (a.dist[k] - b.dist[k]), screen, planes.count);
    }
    return true;
}

}  // namespace nk::render::raster
