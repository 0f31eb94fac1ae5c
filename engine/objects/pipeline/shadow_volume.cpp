/*
 * Builds shadow-volume data for a mesh on the processor and, each frame, the quads that extrude
 * its silhouette away from a light. BuildShadowVolume reads vertex positions, welds them with
 * Weld, keeps each non-degenerate triangle over the welded points, and pairs every directed edge
 * with the oppositely wound edge of a neighbouring face. SweepShadowVolume then marks each face
 * lit or unlit and emits one quad for each edge between a lit and an unlit face. BuildShadowVolume
 * must run first, because it sizes lit to the face count that SweepShadowVolume indexes.
 */
#include "engine/objects/pipeline/shadow_volume.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/objects/mesh.h"

namespace nk::objects {

namespace {

constexpr float kWeld = 1e-5f;

// Positions within the weld distance become one point: sorted along x, each joins the
// first earlier point close enough.
std::vector<uint32_t> Weld(const std::vector<math::Vec3>& p, std::vector<math::Vec3>& points) {
    std::vector<uint32_t> order(p.size()), map(p.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting by x lets the scan below stop as soon as the x gap grows too large, instead of
    // testing every earlier point.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return p[a].x < p[b].x; });
    std::vector<uint32_t> kept;  // indexes into order of the welded points, by x
    for (size_t k = 0; k < order.size(); ++k) {
        math::Vec3 v = p[order[k]];
        uint32_t found = UINT32_MAX;
        // Walks kept from its last entry back to its first. Entries are appended in x order, so x
        // falls as the walk goes on.
        for (size_t j = kept.size(); j-- > 0;) {
            math::Vec3 w = points[kept[j]];
            // Every earlier kept point lies further away in x, so none can match. Example: v.x =
            // 0.00002 against a kept point at x = 0 gives a gap of 0.00002, which exceeds 1e-5, so
            // v becomes a new point.
            if (v.x - w.x > kWeld) break;
            if (std::fabs(v.y - w.y) <= kWeld && std::fabs(v.z - w.z) <= kWeld) {
                found = kept[j];
                break;
            }
        }
        if (found == UINT32_MAX) {
            found = uint32_t(points.size());
            points.push_back(v);
            kept.push_back(found);
        }
        // Maps the original vertex to its welded point. A vertex is compared against the kept
        // point's position, not against the other vertices already welded to it.
        map[order[k]] = found;
    }
    return map;
}

math::Vec3 Point(const MeshRecord& m, uint32_t i) {
    return {ReadFloat(m, i, 0), ReadFloat(m, i, 1), ReadFloat(m, i, 2)};
}

}  // namespace

bool BuildShadowVolume(const MeshRecord& mesh, ShadowVolume& v) {
    VertexLayout layout;
    // Needs untransformed positions: a layout without a position, or with pre-transformed rhw
    // coordinates, cannot cast.
    if (!ComputeVertexLayout(mesh.format, layout) || !layout.hasPosition || layout.hasRhw)
        return false;
    std::vector<uint32_t> corners = TriangleCorners(mesh);
    std::vector<math::Vec3> positions(mesh.vertexCount);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) positions[i] = Point(mesh, i);
    v.points.clear();
    std::vector<uint32_t> map = Weld(positions, v.points);
    v.corners.clear();
    v.edges.clear();
    std::map<std::pair<uint32_t, uint32_t>, size_t> open;  // edge a->b of a face, by (a, b)
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        uint32_t c[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            // A corner index beyond the vertex count drops the whole triangle.
            inside = inside && corners[t + k] < map.size();
            if (inside) c[k] = map[corners[t + k]];
        }
        // Welding can collapse a triangle onto two points or one; such a face has no area and no
        // usable edges.
        if (!inside || c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        // The face number counts only the triangles kept so far, so it indexes lit and corners / 3
        // directly.
        int32_t face = int32_t(v.corners.size() / 3);
        v.corners.insert(v.corners.end(), c, c + 3);
        for (int k = 0; k < 3; ++k) {
            uint32_t a = c[k], b = c[(k + 1) % 3];
            // The neighbour winds the shared edge the other way.
            auto twin = open.find({b, a});
            // Pairs this edge only with an edge still waiting for its second face. Once paired, an
            // edge leaves open, so a third face on the same edge starts a new edge of its own.
            if (twin != open.end() && v.edges[twin->second].faces[1] < 0) {
                v.edges[twin->second].faces[1] = face;
                open.erase(twin);
            } else {
                open[{a, b}] = v.edges.size();
                v.edges.push_back({a, b, {face, -1}});
            }
        }
    }
    // Starts with every face unlit. SweepShadowVolume overwrites all the entries.
    v.lit.assign(v.corners.size() / 3, 0);
    // False when every triangle was out of range or collapsed.
    return !v.corners.empty();
}

void SweepShadowVolume(ShadowVolume& v, math::Vec3 light, bool directional) {
    // Pushes a point range units away from the light. Example: a point light at the origin, p =
    // (2,0,0) and range 10 give d = (2,0,0), length 2 and s = 5, so the result is (12,0,0). A
    // zero-length d leaves the point where it is.
    auto away = [&](math::Vec3 p) {
        math::Vec3 d =
            directional ? light : math::Vec3{p.x - light.x, p.y - light.y, p.z - light.z};
        float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        float s = length > 0 ? v.range / length : 0;
        return math::Vec3{p.x + d.x * s, p.y + d.y * s, p.z + d.z * s};
    };
    for (size_t f = 0; f < v.lit.size(); ++f) {
        math::Vec3 a = v.points[v.corners[f * 3]], b = v.points[v.corners[f * 3 + 1]],
                   c = v.points[v.corners[f * 3 + 2]];
        math::Vec3 n = math::Cross(b - a, c - a);
        // The direction towards the light: the negated shine direction, or from the face's first
        // corner to the point light.
        math::Vec3 to = directional ? math::Vec3{-light.x, -light.y, -light.z} : light - a;
        // Clockwise fronts: (b - a) x (c - a) points out of the front.
        v.lit[f] = math::Dot(n, to) > 0;
    }
    v.quads.clear();
    for (const ShadowVolume::Edge& e : v.edges) {
        bool first = v.lit[size_t(e.faces[0])];
        // An open edge counts as unlit on its missing side, so the open edges of lit faces are
        // also on the silhouette.
        bool second = e.faces[1] >= 0 && v.lit[size_t(e.faces[1])];
        if (first == second) continue;
        // Wound as the lit face winds the edge, so the quad faces out of the volume.
        uint32_t a = first ? e.a : e.b, b = first ? e.b : e.a;
        math::Vec3 pa = v.points[a], pb = v.points[b], qa = away(pa), qb = away(pb);
        // Two triangles, (pb, pa, qa) and (pb, qa, qb), join the edge to its extruded copy.
        v.quads.insert(v.quads.end(), {pb, pa, qa, pb, qa, qb});
    }
}

}  // namespace nk::objects
