// One static collision box and the rules both box queries apply to it. Corners are kept as
// given: a box made maximum-first stays so and fails the tests a proper box would pass.
#pragma once
#include <cmath>

#include "engine/platform/math/types.h"

namespace nk::csg {

struct Box {
    math::Vec3 min, max;
};

// Component 0, 1 or 2 of v.
inline float Axis(math::Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// A new box n touches a stored box s when they overlap on every axis; meeting at a face counts.
inline bool Touches(const Box& s, const Box& n) {
    return s.max.x >= n.min.x && s.max.z >= n.min.z && s.min.x <= n.max.x && s.min.z <= n.max.z &&
           s.max.y >= n.min.y && s.min.y <= n.max.y;
}

// The face of s the old box came through: 0 its -x face, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z. The
// nearest pair of facing sides wins; on a tie the earlier face does.
inline int EntryFace(const Box& s, const Box& old) {
    const float d[6] = {std::fabs(old.max.x - s.min.x), std::fabs(s.max.x - old.min.x),
                        std::fabs(old.max.y - s.min.y), std::fabs(s.max.y - old.min.y),
                        std::fabs(old.max.z - s.min.z), std::fabs(s.max.z - old.min.z)};
    int face = d[0] > d[1] ? 1 : 0;
    for (int i = 2; i < 6; ++i)
        if (d[i] < d[face]) face = i;
    return face;
}

// Writes the one component of hit that moves the new box back out through face of s; the
// others keep what earlier boxes wrote.
inline void WriteHit(int face, const Box& s, const Box& n, math::Vec3& hit) {
    switch (face) {
        case 0: hit.x = n.max.x - s.min.x; break;
        case 1: hit.x = n.min.x - s.max.x; break;
        case 2: hit.y = n.max.y - s.min.y; break;
        case 3: hit.y = n.min.y - s.max.y; break;
        case 4: hit.z = n.max.z - s.min.z; break;
        default: hit.z = n.min.z - s.max.z; break;
    }
}

// s grown by r on every side (shrunk when r < 0), in single precision like the stored box.
inline Box Grown(const Box& s, float r) {
    return {{s.min.x - r, s.min.y - r, s.min.z - r}, {s.max.x + r, s.max.y + r, s.max.z + r}};
}

// min <= p <= max on every axis: a point on a face is inside.
inline bool Contains(const Box& b, math::Vec3 p) {
    return b.min.x <= p.x && p.x <= b.max.x && b.min.y <= p.y && p.y <= b.max.y && b.min.z <= p.z &&
           p.z <= b.max.z;
}

}  // namespace nk::csg
