// Boxes, triangles and the single-triangle tests everything else is built from.
#pragma once
#include <cmath>

#include "engine/platform/math/math.h"

namespace nk::collide {

using math::Vec3;

struct Aabb {
    Vec3 min{INFINITY, INFINITY, INFINITY}, max{-INFINITY, -INFINITY, -INFINITY};  // empty

    void Add(Vec3 p) {
        min = math::Minimize(min, p);
        max = math::Maximize(max, p);
    }
    void Add(const Aabb& b) {
        min = math::Minimize(min, b.min);
        max = math::Maximize(max, b.max);
    }
    bool Overlaps(const Aabb& b) const {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y &&
               min.z <= b.max.z && b.min.z <= max.z;
    }
    Vec3 Centre() const { return (min + max) * 0.5f; }
    float HalfArea() const;  // 0 for an empty box
};

inline bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The box around the eight corners of `box` carried through m.
Aabb TransformBox(const Aabb& box, const math::Matrix& m);

// The segment origin + t delta, 0 <= t <= limit, against triangle a b c from either side.
// True with t when it crosses; a degenerate triangle or a segment in its plane never hits.
bool RayTriangle(Vec3 origin, Vec3 delta, Vec3 a, Vec3 b, Vec3 c, float limit, float* t);

// The point of triangle a b c nearest to p.
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);

// The nearest contact of a moving unit sphere, the earliest one kept.
struct SweepHit {
    bool hit = false;
    float t = 1;          // fraction of the move at the contact
    Vec3 point{0, 0, 0};  // the contact point
    int tag = 0;          // what was hit, set by the caller that recorded it
};

// A unit sphere centred at `from` moving by `move` against triangle a b c (either side).
// True when it touches before hit.t, and hit then holds the contact. A sphere already
// overlapping the triangle touches at t = 0 if it moves towards it and not at all otherwise,
// so it can always slide free.
bool SweepUnitSphere(Vec3 from, Vec3 move, Vec3 a, Vec3 b, Vec3 c, SweepHit& hit);
// The same against a fixed sphere.
bool SweepUnitSphereSphere(Vec3 from, Vec3 move, Vec3 centre, float radius, SweepHit& hit);

}  // namespace nk::collide
