/*
 * Turns a mesh into axis-aligned boxes that fill its inside. CarveIntoBoxes lays a grid over the
 * triangles' bounds with every cell solid. Carve then empties each column from the front and from
 * the back, up to the first surface it hits. Merge grows boxes over the solid cells that remain
 * and marks which of their faces are exposed. ConvertToBoxes writes one quad per exposed face and
 * swaps the result into the mesh.
 */
#include "engine/objects/boxes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/primitives.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

struct Triangle {
    math::Vec3 a, b, c;
};

// The triangles as corners of their own: strips and fans unrolled, indices followed.
std::vector<Triangle> Triangles(const MeshRecord& m, const VertexLayout& l) {
    std::vector<Triangle> out;
    const std::vector<uint32_t> corners = TriangleCorners(m);
    const uint32_t p = l.position;
    auto at = [&](uint32_t i) {
        return math::Vec3{ReadFloat(m, i, p), ReadFloat(m, i, p + 1), ReadFloat(m, i, p + 2)};
    };
    // Corners come in threes. A triangle with an index past vertexCount or a non-finite corner is
    // dropped, and trailing corners short of three are ignored.
    for (size_t k = 0; k + 3 <= corners.size(); k += 3) {
        if (corners[k] >= m.vertexCount || corners[k + 1] >= m.vertexCount ||
            corners[k + 2] >= m.vertexCount)
            continue;
        Triangle t{at(corners[k]), at(corners[k + 1]), at(corners[k + 2])};
        bool finite = true;
        for (const math::Vec3& v : {t.a, t.b, t.c})
            finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        if (finite) out.push_back(t);
    }
    return out;
}

// Where a line along z through (x, y) meets the triangle, either side facing; none for a
// triangle seen edge on.
std::optional<float> HitZ(const Triangle& t, double x, double y) {
    // wa, wb and wc are twice the signed areas of the triangles the point makes with each edge,
    // that is, unnormalised barycentric weights. Accepting all-nonnegative or all-nonpositive
    // weights lets either winding count and puts points on an edge inside. For example, corners
    // (0,0), (1,0) and (0,1) at the point (0.25, 0.25) give 0.5, 0.25 and 0.25 over an area of 1,
    // so z = 0.5 a.z + 0.25 b.z + 0.25 c.z.
    const double ax = t.a.x - x, ay = t.a.y - y, bx = t.b.x - x, by = t.b.y - y, cx = t.c.x - x,
                 cy = t.c.y - y;
    const double wa = bx * cy - by * cx, wb = cx * ay - cy * ax, wc = ax * by - ay * bx;
    const double area = wa + wb + wc;
    if (area == 0) return std::nullopt;
    const bool inside = (wa >= 0 && wb >= 0 && wc >= 0) || (wa <= 0 && wb <= 0 && wc <= 0);
    if (!inside) return std::nullopt;
    return float((wa * t.a.z + wb * t.b.z + wc * t.c.z) / area);
}

// The triangles each column of the grid may meet, by the triangles' extent in x and y.
class Columns {
  public:
    Columns(const std::vector<Triangle>& triangles, const BoxGrid& g) : g_(g) {
        lists_.resize(size_t(g.cells[0]) * size_t(g.cells[1]));
        for (uint32_t t = 0; t < triangles.size(); ++t) {
            const Triangle& tri = triangles[t];
            // Maps a triangle's extent to cell indices. first is clamped to 0..n and last to
            // -1..n-1, so a triangle wholly outside the grid gives an empty range. With min 0,
            // cell 2, n 4 and x from 3 to 9, first is 1 and last is 4 clamped to 3, giving columns
            // 1 to 3.
            auto span = [&](float a, float b, float c, float min, float cell, int n) {
                const float lo = std::fmin(a, std::fmin(b, c)), hi = std::fmax(a, std::fmax(b, c));
                const double first = std::floor((double(lo) - min) / cell),
                             last = std::floor((double(hi) - min) / cell);
                return std::array<int, 2>{int(std::clamp(first, 0.0, double(n))),
                                          int(std::clamp(last, -1.0, double(n - 1)))};
            };
            auto xs = span(tri.a.x, tri.b.x, tri.c.x, g.min.x, g.cell.x, g.cells[0]);
            auto ys = span(tri.a.y, tri.b.y, tri.c.y, g.min.y, g.cell.y, g.cells[1]);
            for (int j = ys[0]; j <= ys[1]; ++j)
                for (int i = xs[0]; i <= xs[1]; ++i)
                    lists_[size_t(j) * size_t(g.cells[0]) + size_t(i)].push_back(t);
        }
    }
    // There is no bounds check, so i and j must lie inside the grid.
    const std::vector<uint32_t>& Of(int i, int j) const {
        return lists_[size_t(j) * size_t(g_.cells[0]) + size_t(i)];
    }

