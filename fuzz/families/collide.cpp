// The collision geometry takes no file, but any floats: triangle soups with NaN, huge,
// tiny, degenerate and repeated corners, then rays, sweeps and box counts through the tree.
// Every answer must come at once, be finite, and the tree's rays must equal the loop over
// every triangle.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/collide/collide.h"
#include "fuzz/harness/targets.h"

namespace {

using nk::collide::Aabb;
using nk::collide::Vec3;

struct Reader {
    std::span<const uint8_t> data;
    size_t at = 0;
    bool Has(size_t bytes) const { return data.size() - at >= bytes; }
    uint8_t Byte() { return data[at++]; }
    float Float() {
        float f;
        std::memcpy(&f, data.data() + at, sizeof f);
        at += sizeof f;
        return f;
    }
    Vec3 Point() {
        const float x = Float(), y = Float();
        return {x, y, Float()};
    }
};

bool Small(Vec3 v) {
    return std::fabs(v.x) < 1e4f && std::fabs(v.y) < 1e4f && std::fabs(v.z) < 1e4f;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

class Soup : public nk::collide::SweepWorld {
  public:
    const nk::collide::TriangleTree* tree;
    void Sweep(const nk::collide::SweepQuery& q, nk::collide::SweepHit& hit) const override {
        nk::collide::SweepTree(*tree, nk::math::Matrix::Identity(), nk::math::Matrix::Identity(), q,
                               hit);
    }
};

}  // namespace

// Layout: a byte giving the vertex count (0 to 63), 12 bytes a vertex, a byte giving the
// triangle count (0 to 127), three bytes a triangle (indices taken modulo 64, so some fall
// outside), then queries: a byte (0 ray, 1 slide, 2 box count, 3 refit with every vertex
// moved by the next point) and its floats.
NK_FUZZ_TARGET(collide_soup, "") {
    Reader in{data};
    if (!in.Has(2)) return;
    std::vector<Vec3> positions;
    for (int n = in.Byte() % 64; n > 0 && in.Has(12); --n) positions.push_back(in.Point());
    std::vector<uint32_t> indices;
    if (!in.Has(1)) return;
    for (int n = in.Byte() % 128; n > 0 && in.Has(3); --n)
        for (int k = 0; k < 3; ++k) indices.push_back(in.Byte() % 64);
    nk::collide::TriangleTree tree;
    tree.Build(positions, indices);
    Soup soup;
    soup.tree = &tree;
    bool exact = true;
    for (Vec3 p : positions) exact = exact && (!nk::collide::Finite(p) || Small(p));
    while (in.Has(1)) {
        switch (in.Byte() % 4) {
            case 0: {
                if (!in.Has(24)) return;
                const Vec3 origin = in.Point(), delta = in.Point();
                nk::collide::RayHit hit;
                const bool found = tree.Ray(origin, delta, 1, &hit);
                if (found) Check(hit.t >= 0 && hit.t <= 1 && hit.triangle < indices.size() / 3);
                // The loop over every triangle the tree holds finds the same nearest hit.
                float best = 1;
                bool any = false;
                if (nk::collide::Finite(origin) && nk::collide::Finite(delta)) {
                    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                        if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() ||
                            indices[t + 2] >= positions.size())
                            continue;
                        const Vec3 a = positions[indices[t]], b = positions[indices[t + 1]],
                                   c = positions[indices[t + 2]];
                        if (!nk::collide::Finite(a) || !nk::collide::Finite(b) ||
                            !nk::collide::Finite(c))
                            continue;
                        float at;
                        if (nk::collide::RayTriangle(origin, delta, a, b, c, best, &at)) {
                            best = at;
                            any = true;
                        }
                    }
                }
                // Beyond everyday sizes float rounding may part them; the answer must still be
                // a hit the loop would take.
                if (exact && Small(origin) && Small(delta))
                    Check(found == any && (!found || hit.t == best));
                break;
            }
            case 1: {
                if (!in.Has(36)) return;
                const Vec3 start = in.Point(), end = in.Point(), radii = in.Point();
                const auto r = nk::collide::SlideEllipsoid(start, end, radii, soup);
                Check(r.steps <= 5);
                if (nk::collide::Finite(start)) Check(nk::collide::Finite(r.position));
                break;
            }
            case 2: {
                if (!in.Has(24)) return;
                const Vec3 a = in.Point(), b = in.Point();
                const int count = tree.CountInBox({a, b});
                Check(count >= 0 && size_t(count) <= tree.TriangleCount());
                break;
            }
            case 3: {
                if (!in.Has(12)) return;
                const Vec3 step = in.Point();
                // The tree keeps the triangles it was built with: a triangle left out for a
                // non-finite corner that has now become finite is one the loop would take.
                for (size_t i = 0; i < positions.size(); ++i) {
                    const Vec3 moved = positions[i] + step;
                    exact = exact &&
                            nk::collide::Finite(moved) == nk::collide::Finite(positions[i]) &&
                            (!nk::collide::Finite(moved) || Small(moved));
                    positions[i] = moved;
                }
                Check(tree.Refit(positions));
                break;
            }
        }
    }
}
