// The sorted list (grouped by first texture), the visible list (culled against the view)
// and the level of detail.
#include <algorithm>
#include <cmath>

#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"
#include "engine/objects/transform.h"

namespace nk::objects {

namespace {

// Returns the instance's source, the object itself, or null when the source has gone from the
// bank.
const ObjectRecord* Source(const ObjectRecord& o) {
    return o.instanceSource ? S().objects.Find(o.instanceSource) : &o;
}

int FirstTextureKey(const ObjectRecord& o) {
    const ObjectRecord* source = Source(o);
    // A missing source, mesh or texture gives key 0, so such objects sort among the lowest keys.
    if (!source || source->meshes.empty() || source->meshes[0]->textures.empty()) return 0;
    return source->meshes[0]->textures[0].image;
}

// Walks the bank in its own order against the keys stored last time. Any change in size, record
// pointer, number or first-texture image triggers a rebuild. It costs one pass over the bank each
// call.
bool KeysChanged(const ObjectManager& m) {
    const auto& bank = S().objects;
    if (bank.Size() != m.keys.size()) return true;
    size_t i = 0;
    for (const auto& [number, o] : bank) {
        const SortKey& k = m.keys[i++];
        if (k.object != o.get() || k.number != number || k.key != FirstTextureKey(*o)) return true;
    }
    return false;
}

}  // namespace

// The modulo wraps large numbers: camera 33 gives 33 % 32 = 1, so bit 1 (value 2).
uint32_t CameraBit(int camera) { return 1u << (unsigned(camera) % 32u); }

// Column c of the view-projection, dotted with a point, gives that point's clip coordinate c. Each
// plane keeps points where w plus or minus x (or y, or z) is at least 0. The near plane uses z
// alone. Normalizing makes DotCoord a distance in world units.
void BuildFrustum(ObjectManager& m, const math::Matrix& vp) {
    auto column = [&](int c) { return math::Vec4{vp.m[0][c], vp.m[1][c], vp.m[2][c], vp.m[3][c]}; };
    math::Vec4 x = column(0), y = column(1), z = column(2), w = column(3);
    auto plane = [](math::Vec4 a, math::Vec4 b, float sign) {
        return math::Normalize(
            math::Plane{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w});
    };
    m.frustum[0] = plane(w, x, 1);   // left
    m.frustum[1] = plane(w, x, -1);  // right
    m.frustum[2] = plane(w, y, 1);   // bottom
    m.frustum[3] = plane(w, y, -1);  // top
    m.frustum[4] = plane(z, z, 0);   // near (z >= 0 in clip space)
    m.frustum[5] = plane(w, z, -1);  // far
}

void UpdateSortedList(ObjectManager& m) {
    // With no change the sorted list is kept as is, including its order.
    if (!KeysChanged(m)) return;
    m.keys.clear();
    for (const auto& [number, o] : S().objects)
        m.keys.push_back({o.get(), number, FirstTextureKey(*o)});
    // A stable sort by key gives the greedy walk over ascending keys, in n log n.
    m.order = m.keys;
    std::stable_sort(m.order.begin(), m.order.end(),
                     [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    m.sorted.clear();
    for (const SortKey& k : m.order) m.sorted.push_back({k.object, k.number});
}

void BuildVisibleList(ObjectManager& m) {
    m.visible.clear();
    for (const ListedObject& l : m.sorted) {
        ObjectRecord& o = *l.object;
        if (o.excluded) continue;
        // A glue to an object that no longer exists is removed before the glue check below.
        if (o.glueObject && !S().objects.Find(o.glueObject)) SetGlue(o, 0, 0, false);
        // Glued and locked objects skip culling: their world follows a target or the screen, not
        // where it was last set.
        if (o.glueObject || o.lockedToScreen) {
            m.visible.push_back(l);
            continue;
        }
        const ObjectRecord* source = Source(o);
        if (!source) continue;
        float radius = source->scaledCullRadius;
        // A radius of 0 or less means the object is never culled.
        if (radius > 0) {
            math::Matrix root =
                source->frames.empty() ? math::Matrix::Identity() : source->frames[0]->combined;
            math::Vec3 centre = math::TransformCoord(source->centre, root * o.world);
            bool outside = false;
            for (const math::Plane& p : m.frustum)
                if (math::DotCoord(p, centre) < -radius) {
                    outside = true;
                    break;
                }
            if (outside) continue;
        }
        m.visible.push_back(l);
    }
}

float CameraDistance(const ObjectRecord& o, math::Vec3 camera) {
    // The distance is measured from row 3 of the world matrix, the object's origin, not its bounds
    // centre.
    float dx = o.world.m[3][0] - camera.x, dy = o.world.m[3][1] - camera.y,
          dz = o.world.m[3][2] - camera.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Level 0 applies while the first distance is 0 or not yet reached. Level 1 applies below the
// second distance, or past the first for good when the second is 0. Otherwise level 2. Example,
// distances 50 and 100: d=30 gives 0, 70 gives 1, 150 gives 2.
void ChooseLevelOfDetail(ObjectRecord& o) {
    if (!o.hasLevelsOfDetail) return;
    float d = o.cameraDistance;
    if (o.lodDistance[0] == 0 || o.lodDistance[0] > d)
        o.lod = 0;
    else if (d < o.lodDistance[1] || o.lodDistance[1] == 0)
        o.lod = 1;
    else
        o.lod = 2;
}

}  // namespace nk::objects