  private:
    const BoxGrid& g_;
    std::vector<std::vector<uint32_t>> lists_;
};

class Grid {
  public:
    // Every cell starts solid; Carve empties cells and Merge claims them. The index runs i
    // fastest, then j, then k.
    explicit Grid(std::array<int, 3> n) : n_(n), cells_(size_t(n[0]) * n[1] * n[2], kSolid) {}
    static constexpr uint8_t kEmpty = 0, kSolid = 1, kTaken = 2;
    uint8_t& At(int i, int j, int k) {
        return cells_[(size_t(k) * size_t(n_[1]) + size_t(j)) * size_t(n_[0]) + size_t(i)];
    }
    bool Inside(int i, int j, int k) const {
        return i >= 0 && j >= 0 && k >= 0 && i < n_[0] && j < n_[1] && k < n_[2];
    }
    // Every cell of the slab next to the box on this side (-x, +x, -y, +y, -z, +z) passes.
    template <typename Test>
    bool Slab(const CellBox& b, int side, Test test) {
        // axis is side / 2. Even sides take the layer below lo and odd sides the layer above hi,
        // across the box's full extent on the other two axes. test must itself cope with cells
        // outside the grid.
        const int axis = side / 2;
        std::array<int, 3> lo = b.lo, hi = b.hi;
        lo[size_t(axis)] = hi[size_t(axis)] =
            side % 2 ? b.hi[size_t(axis)] + 1 : b.lo[size_t(axis)] - 1;
        for (int k = lo[2]; k <= hi[2]; ++k)
            for (int j = lo[1]; j <= hi[1]; ++j)
                for (int i = lo[0]; i <= hi[0]; ++i)
                    if (!test(i, j, k)) return false;
        return true;
    }

  private:
    std::array<int, 3> n_;
    std::vector<uint8_t> cells_;
};

// Empties each column's cells before the first hit, from the front and from the back.
void Carve(Grid& grid, const BoxGrid& g, const std::vector<Triangle>& triangles) {
    const Columns columns(triangles, g);
    const int nz = g.cells[2];
    // A hit within half a cell plus 0.1 of the start means the surface sits at the grid's face, so
    // nothing is emptied from that side.
    const float threshold = g.cell.z / 2 + 0.1f;
    for (int j = 0; j < g.cells[1]; ++j)
        for (int i = 0; i < g.cells[0]; ++i)
            for (int from = 0; from < 2; ++from) {  // 0: the front, 1: the back
                // The start lies half a cell outside the grid, in front of cell 0 or behind cell
                // nz - 1.
                const float startZ =
                    from == 0 ? g.min.z - g.cell.z / 2 : g.min.z + (float(nz) + 0.5f) * g.cell.z;
                int limit = nz - 1, hitting = 0;
                float sum = 0;
                // Nine samples are taken at thirds of the cell across x and y. A sample with no
                // hit adds nothing, so a column that no sample hits is emptied from end to end.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const float x = g.min.x + (float(i) + 0.5f) * g.cell.x +
                                        float(dx) * g.cell.x / 3,
                                    y = g.min.y + (float(j) + 0.5f) * g.cell.y +
                                        float(dy) * g.cell.y / 3;
                        std::optional<float> nearest;
                        for (uint32_t t : columns.Of(i, j)) {
                            std::optional<float> z = HitZ(triangles[t], x, y);
                            if (!z) continue;
                            const float d = from == 0 ? *z - startZ : startZ - *z;
                            if (d >= 0 && (!nearest || d < *nearest)) nearest = d;
                        }
                        if (!nearest) continue;
                        if (*nearest <= threshold) {
                            limit = -1;
                        } else {
                            sum += *nearest - g.cell.z / 2;
                            ++hitting;
                        }
                    }
                // With cell.z 2 and an average nearest distance of 5.5: a = 5.5 - 1 - 0.5 = 4, and
                // 4 / 2 = 2, so cells 0 to 2 from that side are emptied. If a near hit has already
                // set limit to -1, min keeps it at -1.
                if (hitting > 0) {
                    const float a = sum / float(hitting) - 0.5f;
                    limit = std::min(limit, int(a / g.cell.z));
                }
                for (int c = 0; c <= limit; ++c)
                    grid.At(i, j, from == 0 ? c : nz - 1 - c) = Grid::kEmpty;
            }
}

