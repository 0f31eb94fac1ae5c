// How far apart two triangle surfaces are: points sampled evenly by area on one, each one's
// distance to the nearest triangle of the other (found through a grid of cells), averaged.
// For tests and benches that judge a reduced mesh against its original.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nk::testing {

// Triangle t uses the vertex numbers triangles[3t] to triangles[3t+2], and vertex v sits at
// positions[3v] to positions[3v+2].
struct Surface {
    std::vector<float> positions;     // x, y, z a vertex
    std::vector<uint32_t> triangles;  // three vertex numbers each
};

namespace surface {

using P = std::array<double, 3>;

inline P Sub(P a, P b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline P Add(P a, P b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline P Mul(P a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(P a, P b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline P Cross(P a, P b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The point of triangle abc nearest p (by the regions of the triangle's plane).
inline P Nearest(P p, P a, P b, P c) {
    // d1 and d2 project p - a onto both edges from a; when both are at most zero, p lies behind a
    // along both edges, so a itself is nearest.
    const P ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const P bp = Sub(p, b);
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are area-scaled barycentric weights; a non-positive weight together with the
    // matching edge projections puts p beside that edge, and the foot of p on that edge is
    // returned.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return Add(a, Mul(ab, d1 / (d1 - d3)));
    const P cp = Sub(p, c);
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return Add(a, Mul(ac, d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return Add(b, Mul(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // Inside the face, the weights vb and vc over their sum give the point: a=(0,0,0), b=(1,0,0),
    // c=(0,1,0) and p=(0.25,0.25,5) give va=0.5 and vb=vc=0.25, which yields (0.25,0.25,0).
    const double sum = va + vb + vc;
    if (sum <= 0) return a;  // no area
    return Add(a, Add(Mul(ab, vb / sum), Mul(ac, vc / sum)));
}

// The triangles of a surface bucketed by the cells their boxes touch.
class Grid {
  public:
    explicit Grid(const Surface& s) : s_(s) {
        const size_t n = s.positions.size() / 3;
        lo_ = {1e30, 1e30, 1e30};
        P hi{-1e30, -1e30, -1e30};
        for (size_t v = 0; v < n; ++v)
            for (int a = 0; a < 3; ++a) {
                lo_[a] = std::min(lo_[a], double(s.positions[3 * v + a]));
                hi[a] = std::max(hi[a], double(s.positions[3 * v + a]));
            }
        // The largest side of the box, at least 1e-9, sets the cell size, so a flat or one-point
        // surface still gets a non-zero cell.
        const double extent = std::max({hi[0] - lo_[0], hi[1] - lo_[1], hi[2] - lo_[2], 1e-9});
        // triangles.size() counts indices, so 2000 triangles give cbrt(3000), about 14.4, and
        // therefore 14 cells per axis; an empty surface keeps one cell.
        cells_ = std::max(1, int(std::cbrt(double(s.triangles.size()) / 2)));
        // Widening by 1.0001 keeps the box's far corner inside the last cell rather than on its
        // outer edge.
        cell_ = extent / cells_ * 1.0001;
        buckets_.resize(size_t(cells_) * cells_ * cells_);
        // Each triangle goes into every cell of its vertices' box, so a large triangle sits in
        // many buckets and may be tested more than once in Distance, which keeps only the minimum.
        for (uint32_t t = 0; t < s.triangles.size() / 3; ++t) {
            int a[3] = {cells_, cells_, cells_}, b[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const P v = Vertex(s.triangles[3 * t + k]);
                for (int d = 0; d < 3; ++d) {
                    a[d] = std::min(a[d], Cell(v[d], d));
                    b[d] = std::max(b[d], Cell(v[d], d));
                }
            }
            for (int x = a[0]; x <= b[0]; ++x)
                for (int y = a[1]; y <= b[1]; ++y)
                    for (int z = a[2]; z <= b[2]; ++z) buckets_[Index(x, y, z)].push_back(t);
        }
    }

    P Vertex(uint32_t v) const {
        return {s_.positions[3 * v], s_.positions[3 * v + 1], s_.positions[3 * v + 2]};
    }

    // Rings of cells round p until the nearest found is nearer than any unsearched cell.
    double Distance(P p) const {
        // Cell clamps, so a point outside the box starts from the nearest border cell.
        const int c[3] = {Cell(p[0], 0), Cell(p[1], 1), Cell(p[2], 2)};
        double best = 1e300;
        for (int r = 0; r <= cells_; ++r) {
            for (int x = c[0] - r; x <= c[0] + r; ++x)
                for (int y = c[1] - r; y <= c[1] + r; ++y)
                    for (int z = c[2] - r; z <= c[2] + r; ++z) {
                        // Ring r searches only the shell of cells whose largest axis difference is
                        // exactly r and that lie inside the grid; the inner rings were searched on
                        // earlier passes.
                        if (std::max({std::abs(x - c[0]), std::abs(y - c[1]),
                                      std::abs(z - c[2])}) != r ||
                            x < 0 || y < 0 || z < 0 || x >= cells_ || y >= cells_ || z >= cells_)
                            continue;
                        for (uint32_t t : buckets_[Index(x, y, z)]) {
                            const P q = Nearest(p, Vertex(s_.triangles[3 * t]),
                                                Vertex(s_.triangles[3 * t + 1]),
                                                Vertex(s_.triangles[3 * t + 2]));
                            best = std::min(best, Dot(Sub(p, q), Sub(p, q)));
                        }
                    }
            // The search stops once the nearest triangle found lies within r cell widths of p, and
            // r reaching cells_ covers the whole grid. With no triangles, best stays 1e300 and the
            // result is 1e150.
            if (best < 1e300 && std::sqrt(best) <= double(r) * cell_) break;
        }
        return std::sqrt(best);
    }

  private:
    int Cell(double f, int axis) const {
        return std::clamp(int((f - lo_[axis]) / cell_), 0, cells_ - 1);
    }
    size_t Index(int x, int y, int z) const { return (size_t(x) * cells_ + y) * cells_ + z; }

    // The grid holds the Surface by reference, so the Surface must outlive the Grid.
    const Surface& s_;
    P lo_;
    double cell_ = 1;
    int cells_ = 1;
    std::vector<std::vector<uint32_t>> buckets_;
};

// About `count` points on s, by area, from a fixed sequence.
inline std::vector<P> Samples(const Surface& s, size_t count) {
    const Grid g(s);
    double total = 0;
    const size_t n = s.triangles.size() / 3;
    std::vector<double> area(n);
    for (size_t t = 0; t < n; ++t) {
        const P a = g.Vertex(s.triangles[3 * t]), b = g.Vertex(s.triangles[3 * t + 1]),
                c = g.Vertex(s.triangles[3 * t + 2]);
        const P x = Cross(Sub(b, a), Sub(c, a));
        total += area[t] = std::sqrt(Dot(x, x)) / 2;
    }
    std::vector<P> out;
    // The seed is fixed, so the same surface always yields the same points and the measurements
    // repeat exactly.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the 32-bit state divided by 2^24 give a value in [0, 1).
        return double(seed >> 8) / double(1 << 24);
    };
    double carry = 0;
    // The total > 0 test skips surfaces with no area, which then give no points.
    for (size_t t = 0; t < n && total > 0; ++t) {
        // carry accumulates each triangle's share of count and emits whole points, so shares below
        // one carry over to the next triangle: count 10 over areas 0.25, 0.5 and 0.25 gives 2, 5
        // and 3 points.
        carry += area[t] / total * double(count);
        for (; carry >= 1; carry -= 1) {
            double u = next(), v = next();
            // Reflecting (u, v) when it lies past the diagonal folds the unit square onto the
            // triangle's half, so the points stay even over the area.
            if (u + v > 1) u = 1 - u, v = 1 - v;
            const P a = g.Vertex(s.triangles[3 * t]), b = g.Vertex(s.triangles[3 * t + 1]),
                    c = g.Vertex(s.triangles[3 * t + 2]);
            out.push_back(Add(a, Add(Mul(Sub(b, a), u), Mul(Sub(c, a), v))));
        }
    }
    return out;
}

}  // namespace surface

struct SurfaceDistance {
    double mean = 0;  // both ways, averaged
    double largest = 0;
};

// `samples` points each way.
inline SurfaceDistance MeasureSurfaceDistance(const Surface& a, const Surface& b,
                                              size_t samples = 20000) {
    SurfaceDistance d;
    double sums[2] = {0, 0};
    const Surface* from[2] = {&a, &b};
    for (int way = 0; way < 2; ++way) {
        // Each way samples one surface and searches a grid built on the other.
        const surface::Grid to(*from[1 - way]);
        const std::vector<surface::P> points = surface::Samples(*from[way], samples);
        for (const surface::P& p : points) {
            const double e = to.Distance(p);
            sums[way] += e;
            d.largest = std::max(d.largest, e);
        }
        // With no points, that way's sum stays zero, and nothing is divided by zero.
        if (!points.empty()) sums[way] /= double(points.size());
    }
    // Each way's mean counts equally, however many points each way drew.
    d.mean = (sums[0] + sums[1]) / 2;
    return d;
}

}  // namespace nk::testing
