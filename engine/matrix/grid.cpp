// Grid data: heights, normals and tiles per grid point, the shifts, and the ground height
// under a point.
#include <algorithm>
#include <cmath>

#include "engine/core/c_random.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/state.h"

namespace nk::matrix {

namespace {

// The grid point (x, z), or null after 7017; points include the far edges.
GridPoint* PointAt(MatrixRecord& m, int x, int z) {
    if (x < 0 || z < 0 || x > m.tilesAcross || z > m.tilesDown) {
        S().link.Error(7017);
        return nullptr;
    }
    return &m.Point(x, z);
}

bool ValidTile(const MatrixRecord& m, int tile) {
    return tile >= 1 && tile <= int64_t(m.divideAcross) * m.divideDown;
}

// Rewrites every grid point from the scratch copy: the point (x, z) takes old point
// from(x, z), its tile the old tile of that point's column and row modulo the tile counts.
template <typename From>
void Shift(MatrixRecord& m, From from) {
    m.scratch = m.grid;
    for (int z = 0; z < m.pointsDown; ++z)
        for (int x = 0; x < m.pointsAcross; ++x) {
            auto [fx, fz] = from(x, z);
            GridPoint& p = m.Point(x, z);
            const GridPoint& old = m.scratch[size_t(fz) * m.pointsAcross + fx];
            p.height = old.height;
            p.normal = old.normal;
            p.tile = m.scratch[size_t(fz % m.tilesDown) * m.pointsAcross + fx % m.tilesAcross].tile;
        }
}

}  // namespace

float GroundHeight(const MatrixRecord& m, float x, float z) {
    // Clamped first, so that points left of or above the edge take the edge's height rather
    // than an extrapolation, and no NaN or huge value reaches the conversions below.
    const float width = float(m.width), depth = float(m.depth);
    x = x >= 0 ? std::min(x, width) : 0;
    z = z >= 0 ? std::min(z, depth) : 0;
    const float tw = width / float(m.tilesAcross), td = depth / float(m.tilesDown);
    const int gx = std::min(int(x / tw), m.tilesAcross), gz = std::min(int(z / td), m.tilesDown);
    const int gx1 = std::min(gx + 1, m.tilesAcross), gz1 = std::min(gz + 1, m.tilesDown);
    const float h00 = m.Point(gx, gz).height, h10 = m.Point(gx1, gz).height;
    const float h01 = m.Point(gx, gz1).height, h11 = m.Point(gx1, gz1).height;
    const float x0 = tw * float(gx), z0 = td * float(gz);
    const float dx = x - x0, dz = z - z0;
    const float t = td != 0 ? dz / td : 0;
    const float diagonalX = x0 + tw * t;
    const float hd = h00 + t * (h11 - h00);
    // The drawn diagonal runs corner to corner, so the side is chosen in tile proportions.
    float edgeX, he;
    if (dx * td <= dz * tw) {
        edgeX = x0;
        he = h00 + t * (h01 - h00);
    } else {
        edgeX = x0 + tw;
        he = h10 + t * (h11 - h10);
    }
    const float span = edgeX - diagonalX;
    const float s = span != 0 ? (x - diagonalX) / span : 0;
    return hd + s * (he - hd);
}

}  // namespace nk::matrix

namespace nk {

using namespace matrix;

void SetMatrixHeight(int number, int x, int z, float height) {
    if (MatrixRecord* m = Target(number))
        if (GridPoint* p = PointAt(*m, x, z)) p->height = height;
}

float GetMatrixHeight(int number, int x, int z) {
    if (MatrixRecord* m = Target(number))
        if (GridPoint* p = PointAt(*m, x, z)) return p->height;
    return 0;
}

void SetMatrixNormal(int number, int x, int z, float nx, float ny, float nz) {
    if (MatrixRecord* m = Target(number))
        if (GridPoint* p = PointAt(*m, x, z)) p->normal = {nx, nz, -ny};
}

void SetMatrixTile(int number, int x, int z, int tile) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    if (x < 0 || z < 0 || x >= m->tilesAcross || z >= m->tilesDown) return S().link.Error(7017);
    if (!ValidTile(*m, tile)) return S().link.Error(7016);
    m->Point(x, z).tile = tile;
}

void FillMatrix(int number, float height, int tile) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    if (!ValidTile(*m, tile)) return S().link.Error(7016);
    for (GridPoint& p : m->grid) {
        p.height = height;
        p.tile = tile;
    }
}

void RandomizeMatrix(int number, int maximum) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    core::CRandom& random = core::SharedCRandom();
    for (GridPoint& p : m->grid) p.height = maximum > 0 ? float(random.Next() % maximum) : 0;
}

void ShiftMatrixUp(int number) {
    if (MatrixRecord* m = Target(number))
        Shift(*m, [M = m->tilesDown](int x, int z) {
            return std::pair{x, z == 0 ? M - 1 : z - 1};
        });
}

void ShiftMatrixDown(int number) {
    if (MatrixRecord* m = Target(number))
        Shift(*m, [M = m->tilesDown](int x, int z) { return std::pair{x, z == M ? 1 : z + 1}; });
}

void ShiftMatrixRight(int number) {
    if (MatrixRecord* m = Target(number))
        Shift(*m, [N = m->tilesAcross](int x, int z) {
            return std::pair{x == 0 ? N - 1 : x - 1, z};
        });
}

void ShiftMatrixLeft(int number) {
    if (MatrixRecord* m = Target(number))
        Shift(*m, [N = m->tilesAcross](int x, int z) { return std::pair{x == N ? 1 : x + 1, z}; });
}

float GetGroundHeight(int number, float x, float z) {
    const MatrixRecord* m = Target(number);
    return m ? GroundHeight(*m, x, z) : 0;
}

}  // namespace nk
