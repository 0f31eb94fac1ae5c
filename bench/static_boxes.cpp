// Static collision boxes, 10,000 random boxes: the engine's queries beside Bullet's dynamic
// AABB tree (btDbvt, when "install-deps bench" has installed it) and beside the plain list
// walk, one query per iteration. Runs interleaved and repeated; read the medians.
//
// Box queries: a box of 0.5 to 2 units moved up to 1 unit next to a stored box. Ours gives the
// hit vector in list order; Bullet's collideTV only finds the boxes the new box overlaps.
// Lines of sight: radius 0.5, step 1, paths of 1 to 1,000 units (and of 1,000 units exactly,
// where the list walk tests a thousand points a box). Ours gives the path point; Bullet's
// rayTest only finds the grown boxes the segment crosses.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/repeated_main.h"
#include "engine/csg/static_boxes.h"
#include "tests/csg/literal_walk.h"

#ifdef NERIK_BULLET
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#endif

namespace {

using nk::csg::Box;
using nk::math::Vec3;

// kWorld is the edge of the cube that holds box corners and path starts (0 to 500 on each axis).
// kRadius and kStep go to both LineOfSight implementations, and kRadius also sets how far Bullet's
// wide tree grows each box.
constexpr float kWorld = 500, kRadius = 0.5f, kStep = 1;

struct Path {
    Vec3 start, end;
};

// olds[i] and news[i] form the i-th box query, and paths[i] and longPaths[i] the i-th sight lines.
// All four vectors get 100,000 entries from one loop, while boxes holds the 10,000 stored boxes.
struct Scene {
    std::vector<Box> boxes;
    std::vector<Box> olds, news;
    std::vector<Path> paths, longPaths;
};

// Rejects directions outside the unit ball so the direction is uniform over the sphere, not biased
// toward cube corners, and rejects squared lengths under 1e-4 so the divide stays finite. It then
// scales to the exact length: d=(0.6,0,0.8) with length 1000 gives end = start + (600,0,800),
// which can fall outside the world.
Path RandomPath(std::mt19937& rng, float length) {
    std::uniform_real_distribution<float> at(0, kWorld), unit(-1, 1);
    Vec3 d;
    do d = {unit(rng), unit(rng), unit(rng)};
    while (d.x * d.x + d.y * d.y + d.z * d.z > 1 || d.x * d.x + d.y * d.y + d.z * d.z < 1e-4f);
    const float scale = length / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vec3 start{at(rng), at(rng), at(rng)};
    return {start, start + d * scale};
}

// The fixed seed 38 gives every run and every benchmark the same scene. Stored boxes have sides of
// 1 to 10, so they can overlap and reach past kWorld.
Scene MakeScene() {
    std::mt19937 rng(38);
    std::uniform_real_distribution<float> at(0, kWorld), size(1, 10), small(0.5f, 2), unit(-1, 1),
        length(1, 1000);
    Scene s;
    for (int i = 0; i < 10000; ++i) {
        const Vec3 min{at(rng), at(rng), at(rng)};
        s.boxes.push_back({min, min + Vec3{size(rng), size(rng), size(rng)}});
    }
    // Each new box's min on an axis is drawn from near.min - extent up to near.max, exactly the
    // range where its interval still meets near's. With near x in [10,14] and extent 1, min is
    // drawn from [9,14], and [min, min+1] always meets [10,14], so every new box overlaps its
    // chosen box. The old box is the new one shifted back by up to 1 unit per axis.
    for (int i = 0; i < 100000; ++i) {
        const Box& near = s.boxes[rng() % s.boxes.size()];
        const Vec3 extent{small(rng), small(rng), small(rng)};
        auto between = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        const Vec3 min{between(near.min.x - extent.x, near.max.x),
                       between(near.min.y - extent.y, near.max.y),
                       between(near.min.z - extent.z, near.max.z)};
        const Vec3 move{unit(rng), unit(rng), unit(rng)};
        s.news.push_back({min, min + extent});
        s.olds.push_back({min - move, min + extent - move});
        s.paths.push_back(RandomPath(rng, length(rng)));
        s.longPaths.push_back(RandomPath(rng, 1000));
    }
    return s;
}

// The function-local static builds the scene once, on the first call. That call comes before each
// timed loop, so building never counts in a timing.
const Scene& TheScene() {
    static const Scene scene = MakeScene();
    return scene;
}

// Boxes are appended in scene order, so indices match s.boxes. The warm-up query puts the build
// cost here rather than in the first timed iteration.
nk::csg::StaticBoxes& Ours() {
    static nk::csg::StaticBoxes boxes = [] {
        nk::csg::StaticBoxes b;
        for (const Box& box : TheScene().boxes) b.Append(box);
        Vec3 unused;
        b.CollisionHit(TheScene().olds[0], TheScene().news[0], &unused);  // builds the tree
        return b;
    }();
    return boxes;
}

// Cycles through the 100,000 query pairs, wrapping to 0 at the end. touched sums CollisionHit's
// result and is reported as an average per iteration.
void BM_BoxQuery_Ours(benchmark::State& state) {
    const Scene& s = TheScene();
    nk::csg::StaticBoxes& boxes = Ours();
    size_t i = 0, touched = 0;
    for (auto _ : state) {
        Vec3 hit;
        touched += boxes.CollisionHit(s.olds[i], s.news[i], &hit);
        // Keeps the compiler from dropping the hit write as unused.
        benchmark::DoNotOptimize(hit);
        if (++i == s.news.size()) i = 0;
    }
    state.counters["touched"] = benchmark::Counter(double(touched) / state.iterations());
}

// Same pairs in the same order, with the plain walk's result and hit both passed to DoNotOptimize
// so the walk is not elided.
void BM_BoxQuery_ListWalk(benchmark::State& state) {
    const Scene& s = TheScene();
    size_t i = 0;
    for (auto _ : state) {
        Vec3 hit;
        benchmark::DoNotOptimize(
            nk::csg::literal::CollisionHit(s.boxes, s.olds[i], s.news[i], &hit));
        benchmark::DoNotOptimize(hit);
        if (++i == s.news.size()) i = 0;
    }
}

// kLong picks longPaths (all 1,000 units) or paths (1 to 1,000 units). blocked averages
// LineOfSight's result per iteration.
template <bool kLong>
void BM_LineOfSight_Ours(benchmark::State& state) {
    const Scene& s = TheScene();
    const std::vector<Path>& paths = kLong ? s.longPaths : s.paths;
    nk::csg::StaticBoxes& boxes = Ours();
    size_t i = 0, blocked = 0;
    for (auto _ : state) {
        Vec3 point;
        blocked += boxes.LineOfSight(paths[i].start, paths[i].end, kRadius, kStep, &point);
        benchmark::DoNotOptimize(point);
        if (++i == paths.size()) i = 0;
    }
    state.counters["blocked"] = benchmark::Counter(double(blocked) / state.iterations());
}

template <bool kLong>
void BM_LineOfSight_ListWalk(benchmark::State& state) {
    const Scene& s = TheScene();
    const std::vector<Path>& paths = kLong ? s.longPaths : s.paths;
    size_t i = 0;
    for (auto _ : state) {
        Vec3 point;
        benchmark::DoNotOptimize(nk::csg::literal::LineOfSight(
            s.boxes, paths[i].start, paths[i].end, kRadius, kStep, &point));
        benchmark::DoNotOptimize(point);
        if (++i == paths.size()) i = 0;
    }
}

BENCHMARK(BM_BoxQuery_Ours);
BENCHMARK(BM_BoxQuery_ListWalk);
// Name gives each template instance a plain name, with the long variants marked by 1000.
BENCHMARK_TEMPLATE(BM_LineOfSight_Ours, false)->Name("BM_LineOfSight_Ours");
BENCHMARK_TEMPLATE(BM_LineOfSight_ListWalk, false)->Name("BM_LineOfSight_ListWalk");
BENCHMARK_TEMPLATE(BM_LineOfSight_Ours, true)->Name("BM_LineOfSight1000_Ours");
BENCHMARK_TEMPLATE(BM_LineOfSight_ListWalk, true)->Name("BM_LineOfSight1000_ListWalk");

#ifdef NERIK_BULLET
// Copies a Vec3 into a btVector3 field by field.
btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

// Counts the visited leaves whose data is non-null. Every inserted leaf carries index + 1, so
// index 0 is not stored as a null pointer and missed.
struct Collect : btDbvt::ICollide {
    int found = 0;
    void Process(const btDbvtNode* leaf) override { found += leaf->data != nullptr; }
};

// One tree of the boxes and one of the boxes grown by the radius, built top-down.
btDbvt& BulletTree(bool grown) {
    // Inserts each box grown by grow on every side, then rebuilds the tree top-down. Both trees
    // are heap-allocated statics created in order on the first call and kept for the rest of the
    // process.
    auto build = [](float grow) {
        auto* tree = new btDbvt;
        const Vec3 g{grow, grow, grow};
        for (size_t i = 0; i < TheScene().boxes.size(); ++i) {
            const Box& b = TheScene().boxes[i];
            tree->insert(btDbvtVolume::FromMM(Bt(b.min - g), Bt(b.max + g)),
                         reinterpret_cast<void*>(i + 1));
        }
        tree->optimizeTopDown();
        return tree;
    };
    static btDbvt* plain = build(0);
    static btDbvt* wide = build(kRadius);
    return grown ? *wide : *plain;
}

// collideTV reports the leaves whose volume overlaps the new box and ignores olds. touched counts
// queries with at least one overlap, not a hit point.
void BM_BoxQuery_BulletCollideTV(benchmark::State& state) {
    const Scene& s = TheScene();
    btDbvt& tree = BulletTree(false);
    size_t i = 0, touched = 0;
    for (auto _ : state) {
        Collect found;
        tree.collideTV(tree.m_root, btDbvtVolume::FromMM(Bt(s.news[i].min), Bt(s.news[i].max)),
                       found);
        touched += found.found > 0;
        if (++i == s.news.size()) i = 0;
    }
    state.counters["touched"] = benchmark::Counter(double(touched) / state.iterations());
}

// Uses the tree grown by kRadius, so a segment touching a grown box counts. blocked counts paths
// that reach at least one leaf.
template <bool kLong>
void BM_LineOfSight_BulletRayTest(benchmark::State& state) {
    const Scene& s = TheScene();
    const std::vector<Path>& paths = kLong ? s.longPaths : s.paths;
    btDbvt& tree = BulletTree(true);
    size_t i = 0, blocked = 0;
    for (auto _ : state) {
        Collect found;
        btDbvt::rayTest(tree.m_root, Bt(paths[i].start), Bt(paths[i].end), found);
        blocked += found.found > 0;
        if (++i == paths.size()) i = 0;
    }
    state.counters["blocked"] = benchmark::Counter(double(blocked) / state.iterations());
}

BENCHMARK(BM_BoxQuery_BulletCollideTV);
BENCHMARK_TEMPLATE(BM_LineOfSight_BulletRayTest, false)->Name("BM_LineOfSight_BulletRayTest");
BENCHMARK_TEMPLATE(BM_LineOfSight_BulletRayTest, true)->Name("BM_LineOfSight1000_BulletRayTest");
#endif

}  // namespace

// Hands argc and argv to bench::RunRepeated and returns its result as the exit code.
int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
