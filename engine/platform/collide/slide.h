// The sliding sweep of an ellipsoid through a world of triangles and spheres: one routine for
// every mover (objects, cameras, the level's collision slots).
#pragma once
#include "engine/platform/collide/primitives.h"
#include "engine/platform/collide/tree.h"

namespace nk::collide {

// One step of a slide, in the space where the ellipsoid is a unit sphere (world divided by
// the radii, component by component).
struct SweepQuery {
    Vec3 from, move;  // unit space
    Vec3 radii;       // the ellipsoid's, to bring world points into unit space
    Aabb box;         // world box around the whole step, for choosing candidates

    Vec3 ToUnit(Vec3 world) const {
        return {world.x / radii.x, world.y / radii.y, world.z / radii.z};
    }
    // A world triangle against the moving sphere; true when it recorded a nearer contact.
    bool Triangle(Vec3 a, Vec3 b, Vec3 c, SweepHit& hit) const {
        return SweepUnitSphere(from, move, ToUnit(a), ToUnit(b), ToUnit(c), hit);
    }
};

// What a slide moves through: every solid it holds near query.box, swept with query.
class SweepWorld {
  public:
    virtual void Sweep(const SweepQuery& query, SweepHit& hit) const = 0;

  protected:
    ~SweepWorld() = default;
};

// A tree placed in the world by `world` (inverse: its inverse), swept as one step asks.
// True when it recorded a nearer contact.
bool SweepTree(const TriangleTree& tree, const math::Matrix& world, const math::Matrix& inverse,
               const SweepQuery& query, SweepHit& hit);

struct SlideResult {
    Vec3 position{0, 0, 0};  // where the centre ends
    bool hit = false;
    int tag = 0;           // the tag of the first contact
    Vec3 normal{0, 0, 0};  // the last contact plane's normal (unit space)
    int steps = 0;
};

// Moves an ellipsoid (radii > 0) from start towards end: each step goes to 0.001 short of
// the nearest contact and carries the rest of the motion along the contact plane; at most
// five steps, ending early when less than 0.003 of the motion is left (unit-space
// distances). Non-finite input or radii stay at start.
SlideResult SlideEllipsoid(Vec3 start, Vec3 end, Vec3 radii, const SweepWorld& world);

}  // namespace nk::collide
