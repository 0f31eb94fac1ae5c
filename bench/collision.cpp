// Object collision beside Irrlicht 1.8 and Bullet (when "install-deps bench" has installed
// them), one run each, interleaved and repeated; read the medians.
//
// Rays: 100,000 random segments through the box of CGAL's dragon and bunny (made into objects
// through the vertex-data commands): IntersectObject beside Irrlicht's getCollisionPoint over
// an octree triangle selector and Bullet's btBvhTriangleMeshShape ray test. Each row counts
// its hits, to compare.
// Sliding: 1,000 spheres pushed down and sideways over CGAL's fandisk lying on a floor, 100
// frames: the automatic pass beside Irrlicht's collision response animators (no gravity).
// Boxes: 1,000 boxes moving at random, one frame: the automatic pass (sort and sweep, then
// the pairs) beside Bullet's btDbvtBroadphase with discrete collision detection.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/engine.h"
#include "bench/repeated_main.h"
#include "engine/core/entries.h"
#include "engine/nerik.h"
#include "tests/support/off_mesh.h"

#ifdef NERIK_IRRLICHT
#include "bench/peers/irrlicht_collision.h"
#endif
#ifdef NERIK_BULLET
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#endif

namespace {

using nk::testing::OffMesh;

constexpr int kSegments = 100000, kSpheres = 1000, kFrames = 100, kBoxes = 1000;
// The mesh objects use the same numbers as Mesh's which argument, so BM_Rays_Ours uses which as
// its object number. The spheres take 100 to 1099 and the boxes 5000 to 5999, ranges that do not
// overlap.
enum { kDragon = 1, kBunny = 2, kFandisk = 3, kFloor = 4, kFirstSphere = 100, kFirstBox = 5000 };

const OffMesh& Mesh(int which) {
    // As function statics, all three meshes are read together on the first call, whichever one was
    // asked for. Callers treat empty positions as the mesh being absent.
    static const OffMesh dragon =
        nk::testing::ReadOff(nk::testing::CgalMesh("ChineseDragon-10kv.off"));
    static const OffMesh bunny = nk::testing::ReadOff(nk::testing::CgalMesh("bunny00.off"));
    static const OffMesh fandisk = nk::testing::ReadOff(nk::testing::CgalMesh("fandisk.off"));
    return which == kDragon ? dragon : which == kBunny ? bunny : fandisk;
}

// The mesh as an object: an unindexed triangle list (the bunny has more corners than 16-bit
// index counts allow), written through the vertex-data commands.
bool MakeMeshObject(int object, const OffMesh& off) {
    if (off.positions.empty() || !bench::StartEngineOnce()) return false;
    // An object made by an earlier row or repetition is reused as it is.
    if (nk::ObjectExist(object)) return true;
    // A one-triangle object is made first, so that MakeObjectFromFormat has an object to rebuild,
    // with one vertex per triangle corner.
    nk::MakeObjectTriangle(object, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    // off.triangles holds three indices per triangle, so its size is the number of corners; shared
    // positions are copied once per corner, e.g. 10 triangles become 30 vertices.
    const int corners = int(off.triangles.size());
    nk::MakeObjectFromFormat(object, 0x002, corners, 0);
    nk::LockVertexDataForLimb(object, 0);
    for (int c = 0; c < corners; ++c) {
        const float* p = &off.positions[3 * off.triangles[size_t(c)]];
        nk::SetVertexDataPosition(c, p[0], p[1], p[2]);
    }
    nk::UnlockVertexData();
    nk::SetObjectCollisionToPolygons(object);
    // A non-zero cell means one of the commands above failed.
    return bench::gErrorCell == 0;
}

struct Box3 {
    float lo[3], hi[3];
};
Box3 BoundsOf(const OffMesh& off) {
    // The box starts inverted at ±1e30 so that the first position sets both ends; positions come
    // as x, y, z triples, so i % 3 picks the axis. If there are no positions, the box stays
    // inverted.
    Box3 b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (size_t i = 0; i < off.positions.size(); ++i) {
        b.lo[i % 3] = std::min(b.lo[i % 3], off.positions[i]);
        b.hi[i % 3] = std::max(b.hi[i % 3], off.positions[i]);
    }
    return b;
}

// Segments between random points of the mesh's box grown by a fifth on each side.
const std::vector<float>& Segments(int which) {
    // Each mesh has one cache slot at which - 1, filled on the first call and returned as it is
    // afterwards.
    static std::vector<float> made[3];
    std::vector<float>& s = made[which - 1];
    if (!s.empty() || Mesh(which).positions.empty()) return s;
    const Box3 b = BoundsOf(Mesh(which));
    // The seed is fixed per mesh, so our rows and the peers' rows all cast the same segments.
    std::mt19937 rng(26 + which);
    // u runs from -0.2 to 1.2, so on an axis spanning 0..10 the points fall between -2 and 12.
    std::uniform_real_distribution<float> u(-0.2f, 1.2f);
    // This makes 2 * kSegments points, so every segment takes six floats: its start, then its end.
    for (int i = 0; i < kSegments * 2; ++i)
        for (int k = 0; k < 3; ++k) s.push_back(b.lo[k] + u(rng) * (b.hi[k] - b.lo[k]));
    return s;
}

void BM_Rays_Ours(benchmark::State& state) {
    const int which = int(state.range(0));
    if (!MakeMeshObject(which, Mesh(which))) return state.SkipWithError("no CGAL mesh");
    const std::vector<float>& s = Segments(which);
    int hits = 0;
    double sum = 0;
    for (auto _ : state) {
        hits = 0;
        sum = 0;
        for (size_t i = 0; i < s.size(); i += 6) {
            const float d =
                nk::IntersectObject(which, s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            // A distance above zero counts as a hit, and the mean distance divides the sum by the
            // hits alone.
            hits += d > 0;
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["hits"] = hits;
    state.counters["mean_distance"] = hits ? sum / hits : 0;
}
BENCHMARK(BM_Rays_Ours)->Arg(kDragon)->Arg(kBunny)->Unit(benchmark::kMillisecond);

// The floor and the fandisk on it, with a sphere a mover at each point.
std::vector<float> SpherePoints(const Box3& b) {
    std::vector<float> points;
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < kSpheres; ++i)
        for (int k = 0; k < 3; ++k)
            points.push_back(k == 1 ? b.hi[1] + (b.hi[1] - b.lo[1]) * u(rng)
                                    : b.lo[k] + u(rng) * (b.hi[k] - b.lo[k]));
    return points;
}

// The radius is a sixtieth of the box width, e.g. a width of 6 gives 0.1.
float SphereRadius(const Box3& b) { return (b.hi[0] - b.lo[0]) / 60; }

void BM_Slide_Ours(benchmark::State& state) {
    const OffMesh& fandisk = Mesh(kFandisk);
    if (!MakeMeshObject(kFandisk, fandisk)) return state.SkipWithError("no fandisk");
    const Box3 b = BoundsOf(fandisk);
    // Each frame moves the spheres down by a fiftieth of the box height, so 100 frames move them
    // two heights down, plus 0.3 and 0.2 of a step sideways.
    const float r = SphereRadius(b), step = (b.hi[1] - b.lo[1]) / 50;
    // The floor is 1 unit thick and four times the box in x and z, and it is centred 0.5 below
    // b.lo[1], so its top lies at the fandisk's lowest point.
    nk::MakeObjectBox(kFloor, (b.hi[0] - b.lo[0]) * 4, 1, (b.hi[2] - b.lo[2]) * 4);
    nk::PositionObject(kFloor, (b.lo[0] + b.hi[0]) / 2, b.lo[1] - 0.5f, (b.lo[2] + b.hi[2]) / 2);
    const std::vector<float> points = SpherePoints(b);
    nk::EntryTable& t = nk::Entries();
    double heights = 0;
    for (auto _ : state) {
        // The spheres are made again, untimed, on each iteration so that every pass starts from
        // the same points; DeleteObject first removes the ones from the previous pass.
        state.PauseTiming();
        for (int i = 0; i < kSpheres; ++i) {
            nk::DeleteObject(kFirstSphere + i);
            nk::MakeObjectCube(kFirstSphere + i, r);
            nk::SetObjectCollisionToSpheres(kFirstSphere + i);
            nk::AutomaticObjectCollision(kFirstSphere + i, r, 1);
            nk::PositionObject(kFirstSphere + i, points[3 * i], points[3 * i + 1],
                               points[3 * i + 2]);
        }
        // The frame loop calls End and then Start after each move, so a Start is needed here
        // before the first move.
        t.scene.ObjectCollisionStart();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < kSpheres; ++i)
                nk::PositionObject(kFirstSphere + i,
                                   nk::ObjectPositionX(kFirstSphere + i) + step * 0.3f,
                                   nk::ObjectPositionY(kFirstSphere + i) - step,
                                   nk::ObjectPositionZ(kFirstSphere + i) + step * 0.2f);
            t.scene.ObjectCollisionEnd();
            t.scene.ObjectCollisionStart();
        }
        // Only the last iteration's heights are reported, to compare with the Irrlicht row's
        // mean_height.
        heights = 0;
        for (int i = 0; i < kSpheres; ++i) heights += nk::ObjectPositionY(kFirstSphere + i);
    }
    // The fandisk and the floor stay for the later rows and repetitions.
    nk::DeleteObjects(kFirstSphere, kFirstSphere + kSpheres);
    state.counters["mean_height"] = heights / kSpheres;
}
BENCHMARK(BM_Slide_Ours)->Unit(benchmark::kMillisecond);

void BM_Boxes_Ours(benchmark::State& state) {
    if (!bench::StartEngineOnce()) return state.SkipWithError("no engine");
    // The same seed and ranges as BM_Boxes_BulletDbvt: cubes of size 2 in a 0..100 cube, each
    // moving up to ±0.5 per axis on every iteration.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(0, 100), step(-0.5f, 0.5f);
    for (int i = 0; i < kBoxes; ++i) {
        nk::DeleteObject(kFirstBox + i);
        nk::MakeObjectCube(kFirstBox + i, 2);
        nk::AutomaticObjectCollision(kFirstBox + i, 1, 1);
        nk::PositionObject(kFirstBox + i, at(rng), at(rng), at(rng));
    }
    nk::EntryTable& t = nk::Entries();
    // One Start before the loop, so every timed End has a Start to pair with.
    t.scene.ObjectCollisionStart();
    for (auto _ : state) {
        // Only the collision pass is timed; moving the boxes is not.
        state.PauseTiming();
        for (int i = 0; i < kBoxes; ++i)
            nk::PositionObject(kFirstBox + i, nk::ObjectPositionX(kFirstBox + i) + step(rng),
                               nk::ObjectPositionY(kFirstBox + i) + step(rng),
                               nk::ObjectPositionZ(kFirstBox + i) + step(rng));
        state.ResumeTiming();
        t.scene.ObjectCollisionEnd();
        t.scene.ObjectCollisionStart();
    }
    nk::DeleteObjects(kFirstBox, kFirstBox + kBoxes);
}
BENCHMARK(BM_Boxes_Ours)->Unit(benchmark::kMicrosecond);

#ifdef NERIK_IRRLICHT
namespace irr = nk::bench::irrlichtcollision;

void BM_Rays_IrrlichtOctree(benchmark::State& state) {
    const int which = int(state.range(0));
    const OffMesh& off = Mesh(which);
    if (off.positions.empty()) return state.SkipWithError("no CGAL mesh");
    // The scene and the mesh are built once, untimed; CastSegments returns the hit count and adds
    // the distances to sum.
    irr::Scene* scene = irr::OpenScene();
    if (!scene) return state.SkipWithError("Irrlicht did not start");
    irr::AddMesh(scene, off.positions, off.triangles);
    const std::vector<float>& s = Segments(which);
    int hits = 0;
    double sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits = irr::CastSegments(scene, s, &sum));
    state.counters["hits"] = hits;
    state.counters["mean_distance"] = hits ? sum / hits : 0;
    irr::CloseScene(scene);
}
BENCHMARK(BM_Rays_IrrlichtOctree)->Arg(kDragon)->Arg(kBunny)->Unit(benchmark::kMillisecond);

void BM_Slide_IrrlichtResponse(benchmark::State& state) {
    const OffMesh& fandisk = Mesh(kFandisk);
    if (fandisk.positions.empty()) return state.SkipWithError("no fandisk");
    const Box3 b = BoundsOf(fandisk);
    const float r = SphereRadius(b), step = (b.hi[1] - b.lo[1]) / 50;
    // The floor as two triangles under the same area as ours.
    const float cx = (b.lo[0] + b.hi[0]) / 2, cz = (b.lo[2] + b.hi[2]) / 2;
    // The half-extents are twice the box size, so the square spans four times the box as our floor
    // does, at our floor's top height.
    const float hx = (b.hi[0] - b.lo[0]) * 2, hz = (b.hi[2] - b.lo[2]) * 2, y = b.lo[1];
    const std::vector<float> floor{cx - hx, y, cz - hz, cx + hx, y, cz - hz,
                                   cx + hx, y, cz + hz, cx - hx, y, cz + hz};
    double heights = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The whole scene is built again, untimed, on each iteration, so every pass starts with
        // the spheres at their starting points.
        irr::Scene* scene = irr::OpenScene();
        if (!scene) return state.SkipWithError("Irrlicht did not start");
        irr::AddMesh(scene, fandisk.positions, fandisk.triangles);
        irr::AddMesh(scene, floor, {0, 1, 2, 0, 2, 3});
        irr::AddSpheres(scene, SpherePoints(b), r);
        // A step with no move at time 0 comes first, untimed; the timed frames then pass 16 * (f +
        // 1), from 16 for f = 0 to 1600 for f = 99.
        irr::StepSpheres(scene, 0, 0, 0, 0);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f)
            irr::StepSpheres(scene, step * 0.3f, -step, step * 0.2f, uint32_t(16 * (f + 1)));
        // Reading the heights and closing the scene are kept out of the timing.
        state.PauseTiming();
        heights = irr::SphereHeightSum(scene);
        irr::CloseScene(scene);
        state.ResumeTiming();
    }
    state.counters["mean_height"] = heights / kSpheres;
}
BENCHMARK(BM_Slide_IrrlichtResponse)->Unit(benchmark::kMillisecond);
#endif

