// The static box queries written as plainly as they can be: every box of the list in turn,
// and for the line of sight every step of the walk until the box holds its point. Tests and
// the bench hold the engine's tree-backed queries against these.
#pragma once
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/csg/box.h"
#include "engine/csg/walk.h"

namespace nk::csg::literal {

inline bool CollisionHit(std::span<const Box> boxes, const Box& old, const Box& moved,
                         math::Vec3* hit) {
    *hit = {0, 0, 0};
    bool touched = false;
    for (const Box& s : boxes) {
        if (!Touches(s, moved)) continue;
        WriteHit(EntryFace(s, old), s, moved, *hit);
        touched = true;
    }
    return touched;
}

inline bool LineOfSight(std::span<const Box> boxes, math::Vec3 start, math::Vec3 end, float radius,
                        float step, math::Vec3* point) {
    *point = start;
    const auto walk = Walk::Make(start, end, step);
    if (!walk || !std::isfinite(radius)) return false;
    bool startsInside = false, hit = false;
    int64_t earliest = 0;
    math::Vec3 recorded{};
    for (const Box& s : boxes) {
        const Box grown = Grown(s, radius);
        for (int64_t k = 1; k <= walk->Steps(); ++k) {
            if (!Contains(grown, walk->Point(k))) continue;
            if (k == 1) {
                startsInside = true;
            } else if (!hit || k < earliest) {
                hit = true;
                earliest = k;
                recorded = walk->Point(k - 1);
            }
            break;
        }
    }
    if (hit && !startsInside) *point = recorded;
    return hit;
}

}  // namespace nk::csg::literal
