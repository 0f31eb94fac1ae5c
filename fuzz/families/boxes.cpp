// Static collision boxes take no file, but any floats: NaN, infinities, huge and tiny steps and
// radii, boxes made maximum-first. The input is read as a list of boxes and then queries; each
// answer must come at once and equal the plain list walk's wherever that walk is short enough
// to run.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/csg/static_boxes.h"
#include "engine/csg/walk.h"
#include "fuzz/harness/targets.h"
#include "tests/csg/literal_walk.h"

namespace {

using nk::csg::Box;
using nk::math::Vec3;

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
    Box Corners() {
        const Vec3 a = Point();
        return {a, Point()};
    }
};

void Same(const void* a, const void* b, size_t size) {
    if (std::memcmp(a, b, size) != 0) std::abort();
}

// At most this many points tested by the literal walk per query.
constexpr int64_t kLiteralBudget = 100000;

}  // namespace

// Layout: a byte giving the box count (0 to 63), 24 bytes a box (minimum corner, maximum
// corner), then queries: a byte (even: box query of 48 bytes, odd: line of sight of 32 bytes)
// and its floats.
NK_FUZZ_TARGET(static_boxes, "") {
    Reader in{data};
    if (!in.Has(1)) return;
    std::vector<Box> list;
    nk::csg::StaticBoxes boxes;
    for (int n = in.Byte() % 64; n > 0 && in.Has(24); --n) {
        list.push_back(in.Corners());
        boxes.Append(list.back());
    }
    while (in.Has(1)) {
        if (in.Byte() % 2 == 0) {
            if (!in.Has(48)) return;
            const Box old = in.Corners(), moved = in.Corners();
            Vec3 fast, slow;
            const bool a = boxes.CollisionHit(old, moved, &fast);
            const bool b = nk::csg::literal::CollisionHit(list, old, moved, &slow);
            if (a != b) std::abort();
            Same(&fast, &slow, sizeof fast);
        } else {
            if (!in.Has(32)) return;
            const Vec3 start = in.Point(), end = in.Point();
            const float radius = in.Float(), step = in.Float();
            Vec3 fast, slow;
            const bool a = boxes.LineOfSight(start, end, radius, step, &fast);
            const auto walk = nk::csg::Walk::Make(start, end, step);
            if (walk && walk->Steps() > kLiteralBudget / std::max<int64_t>(1, list.size()))
                continue;
            const bool b = nk::csg::literal::LineOfSight(list, start, end, radius, step, &slow);
            if (a != b) std::abort();
            Same(&fast, &slow, sizeof fast);
        }
    }
}
