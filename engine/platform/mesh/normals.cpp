/*
 * Computes and smooths per-vertex normals and finds duplicate vertices in packed vertex buffers,
 * reading and writing fields through byte offsets with memcpy so no alignment is assumed.
 * ComputeNormals accumulates face cross products per vertex. SmoothNormals groups vertices by
 * exact position bits in an open-addressed hash table, lays each group out contiguously and
 * averages similar normals read from an untouched copy. WeldMap hashes and compares whole vertex
 * records byte by byte.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/platform/mesh/mesh.h"

namespace nk::mesh {

namespace {

struct V3 {
    float x, y, z;
};

V3 Get(const Vertices& v, uint32_t i, uint32_t offset) {
    V3 out;
    std::memcpy(&out, v.data + size_t(i) * v.stride + offset, sizeof out);
    return out;
}

void Put(const Vertices& v, uint32_t i, uint32_t offset, V3 value) {
    std::memcpy(v.data + size_t(i) * v.stride + offset, &value, sizeof value);
}

V3 Unit(V3 a) {
    float len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    // A zero, infinite or NaN length returns the vector unchanged instead of dividing, so a zero
    // sum stays zero.
    return len > 0 && std::isfinite(len) ? V3{a.x / len, a.y / len, a.z / len} : a;
}

}  // namespace

void ComputeNormals(const Vertices& v, std::span<const uint32_t> indices) {
    if (!v.data || v.count == 0) return;
    std::vector<V3> sum(v.count, V3{0, 0, 0});
    std::vector<uint8_t> used(v.count, 0);
    // Without indices consecutive vertices form triangles; with 7 vertices t takes 0 and 3, and
    // the seventh vertex is ignored.
    const size_t corners = indices.empty() ? v.count : indices.size();
    for (size_t t = 0; t + 3 <= corners; t += 3) {
        uint32_t i[3];
        for (int k = 0; k < 3; ++k) i[k] = indices.empty() ? uint32_t(t + k) : indices[t + k];
        if (i[0] >= v.count || i[1] >= v.count || i[2] >= v.count) continue;
        V3 a = Get(v, i[0], v.positionOffset), b = Get(v, i[1], v.positionOffset),
           c = Get(v, i[2], v.positionOffset);
        V3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        // Clockwise seen from the front in a left-handed frame: e1 x e2 points out.
        V3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        // The cross product is added unnormalised; its length is twice the triangle's area, so
        // larger triangles weigh more.
        for (uint32_t k : i) {
            sum[k] = {sum[k].x + n.x, sum[k].y + n.y, sum[k].z + n.z};
            used[k] = 1;
        }
    }
    // The used flag, not the sum, decides, so a used vertex whose normals cancel is written as
    // zero.
    for (uint32_t k = 0; k < v.count; ++k)
        if (used[k]) Put(v, k, v.normalOffset, Unit(sum[k]));
}

namespace {

// Gives each vertex the number of its group of vertices with the same position bits, groups
// numbered in order of first appearance; returns the number of groups.
uint32_t GroupByPosition(const Vertices& v, std::vector<uint32_t>& groupOf) {
    struct Slot {
        uint32_t x, y, z, group;  // group + 1, 0 for an empty slot
    };
    // A power of two at least twice the vertex count (20 vertices give 64), so the table stays at
    // most half full, probing always finds a free slot and masking replaces a modulo.
    size_t capacity = 16;
    while (capacity < size_t(v.count) * 2) capacity *= 2;
    std::vector<Slot> table(capacity, Slot{0, 0, 0, 0});
    groupOf.resize(v.count);
    uint32_t groups = 0;
    for (uint32_t i = 0; i < v.count; ++i) {
        uint32_t k[3];
        // Positions are compared as raw bits, so -0 and +0 fall into different groups.
        std::memcpy(k, v.data + size_t(i) * v.stride + v.positionOffset, sizeof k);
        size_t at =
            ((size_t(k[0]) * 73856093u) ^ (size_t(k[1]) * 19349663u) ^ (size_t(k[2]) * 83492791u)) &
            (capacity - 1);
        while (table[at].group &&
               !(table[at].x == k[0] && table[at].y == k[1] && table[at].z == k[2]))
            at = (at + 1) & (capacity - 1);
        // Groups are stored plus one so that 0 can mark an empty slot.
        if (!table[at].group) table[at] = {k[0], k[1], k[2], ++groups};
        groupOf[i] = table[at].group - 1;
    }
    return groups;
}

}  // namespace

void SmoothNormals(const Vertices& v, float threshold) {
    if (!v.data || v.count == 0) return;
    // Vertices grouped by the bits of their position, each group's members in vertex order.
    std::vector<uint32_t> groupOf;
    const uint32_t groups = GroupByPosition(v, groupOf);
    std::vector<uint32_t> start(size_t(groups) + 1, 0), members(v.count);
    // A counting sort: counts, then prefix sums, then a scatter in vertex order; groupOf {0,1,0}
    // gives start {0,2,3} and members {0,2,1}.
    for (uint32_t g : groupOf) ++start[g + 1];
    for (uint32_t g = 0; g < groups; ++g) start[g + 1] += start[g];
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < v.count; ++i) members[fill[groupOf[i]]++] = i;

    // Reading these copies keeps a normal smoothed earlier in the loop from feeding into its
    // neighbours.
    std::vector<V3> original(v.count);
    for (uint32_t i = 0; i < v.count; ++i) original[i] = Get(v, i, v.normalOffset);
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t* first = members.data() + start[g];
        const uint32_t* last = members.data() + start[g + 1];
        if (last - first < 2) continue;
        for (const uint32_t* a = first; a != last; ++a) {
            const uint32_t i = *a;
            V3 n = original[i], total = n;
            int neighbours = 0;
            for (const uint32_t* b = first; b != last; ++b) {
                const uint32_t j = *b;
                // The limit counts accepted neighbours only; rejected ones do not use it up.
                if (j == i || neighbours == 32) continue;
                V3 m = original[j];
                // Mean absolute component difference: (0,0,1) and (0,1,0) differ by 2/3, so a
                // threshold below that keeps them apart.
                float differ =
                    (std::fabs(n.x - m.x) + std::fabs(n.y - m.y) + std::fabs(n.z - m.z)) / 3;
                if (differ > threshold) continue;
                total = {total.x + m.x, total.y + m.y, total.z + m.z};
                ++neighbours;
            }
            // A vertex with no close neighbour keeps its normal as it was, not renormalised.
            if (neighbours) Put(v, i, v.normalOffset, Unit(total));
        }
    }
}

std::vector<uint32_t> WeldMap(const uint8_t* vertices, uint32_t count, uint32_t stride) {
    std::vector<uint32_t> map(count);
    struct Hash {
        const uint8_t* base;
        uint32_t stride;
        size_t operator()(uint32_t i) const {
            // The hash mixes every byte of the record, so records that Equal calls equal always
            // hash alike.
            size_t h = 1469598103934665603u;
            for (uint32_t b = 0; b < stride; ++b)
                h = (h ^ base[size_t(i) * stride + b]) * 1099511628211u;
            return h;
        }
    };
    struct Equal {
        const uint8_t* base;
        uint32_t stride;
        bool operator()(uint32_t a, uint32_t b) const {
            return std::memcmp(base + size_t(a) * stride, base + size_t(b) * stride, stride) == 0;
        }
    };
    // Keys are vertex indices, hashed and compared by the bytes they point at, so no record is
    // copied.
    std::unordered_map<uint32_t, uint32_t, Hash, Equal> first(count, Hash{vertices, stride},
                                                              Equal{vertices, stride});
    // emplace inserts only when no equal record is stored and returns the stored entry either way,
    // so the first index wins; records A B A give {0, 1, 0}.
    for (uint32_t i = 0; i < count; ++i) map[i] = first.emplace(i, i).first->second;
    return map;
}

}  // namespace nk::mesh
