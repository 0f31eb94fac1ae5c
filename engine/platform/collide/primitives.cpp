#include "engine/platform/collide/primitives.h"

#include <algorithm>

namespace nk::collide {

using math::Cross;
using math::Dot;
using math::LengthSquared;

float Aabb::HalfArea() const {
    if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return 0;
    const Vec3 e = max - min;
    return e.x * e.y + e.y * e.z + e.z * e.x;
}

Aabb TransformBox(const Aabb& box, const math::Matrix& m) {
    Aabb out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                          i & 4 ? box.max.z : box.min.z};
        out.Add(math::TransformCoord(corner, m));
    }
    return out;
}

bool RayTriangle(Vec3 origin, Vec3 delta, Vec3 a, Vec3 b, Vec3 c, float limit, float* t) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 n = Cross(e1, e2);
    const float n2 = LengthSquared(n);
    // Degenerate: no area against the product of its sides.
    if (!(n2 > 1e-12f * LengthSquared(e1) * LengthSquared(e2))) return false;
    const Vec3 p = Cross(delta, e2);
    const float det = Dot(e1, p);
    // In the plane (or nearly): the edge-on faces around it answer instead.
    if (!(det * det > 1e-12f * n2 * LengthSquared(delta))) return false;
    const float inv = 1 / det;
    const Vec3 s = origin - a;
    // A little slack on the edges, so that rays through a shared edge or vertex never pass
    // between the two triangles.
    constexpr float kSlack = 1e-6f;
    const float u = Dot(s, p) * inv;
    if (!(u >= -kSlack && u <= 1 + kSlack)) return false;
    const Vec3 q = Cross(s, e1);
    const float v = Dot(delta, q) * inv;
    if (!(v >= -kSlack && u + v <= 1 + kSlack)) return false;
    const float hit = Dot(e2, q) * inv;
    if (!(hit >= 0 && hit <= limit)) return false;
    *t = hit;
    return true;
}

Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Voronoi regions of the vertices, then the edges, then the face.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (!(sum != 0)) return a;  // degenerate: any corner is as near as the face can say
    return a + ab * (vb / sum) + ac * (vc / sum);
}

namespace {

// The smallest root of a t^2 + b t + c = 0 within [0, limit].
bool LowestRoot(float a, float b, float c, float limit, float* root) {
    const float d = b * b - 4 * a * c;
    if (!(d >= 0) || a == 0) return false;
    const float s = std::sqrt(d);
    const float r1 = std::min((-b - s) / (2 * a), (-b + s) / (2 * a));
    // Callers start outside, so the first root is where the contact begins.
    if (!(r1 >= 0 && r1 <= limit)) return false;
    *root = r1;
    return true;
}

bool Record(SweepHit& hit, float t, Vec3 point) {
    hit.hit = true;
    hit.t = t;
    hit.point = point;
    return true;
}

// Starting overlapped: a contact at once when moving towards the nearest point.
bool Embedded(Vec3 from, Vec3 move, Vec3 nearest, SweepHit& hit) {
    if (!(Dot(move, nearest - from) > 0) || (hit.hit && hit.t <= 0)) return false;
    return Record(hit, 0, nearest);
}

}  // namespace

bool SweepUnitSphere(Vec3 from, Vec3 move, Vec3 a, Vec3 b, Vec3 c, SweepHit& hit) {
    const Vec3 nearest = ClosestOnTriangle(from, a, b, c);
    const float gap2 = LengthSquared(from - nearest);
    if (!(gap2 == gap2)) return false;  // NaN somewhere
    if (gap2 < 1) return Embedded(from, move, nearest, hit);

    const float limit = hit.t;
    Vec3 n = Cross(b - a, c - a);
    const float n2 = LengthSquared(n);
    if (n2 > 1e-12f * LengthSquared(b - a) * LengthSquared(c - a)) {
        n = n * (1 / std::sqrt(n2));
        float d = Dot(from - a, n);
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const float nv = Dot(n, move);
        if (!(nv < 0)) return false;  // parallel or leaving: the distance never shrinks
        const float t0 = (d - 1) / -nv;
        if (!(t0 <= limit)) return false;  // the plane itself is reached too late
        // Where the sphere first meets the plane, inside the triangle: nothing comes sooner.
        const Vec3 onPlane = from + move * t0 - n;
        if (LengthSquared(ClosestOnTriangle(onPlane, a, b, c) - onPlane) <= 1e-10f * n2)
            return Record(hit, t0, onPlane);
    }

    // Otherwise the sphere meets an edge or a corner first.
    bool found = false;
    float best = limit;
    Vec3 point{};
    const float vv = LengthSquared(move);
    const Vec3 corners[3] = {a, b, c};
    for (Vec3 p : corners) {
        float t;
        if (LowestRoot(vv, 2 * Dot(move, from - p), LengthSquared(from - p) - 1, best, &t)) {
            best = t;
            point = p;
            found = true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = corners[i], e = corners[(i + 1) % 3] - p;
        const Vec3 toP = p - from;
        const float ee = LengthSquared(e), ev = Dot(e, move), et = Dot(e, toP);
        if (!(ee > 0)) continue;
        float t;
        if (!LowestRoot(ee * -vv + ev * ev, ee * 2 * Dot(move, toP) - 2 * ev * et,
                        ee * (1 - LengthSquared(toP)) + et * et, best, &t))
            continue;
        const float f = (ev * t - et) / ee;
        if (f >= 0 && f <= 1) {
            best = t;
            point = p + e * f;
            found = true;
        }
    }
    return found && Record(hit, best, point);
}

bool SweepUnitSphereSphere(Vec3 from, Vec3 move, Vec3 centre, float radius, SweepHit& hit) {
    const float reach = 1 + radius;
    const Vec3 rel = from - centre;
    const float c = LengthSquared(rel) - reach * reach;
    if (!(c == c) || !(radius >= 0)) return false;
    if (c < 0) {
        const Vec3 toward = math::Normalize(centre - from);
        return Embedded(from, move, from + toward * std::min(1.0f, math::Length(centre - from)),
                        hit);
    }
    float t;
    if (!LowestRoot(LengthSquared(move), 2 * Dot(move, rel), c, hit.t, &t)) return false;
    const Vec3 at = from + move * t;
    return Record(hit, t, at + math::Normalize(centre - at));
}

}  // namespace nk::collide