// Solid cells into boxes, k outermost; each box grows a slab a side while it can.
void Merge(Grid& grid, BoxGrid& g) {
    // Out-of-grid, emptied and taken cells all block growth.
    auto free = [&](int i, int j, int k) {
        return grid.Inside(i, j, k) && grid.At(i, j, k) == Grid::kSolid;
    };
    for (int k = 0; k < g.cells[2]; ++k)
        for (int j = 0; j < g.cells[1]; ++j)
            for (int i = 0; i < g.cells[0]; ++i) {
                if (grid.At(i, j, k) != Grid::kSolid) continue;
                CellBox b{{i, j, k}, {i, j, k}, {}};
                // Each round tries the six sides in order and grows the box by one layer wherever
                // the whole slab is free; rounds repeat until none grows. Claimed cells become
                // taken, so boxes never overlap and later seeds skip them.
                for (bool grew = true; grew;) {
                    grew = false;
                    for (int side = 0; side < 6; ++side)
                        if (grid.Slab(b, side, free)) {
                            const size_t axis = size_t(side / 2);
                            (side % 2 ? b.hi[axis] : b.lo[axis]) += side % 2 ? 1 : -1;
                            grew = true;
                        }
                }
                for (int z = b.lo[2]; z <= b.hi[2]; ++z)
                    for (int y = b.lo[1]; y <= b.hi[1]; ++y)
                        for (int x = b.lo[0]; x <= b.hi[0]; ++x) grid.At(x, y, z) = Grid::kTaken;
                g.boxes.push_back(b);
            }
    // Exposed: on the border, or beside an empty cell.
    for (CellBox& b : g.boxes)
        for (int side = 0; side < 6; ++side) {
            const size_t axis = size_t(side / 2);
            const int next = side % 2 ? b.hi[axis] + 1 : b.lo[axis] - 1;
            // The border is tested first, so Slab is only asked about cells inside the grid. A
            // side is exposed if any neighbour in its slab was carved empty, not merely claimed by
            // another box.
            b.exposed[size_t(side)] =
                next < 0 || next >= g.cells[axis] || !grid.Slab(b, side, [&](int x, int y, int z) {
                    return grid.At(x, y, z) != Grid::kEmpty;
                });
        }
}

}  // namespace