#ifdef NERIK_BULLET
// The nearest hit of a segment, as Bullet's triangle ray callback reports them.
struct Nearest : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    // Only the smallest fraction is kept, so the nearest triangle wins whatever order the
    // triangles are reported in.
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
        if (fraction < m_hitFraction) m_hitFraction = fraction;
        return m_hitFraction;
    }
};

void BM_Rays_BulletBvh(benchmark::State& state) {
    const int which = int(state.range(0));
    const OffMesh& off = Mesh(which);
    if (off.positions.empty()) return state.SkipWithError("no CGAL mesh");
    // Copies are made because the array takes int indices and non-const float pointers, and it
    // keeps pointing into these vectors, so they must outlive the shape.
    std::vector<int> indices(off.triangles.begin(), off.triangles.end());
    std::vector<float> positions = off.positions;
    btTriangleIndexVertexArray array(int(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                     int(positions.size() / 3), positions.data(),
                                     3 * sizeof(float));
    // The true argument asks Bullet for quantized, compressed bounds in the BVH.
    btBvhTriangleMeshShape shape(&array, true);
    const std::vector<float>& s = Segments(which);
    int hits = 0;
    double sum = 0;
    for (auto _ : state) {
        hits = 0;
        sum = 0;
        for (size_t i = 0; i < s.size(); i += 6) {
            const btVector3 from(s[i], s[i + 1], s[i + 2]), to(s[i + 3], s[i + 4], s[i + 5]);
            Nearest nearest(from, to);
            shape.performRaycast(&nearest, from, to);
            // The fraction starts at 1, so anything below 1 is a hit; the distance is the segment
            // length times the fraction, e.g. 10 * 0.25 = 2.5.
            if (nearest.m_hitFraction < 1) {
                ++hits;
                sum += (to - from).length() * nearest.m_hitFraction;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["hits"] = hits;
    state.counters["mean_distance"] = hits ? sum / hits : 0;
}
BENCHMARK(BM_Rays_BulletBvh)->Arg(kDragon)->Arg(kBunny)->Unit(benchmark::kMillisecond);

void BM_Boxes_BulletDbvt(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    // Half-extents of 1 give boxes 2 wide, the same size as the engine's cubes.
    btBoxShape box(btVector3(1, 1, 1));
    std::vector<btCollisionObject> objects(kBoxes);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(0, 100), step(-0.5f, 0.5f);
    for (btCollisionObject& o : objects) {
        o.setCollisionShape(&box);
        o.getWorldTransform().setOrigin(btVector3(at(rng), at(rng), at(rng)));
        world.addCollisionObject(&o);
    }
    // One untimed pass fills the broadphase pairs before timing starts, as ObjectCollisionStart
    // does for the engine row.
    world.performDiscreteCollisionDetection();
    for (auto _ : state) {
        state.PauseTiming();
        for (btCollisionObject& o : objects)
            o.getWorldTransform().setOrigin(o.getWorldTransform().getOrigin() +
                                            btVector3(step(rng), step(rng), step(rng)));
        state.ResumeTiming();
        world.performDiscreteCollisionDetection();
    }
    // The objects are declared after the world, so they are destroyed before it; they are removed
    // first so the world holds no pointers to them.
    for (btCollisionObject& o : objects) world.removeCollisionObject(&o);
}
BENCHMARK(BM_Boxes_BulletDbvt)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

int main(int argc, char** argv) { return bench::RunRepeated(argc, argv); }
