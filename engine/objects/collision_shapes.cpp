// Objects as collision shapes: the mesh trees, the world shapes and what is asked of them.
#include <algorithm>

#include "engine/objects/collision.h"
#include "engine/objects/mesh.h"
#include "engine/objects/state.h"
#include "engine/objects/transform.h"

namespace nk::objects {

using collide::Aabb;
using math::Vec3;

namespace {

// Reads one Vec3 per vertex from three consecutive floats at the layout's position offset. The
// list stays empty when no layout or no position exists.
void ReadPositions(const MeshRecord& mesh, std::vector<Vec3>& out) {
    out.clear();
    VertexLayout layout;
    if (!ComputeVertexLayout(mesh, layout) || !layout.hasPosition) return;
    const uint32_t w = layout.position;
    out.reserve(mesh.vertexCount);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
        out.push_back(
            {ReadFloat(mesh, v, w), ReadFloat(mesh, v, w + 1), ReadFloat(mesh, v, w + 2)});
}

}  // namespace

// Cached per record. Unchanged counts and stamp return the tree as is. A new stamp over the same
// counts rereads positions and refits when the corners match. Anything else starts a fresh cache
// and builds.
const collide::TriangleTree& MeshTree(MeshRecord& mesh) {
    std::shared_ptr<MeshCollision>& c = mesh.collision;
    const bool sameMesh = c && c->owner == &mesh && c->vertexCount == mesh.vertexCount &&
                          c->indexCount == mesh.indexCount &&
                          c->primitiveType == mesh.primitiveType &&
                          c->drawPrimitives == mesh.drawPrimitiveCount;
    if (sameMesh && c->stamp == mesh.geometryStamp) return c->tree;
    // A fresh shared object replaces only this record's pointer, so a copied record that shared
    // the old one keeps its tree, and its owner check sends it here too.
    if (!sameMesh) c = std::make_shared<MeshCollision>();
    c->owner = &mesh;
    c->stamp = mesh.geometryStamp;
    c->vertexCount = mesh.vertexCount;
    c->indexCount = mesh.indexCount;
    c->primitiveType = mesh.primitiveType;
    c->drawPrimitives = mesh.drawPrimitiveCount;
    ReadPositions(mesh, c->positions);
    std::vector<uint32_t> corners = TriangleCorners(mesh);
    // Vertices moved over the same triangles: the tree is refitted, not built again.
    if (sameMesh && corners == c->corners && c->tree.Refit(c->positions)) return c->tree;
    c->corners = std::move(corners);
    c->tree.Build(c->positions, c->corners);
    return c->tree;
}

bool MakeCollider(int number, ObjectRecord& o, Collider& out) {
    // An instance takes centre, bounds and meshes from its source but is placed by its own world
    // matrix.
    const ObjectRecord* source = o.instanceSource ? S().objects.Find(o.instanceSource) : &o;
    if (!source) return false;
    if (o.glueObject) Recompose(o);  // follows its target, which may have moved since
    out.number = number;
    out.object = &o;
    out.source = source;
    // Out-of-range kinds are clamped; for example, 0 becomes a sphere and 7 becomes polygons.
    out.kind = std::clamp(o.collisionResponse, kShapeSphere, kShapePolygons);
    switch (out.kind) {
        case kShapeSphere:
            // The radius is the object's scaledRadius, not the source's.
            out.sphere = {math::TransformCoord(source->centre, o.world), o.scaledRadius};
            out.bounds = collide::BoundsOf(out.sphere);
            break;
        case kShapeBox:
            if (!o.fixedCollisionBox) {
                out.box = collide::BoxFromBounds(source->boundsMin, source->boundsMax, o.world);
            } else if (o.fixedBoxTurns) {
                out.box = collide::BoxFromBounds(o.fixedBoxMin, o.fixedBoxMax, o.world);
            } else {
                // An unturned fixed box is only moved to the object's position.
                out.box = collide::BoxFromBounds(
                    o.fixedBoxMin, o.fixedBoxMax,
                    math::Translation(o.position.x, o.position.y, o.position.z));
            }
            out.bounds = collide::BoundsOf(out.box);
            break;
        default:
            // Bounds are the union of each shown mesh's tree bounds carried into world space.
            out.bounds = {};
            ForEachShownMesh(o, *source, [&](MeshRecord& m, const math::Matrix& world) {
                const collide::TriangleTree& tree = MeshTree(m);
                if (!tree.Empty()) out.bounds.Add(collide::TransformBox(tree.Bounds(), world));
            });
    }
    return true;
}

namespace {

// The triangles of a polygon collider near `box` (world), in world space, until visit
// returns true (and then true).
template <class Visit>
bool WorldTriangles(const Collider& c, const Aabb& box, Visit&& visit) {
    // The box goes into each mesh's space, and triangles come out in world space. Once visit
    // returns true, the remaining meshes are skipped.
    bool stopped = false;
    ForEachShownMesh(*c.object, *c.source, [&](MeshRecord& m, const math::Matrix& world) {
        const collide::TriangleTree& tree = MeshTree(m);
        math::Matrix inverse;
        if (stopped || tree.Empty() || !math::Inverse(world, &inverse)) return;
        stopped = tree.VisitBox(
            collide::TransformBox(box, inverse), [&](Vec3 a, Vec3 b, Vec3 c3, uint32_t) {
                return visit(math::TransformCoord(a, world), math::TransformCoord(b, world),
                             math::TransformCoord(c3, world));
            });
    });
    return stopped;
}

bool SolidTouchesPolygons(const Collider& solid, const Collider& polygons) {
    // Only triangles near the solid's bounds are tested exactly, as sphere or box.
    return WorldTriangles(polygons, solid.bounds, [&](Vec3 a, Vec3 b, Vec3 c) {
        return solid.kind == kShapeSphere ? collide::TriangleSphereTouch(a, b, c, solid.sphere)
                                          : collide::TriangleBoxTouch(a, b, c, solid.box);
    });
}

bool PolygonsTouch(const Collider& a, const Collider& b) {
    // Only triangles inside the overlap of both bounds can touch.
    const Aabb common{math::Maximize(a.bounds.min, b.bounds.min),
                      math::Minimize(a.bounds.max, b.bounds.max)};
    // A buffer shared through the state, refilled on every call.
    std::vector<Vec3>& theirs = S().collision.triangles;
    theirs.clear();
    WorldTriangles(b, common, [&](Vec3 p, Vec3 q, Vec3 r) {
        theirs.insert(theirs.end(), {p, q, r});
        return false;
    });
    if (theirs.empty()) return false;
    // Each of a's triangles is tested against all of b's gathered ones, stopping at the first
    // touch.
    return WorldTriangles(a, common, [&](Vec3 p, Vec3 q, Vec3 r) {
        const Vec3 mine[3] = {p, q, r};
        for (size_t i = 0; i < theirs.size(); i += 3)
            if (collide::TrianglesTouch(mine, &theirs[i])) return true;
        return false;
    });
}

}  // namespace

bool CollidersTouch(const Collider& a, const Collider& b) {
    // The bounds reject comes first; the remaining branches pass the pair to each helper in the
    // argument order it expects.
    if (!a.bounds.Overlaps(b.bounds)) return false;
    if (a.kind == kShapePolygons && b.kind == kShapePolygons) return PolygonsTouch(a, b);
    if (a.kind == kShapePolygons) return SolidTouchesPolygons(b, a);
    if (b.kind == kShapePolygons) return SolidTouchesPolygons(a, b);
    if (a.kind == kShapeSphere && b.kind == kShapeSphere)
        return collide::SpheresTouch(a.sphere, b.sphere);
    if (a.kind == kShapeSphere) return collide::SphereBoxTouch(a.sphere, b.box);
    if (b.kind == kShapeSphere) return collide::SphereBoxTouch(b.sphere, a.box);
    return collide::BoxesTouch(a.box, b.box);
}

void SweepCollider(const Collider& c, const collide::SweepQuery& q, collide::SweepHit& hit) {
    // Colliders whose bounds miss the sweep's box are skipped.
    if (!c.bounds.Overlaps(q.box)) return;
    bool nearer = false;
    switch (c.kind) {
        case kShapeSphere:
            // Only a sphere stays a sphere in the mover's unit space.
            if (q.radii.x == q.radii.y && q.radii.y == q.radii.z) {
                // The sphere is scaled into the mover's unit space. Example: a mover radius of 2
                // and a sphere radius of 3 give 1.5.
                nearer = collide::SweepUnitSphereSphere(q.from, q.move, q.ToUnit(c.sphere.centre),
                                                        c.sphere.radius / q.radii.x, hit);
                break;
            }
            [[fallthrough]];
        case kShapeBox: {
            collide::Box box = c.box;
            // An ellipsoid mover meets a sphere as its bounding box, swept as 12 triangles.
            if (c.kind == kShapeSphere) {  // an ellipsoid mover meets the sphere's box
                box = {};
                box.centre = c.sphere.centre;
                box.half = {c.sphere.radius, c.sphere.radius, c.sphere.radius};
            }
            Vec3 triangles[12][3];
            collide::BoxTriangles(box, triangles);
            for (auto& t : triangles) nearer |= q.Triangle(t[0], t[1], t[2], hit);
            break;
        }
        default:
            ForEachShownMesh(*c.object, *c.source, [&](MeshRecord& m, const math::Matrix& world) {
                const collide::TriangleTree& tree = MeshTree(m);
                math::Matrix inverse;
                if (!tree.Empty() && math::Inverse(world, &inverse))
                    nearer |= collide::SweepTree(tree, world, inverse, q, hit);
            });
    }
    // The tag changes only when this collider gave a nearer hit, so after all partners it names
    // the nearest.
    if (nearer) hit.tag = c.number;
}

bool RayObject(const ObjectRecord& o, Vec3 from, Vec3 to, float* t) {
    const ObjectRecord* source = o.instanceSource ? S().objects.Find(o.instanceSource) : &o;
    if (!source) return false;
    bool found = false;
    // Starting at 1 keeps hits within the segment, and each later mesh must beat the nearest so
    // far. On a miss, *t is untouched.
    float best = 1;
    ForEachShownMesh(o, *source, [&](MeshRecord& m, const math::Matrix& world) {
        const collide::TriangleTree& tree = MeshTree(m);
        math::Matrix inverse;
        if (tree.Empty() || !math::Inverse(world, &inverse)) return;
        // The fraction of the way is the same in the mesh's space.
        const Vec3 a = math::TransformCoord(from, inverse), b = math::TransformCoord(to, inverse);
        collide::RayHit hit;
        if (tree.Ray(a, b - a, best, &hit)) {
            best = hit.t;
            found = true;
        }
    });
    if (found) *t = best;
    return found;
}

}  // namespace nk::objects