// Refuses more than 50 cells on any axis, a layout without position or with rhw, and a vertex
// buffer shorter than vertexCount * vertexSize. Cell counts below 3, 1 and 3 are raised to those
// values.
bool CarveIntoBoxes(const MeshRecord& mesh, int nx, int ny, int nz, BoxGrid& out) {
    out = BoxGrid{};
    VertexLayout l;
    if (nx > 50 || ny > 50 || nz > 50 || !ComputeVertexLayout(mesh, l) || !l.hasPosition ||
        l.hasRhw || mesh.vertices.size() < size_t(mesh.vertexCount) * mesh.vertexSize)
        return false;
    out.cells = {std::max(nx, 3), std::max(ny, 1), std::max(nz, 3)};
    const std::vector<Triangle> triangles = Triangles(mesh, l);
    if (triangles.empty()) return false;
    // Bounds of the triangles' corners alone.
    math::Vec3 lo{1e6f, 1e6f, 1e6f}, hi{-1e6f, -1e6f, -1e6f};
    for (const Triangle& t : triangles)
        for (const math::Vec3& p : {t.a, t.b, t.c}) {
            lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
            hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        }
    out.min = lo;
    // Cells are at least 1 unit wide: an extent of 10 over 4 cells gives 2.5, while an extent of 2
    // over 4 gives 1, so the grid can reach past the mesh.
    auto size = [](float extent, int n) { return std::fmax((extent) / float(n), 1.0f); };
    out.cell = {size(hi.x - lo.x, out.cells[0]), size(hi.y - lo.y, out.cells[1]),
                size(hi.z - lo.z, out.cells[2])};
    // Summing all six values catches any NaN or infinity in one test.
    if (!std::isfinite(out.cell.x + out.cell.y + out.cell.z + lo.x + lo.y + lo.z)) return false;
    Grid grid(out.cells);
    Carve(grid, out, triangles);
    Merge(grid, out);
    return true;
}

bool ConvertToBoxes(MeshRecord& mesh, int nx, int ny, int nz) {
    BoxGrid g;
    if (!CarveIntoBoxes(mesh, nx, ny, nz, g)) return false;
    uint64_t sides = 0;
    for (const CellBox& b : g.boxes)
        for (bool e : b.exposed) sides += e;
    // Each exposed face needs 4 vertices and 6 indices. 10000 faces (60000 indices) pass, while
    // 11000 faces (66000 indices) are refused.
    if (sides * 6 > 65535) return false;
    MeshRecord out;
    out.format = mesh.format, out.declaration = mesh.declaration, out.vertexSize = mesh.vertexSize;
    if (!AllocateMeshStorage(out, uint32_t(sides * 4), uint32_t(sides * 6))) return false;
    // Box faces by side: -x, +x, -y, +y, -z, +z.
    static constexpr uint32_t kFace[6] = {5, 4, 3, 2, 0, 1};
    uint32_t quad = 0;
    for (const CellBox& b : g.boxes) {
        // Converts cell indices to space: cells 1 to 2 with a cell size of 2.5 from min 0 span 2.5
        // to 7.5.
        const math::Vec3 lo{g.min.x + float(b.lo[0]) * g.cell.x,
                            g.min.y + float(b.lo[1]) * g.cell.y,
                            g.min.z + float(b.lo[2]) * g.cell.z};
        const math::Vec3 hi{g.min.x + float(b.hi[0] + 1) * g.cell.x,
                            g.min.y + float(b.hi[1] + 1) * g.cell.y,
                            g.min.z + float(b.hi[2] + 1) * g.cell.z};
        for (int side = 0; side < 6; ++side)
            if (b.exposed[size_t(side)]) {
                WriteBoxFace(out, 4 * quad, 6 * quad, kFace[side], lo, hi, 0xFFFFFFFFu);
                ++quad;
            }
    }
    // Swapping gives the mesh the new buffers. The backup is cleared because it no longer matches
    // the vertices, and the draw counts and bounds follow the new data.
    mesh.vertices.swap(out.vertices);
    mesh.indices.swap(out.indices);
    mesh.vertexCount = out.vertexCount, mesh.indexCount = out.indexCount;
    mesh.primitiveType = render::kTriangleList;
    mesh.drawVertexCount = mesh.vertexCount;
    mesh.drawPrimitiveCount = mesh.indexCount / 3;
    mesh.backup.clear();
    mesh.verticesChanged = true;
    ComputeMeshBounds(mesh);
    return true;
}

}  // namespace nk::objects

namespace nk {

// The two unnamed arguments are ignored. A failed conversion leaves the mesh unchanged and raises
// no error.
void ConvertMeshToBoxes(int mesh, int, int, int xCells, int yCells, int zCells) {
    if (objects::MeshRecord* m = objects::FindMesh(mesh))
        objects::ConvertToBoxes(*m, xCells, yCells, zCells);
}

}  // namespace nk
