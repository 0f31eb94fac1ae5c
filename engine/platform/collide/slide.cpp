/*
 * Moves an ellipsoid through the world and slides it along what it meets. Space is scaled so the
 * ellipsoid becomes a unit sphere. SlideEllipsoid runs at most kSteps sweeps; each wraps the
 * remaining motion in a world box, asks the SweepWorld for the earliest contact, stops just short
 * of it and keeps only the motion along the contact plane. SweepTree lets a triangle tree in its
 * own space take part by carrying the query box in through inverse and each triangle out through
 * world.
 */
#include "engine/platform/collide/slide.h"

namespace nk::collide {

using math::Dot;
using math::Length;

// inverse must undo world, or the box would select the wrong triangles. found turns true if
// query.Triangle reports a contact for any triangle visited.
bool SweepTree(const TriangleTree& tree, const math::Matrix& world, const math::Matrix& inverse,
               const SweepQuery& query, SweepHit& hit) {
    bool found = false;
    tree.VisitBox(TransformBox(query.box, inverse), [&](Vec3 a, Vec3 b, Vec3 c, uint32_t) {
        found |= query.Triangle(math::TransformCoord(a, world), math::TransformCoord(b, world),
                                math::TransformCoord(c, world), hit);
    });
    return found;
}

namespace {

// kShort is the gap kept from each contact and kLeast the shortest motion worth sweeping, both in
// unit-sphere space; kSteps limits sweeps per call.
constexpr float kShort = 0.001f, kLeast = 0.003f;
constexpr int kSteps = 5;

}  // namespace

SlideResult SlideEllipsoid(Vec3 start, Vec3 end, Vec3 radii, const SweepWorld& world) {
    SlideResult result;
    result.position = start;
    // Non-finite input or a non-positive radius returns start unmoved with no hit.
    if (!Finite(start) || !Finite(end) || !Finite(radii) || !(radii.x > 0) || !(radii.y > 0) ||
        !(radii.z > 0))
        return result;
    SweepQuery query;
    query.radii = radii;
    query.from = query.ToUnit(start);
    const Vec3 target = query.ToUnit(end);
    query.move = target - query.from;
    if (!Finite(query.from) || !Finite(query.move)) return result;
    // The box around the path is widened by 1% more than the radii on every side.
    const Vec3 reach = radii * 1.01f;
    for (; result.steps < kSteps; ++result.steps) {
        const float length = Length(query.move);
        // Written as a negation so a NaN length also stops.
        if (!(length >= kLeast)) break;
        const Vec3 worldFrom{query.from.x * radii.x, query.from.y * radii.y,
                             query.from.z * radii.z};
        const Vec3 worldTo = worldFrom + Vec3{query.move.x * radii.x, query.move.y * radii.y,
                                              query.move.z * radii.z};
        query.box = {math::Minimize(worldFrom, worldTo) - reach,
                     math::Maximize(worldFrom, worldTo) + reach};
        SweepHit hit;
        world.Sweep(query, hit);
        // With nothing in the way, the whole remaining motion is taken.
        if (!hit.hit) {
            query.from = query.from + query.move;
            query.move = {0, 0, 0};
            break;
        }
        // The tag comes from the first contact; the normal comes from the last.
        if (!result.hit) result.tag = hit.tag;
        result.hit = true;
        // Stop short of the contact, then keep only the motion along its plane.
        const float travel = std::max(0.0f, hit.t * length - kShort);
        const Vec3 base = query.from + query.move * (travel / length);
        const Vec3 destination = query.from + query.move;
        // The plane touches the sphere where it met the contact, before standing off.
        const Vec3 normal = math::Normalize(query.from + query.move * hit.t - hit.point);
        result.normal = normal;
        const Vec3 rest = destination - base;
        query.from = base;
        // Removes the part of the motion along the normal: rest (1, -1, 0) against normal (0, 1,
        // 0) leaves (1, 0, 0).
        query.move = rest - normal * Dot(rest, normal);
    }
    // The motion left over after the last step is given up.
    result.position = {query.from.x * radii.x, query.from.y * radii.y, query.from.z * radii.z};
    // A result that fails to scale back finitely falls back to the start.
    if (!Finite(result.position)) result.position = start;
    return result;
}

}  // namespace nk::collide
