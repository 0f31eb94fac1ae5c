// Pairs of solid shapes: spheres, turned boxes and triangles. Touching counts as meeting.
#pragma once
#include "engine/platform/collide/primitives.h"

namespace nk::collide {

struct Sphere {
    Vec3 centre{0, 0, 0};
    float radius = 0;
};

// A box turned into place: centre, three unit axes and the half size along each.
struct Box {
    Vec3 centre{0, 0, 0};
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half{0, 0, 0};
};

// The box min..max of an object's space carried into place by its world matrix (which may
// scale and turn it, though not shear it).
Box BoxFromBounds(Vec3 min, Vec3 max, const math::Matrix& world);
Aabb BoundsOf(const Sphere& sphere);
Aabb BoundsOf(const Box& box);
Vec3 ClosestOnBox(Vec3 p, const Box& box);

bool SpheresTouch(const Sphere& a, const Sphere& b);
bool SphereBoxTouch(const Sphere& s, const Box& b);
bool BoxesTouch(const Box& a, const Box& b);  // the fifteen separating axes
bool TriangleSphereTouch(Vec3 a, Vec3 b, Vec3 c, const Sphere& s);
bool TriangleBoxTouch(Vec3 a, Vec3 b, Vec3 c, const Box& box);
bool TrianglesTouch(const Vec3 first[3], const Vec3 second[3]);

// The twelve triangles of a box's faces, for sweeps against it.
void BoxTriangles(const Box& box, Vec3 out[12][3]);

}  // namespace nk::collide
