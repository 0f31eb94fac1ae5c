/*
 * Builds turned boxes and tests pairs of spheres, boxes and triangles for contact, with touching
 * counted as meeting. Sphere tests compare the squared distance from the centre to the other
 * shape's closest point against the squared radius. Box and triangle tests use separating axes:
 * both shapes are projected onto each candidate axis by the Project helpers, and the first axis
 * showing a gap reports no contact. Cross-product axes that come out nearly zero are skipped by
 * Usable, whose threshold is scaled by the squared lengths crossed so it does not depend on shape
 * size. BoxTriangles turns a box into triangles for the sweep tests.
 */
#include "engine/platform/collide/shapes.h"

#include <algorithm>

namespace nk::collide {

using math::Cross;
using math::Dot;
using math::LengthSquared;

namespace {

// BoxFromBounds takes row r as the direction, and its length as the scale, of local axis r.
Vec3 Row(const math::Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// 0 gives x, 1 gives y, and any other value gives z.
float Component(Vec3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// A box's projection onto an axis: its centre's and its radius.
void Project(const Box& box, Vec3 axis, float* centre, float* radius) {
    *centre = Dot(box.centre, axis);
    *radius = box.half.x * std::fabs(Dot(box.axis[0], axis)) +
              box.half.y * std::fabs(Dot(box.axis[1], axis)) +
              box.half.z * std::fabs(Dot(box.axis[2], axis));
}

// count must be at least 1, because points[0] seeds both ends.
void Project(const Vec3* points, int count, Vec3 axis, float* low, float* high) {
    *low = *high = Dot(points[0], axis);
    for (int i = 1; i < count; ++i) {
        const float d = Dot(points[i], axis);
        *low = std::min(*low, d);
        *high = std::max(*high, d);
    }
}

// An axis too short to trust (edges nearly parallel) separates nothing.
bool Usable(Vec3 axis, float scale) { return LengthSquared(axis) > 1e-12f * scale; }

// A gap exists only when the centres lie further apart than the two radii summed, so equality is
// touching. The axis need not be unit length, since both sides scale alike.
bool SeparatesBoxes(const Box& a, const Box& b, Vec3 axis) {
    float ca, ra, cb, rb;
    Project(a, axis, &ca, &ra);
    Project(b, axis, &cb, &rb);
    return std::fabs(ca - cb) > ra + rb;
}

// The triangle's interval [low, high] is compared against the box's [c - r, c + r].
bool SeparatesTriangleBox(const Vec3 t[3], const Box& box, Vec3 axis) {
    float low, high, c, r;
    Project(t, 3, axis, &low, &high);
    Project(box, axis, &c, &r);
    return low > c + r || high < c - r;
}

// Strict comparisons mean intervals sharing an end still touch.
bool SeparatesTriangles(const Vec3 a[3], const Vec3 b[3], Vec3 axis) {
    float al, ah, bl, bh;
    Project(a, 3, axis, &al, &ah);
    Project(b, 3, axis, &bl, &bh);
    return al > bh || bl > ah;
}

}  // namespace

Box BoxFromBounds(Vec3 min, Vec3 max, const math::Matrix& world) {
    Box box;
    box.centre = math::TransformCoord((min + max) * 0.5f, world);
    const Vec3 half = (max - min) * 0.5f;
    const float h[3] = {half.x, half.y, half.z};
    float scaled[3];
    // Each row's length is the scale along that axis: the row is normalised and the half size
    // multiplied by it. Example: half 2 with row (0, 3, 0) gives axis (0, 1, 0) and half 6. A zero
    // row falls back to the matching world axis with half 0.
    for (int k = 0; k < 3; ++k) {
        const Vec3 row = Row(world, k);
        const float length = math::Length(row);
        box.axis[k] =
            length > 0 ? row * (1 / length) : Vec3{float(k == 0), float(k == 1), float(k == 2)};
        // fabs keeps the half positive even when min exceeds max.
        scaled[k] = std::fabs(h[k]) * length;
    }
    box.half = {scaled[0], scaled[1], scaled[2]};
    return box;
}

Aabb BoundsOf(const Sphere& s) {
    const Vec3 r{s.radius, s.radius, s.radius};
    return {s.centre - r, s.centre + r};
}

// Summing each axis's per-coordinate absolute extent gives the tightest world box. Example: half
// (1, 1, 0) turned 45° about z reaches 0.707 + 0.707 ≈ 1.414 in x.
Aabb BoundsOf(const Box& box) {
    Vec3 reach{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const Vec3 e = box.axis[k] * Component(box.half, k);
        reach = reach + Vec3{std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
    }
    return {box.centre - reach, box.centre + reach};
}

// Clamps p's offset along each axis to [-h, h] and rebuilds the point, so a point inside the box
// returns itself.
Vec3 ClosestOnBox(Vec3 p, const Box& box) {
    const Vec3 d = p - box.centre;
    Vec3 out = box.centre;
    for (int k = 0; k < 3; ++k) {
        const float h = Component(box.half, k);
        out = out + box.axis[k] * std::clamp(Dot(d, box.axis[k]), -h, h);
    }
    return out;
}

bool SpheresTouch(const Sphere& a, const Sphere& b) {
    const float reach = a.radius + b.radius;
    return LengthSquared(a.centre - b.centre) <= reach * reach;
}

bool SphereBoxTouch(const Sphere& s, const Box& b) {
    return LengthSquared(ClosestOnBox(s.centre, b) - s.centre) <= s.radius * s.radius;
}

// Checks each box's own three axes, then the nine crosses of one axis from each. Unit axes make a
// scale of 1 enough for Usable, and near-parallel pairs are skipped.
bool BoxesTouch(const Box& a, const Box& b) {
    for (int i = 0; i < 3; ++i) {
        if (SeparatesBoxes(a, b, a.axis[i]) || SeparatesBoxes(a, b, b.axis[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vec3 axis = Cross(a.axis[i], b.axis[j]);
            if (Usable(axis, 1) && SeparatesBoxes(a, b, axis)) return false;
        }
    }
    return true;
}

bool TriangleSphereTouch(Vec3 a, Vec3 b, Vec3 c, const Sphere& s) {
    return LengthSquared(ClosestOnTriangle(s.centre, a, b, c) - s.centre) <= s.radius * s.radius;
}

// Thirteen axes: the box's three, the triangle's normal and nine edge-axis crosses. A degenerate
// triangle has no usable normal and is tested on the rest.
bool TriangleBoxTouch(Vec3 a, Vec3 b, Vec3 c, const Box& box) {
    const Vec3 t[3] = {a, b, c};
    const Vec3 edges[3] = {b - a, c - b, a - c};
    for (int k = 0; k < 3; ++k)
        if (SeparatesTriangleBox(t, box, box.axis[k])) return false;
    const Vec3 normal = Cross(edges[0], edges[1]);
    const float scale = LengthSquared(edges[0]) * LengthSquared(edges[1]);
    if (Usable(normal, scale) && SeparatesTriangleBox(t, box, normal)) return false;
    for (const Vec3& e : edges) {
        for (int k = 0; k < 3; ++k) {
            const Vec3 axis = Cross(e, box.axis[k]);
            if (Usable(axis, LengthSquared(e)) && SeparatesTriangleBox(t, box, axis)) return false;
        }
    }
    return true;
}

// Uses both normals and the nine edge crosses. For coplanar triangles the crosses all lie along
// the shared normal, hence the in-plane axes below.
bool TrianglesTouch(const Vec3 first[3], const Vec3 second[3]) {
    const Vec3 ea[3] = {first[1] - first[0], first[2] - first[1], first[0] - first[2]};
    const Vec3 eb[3] = {second[1] - second[0], second[2] - second[1], second[0] - second[2]};
    const Vec3 na = Cross(ea[0], ea[1]), nb = Cross(eb[0], eb[1]);
    const float sa = LengthSquared(ea[0]) * LengthSquared(ea[1]);
    const float sb = LengthSquared(eb[0]) * LengthSquared(eb[1]);
    if (Usable(na, sa) && SeparatesTriangles(first, second, na)) return false;
    if (Usable(nb, sb) && SeparatesTriangles(first, second, nb)) return false;
    for (const Vec3& a : ea) {
        for (const Vec3& b : eb) {
            const Vec3 axis = Cross(a, b);
            if (Usable(axis, LengthSquared(a) * LengthSquared(b)) &&
                SeparatesTriangles(first, second, axis))
                return false;
        }
    }
    // Coplanar triangles are parted, if at all, by an edge's normal within the plane.
    for (const Vec3& e : ea) {
        // na × e lies in the first plane and is perpendicular to edge e; its squared length scales
        // with sa times |e|².
        const Vec3 axis = Cross(na, e);
        if (Usable(axis, sa * LengthSquared(e)) && SeparatesTriangles(first, second, axis))
            return false;
    }
    for (const Vec3& e : eb) {
        const Vec3 axis = Cross(nb, e);
        if (Usable(axis, sb * LengthSquared(e)) && SeparatesTriangles(first, second, axis))
            return false;
    }
    return true;
}

// Bit 0 of i picks +half on axis 0, bit 1 on axis 1 and bit 2 on axis 2, so corner 0 is (-, -, -)
// and corner 7 is (+, +, +).
void BoxTriangles(const Box& box, Vec3 out[12][3]) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        corner[i] = box.centre + box.axis[0] * (i & 1 ? box.half.x : -box.half.x) +
                    box.axis[1] * (i & 2 ? box.half.y : -box.half.y) +
                    box.axis[2] * (i & 4 ? box.half.z : -box.half.z);
    }
    // Each face as two triangles over its four corners.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // Quad q0 q1 q2 q3 splits along q0-q2 into (q0, q1, q2) and (q0, q2, q3).
    for (int f = 0; f < 6; ++f) {
        const int* q = kFaces[f];
        out[2 * f][0] = corner[q[0]];
        out[2 * f][1] = corner[q[1]];
        out[2 * f][2] = corner[q[2]];
        out[2 * f + 1][0] = corner[q[0]];
        out[2 * f + 1][1] = corner[q[2]];
        out[2 * f + 1][2] = corner[q[3]];
    }
}

}  // namespace nk::collide
