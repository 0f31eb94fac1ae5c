// Writing the grid into the vertex buffer, and the tile texture it is cut from.
#include <algorithm>

#include "engine/core/host.h"
#include "engine/image/services.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/state.h"

namespace nk::matrix {

namespace {

// Image sizes the texture is cut from: powers of two up to 2048, 4096 up to there.
int TextureSize(int size) {
    // Sizes above 4096 stay as they are and those above 2048 become 4096. Smaller ones round up to
    // a power of two: 600 becomes 1024, and 0 or 1 becomes 1.
    if (size > 4096) return size;
    if (size > 2048) return 4096;
    int p = 1;
    while (p < size) p *= 2;
    return p;
}

}  // namespace

bool WriteVertices(MatrixRecord& m) {
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    if (!m.vertices || m.vertices->Lock(0, 0, &data, 0) != render::kOk) {
        ReportRuntimeMessage("Failed to lock vertex buffer for matrix manipulation");
        return false;
    }
    auto* v = static_cast<MatrixVertex*>(data);
    const int N = m.tilesAcross, M = m.tilesDown;
    // A divide below 1 was refused with a message; cut the image whole rather than by it.
    const int across = std::max(m.divideAcross, 1), down = std::max(m.divideDown, 1);
    // Each tile owns four vertices starting at tile x 4. The lambda writes one corner's height,
    // negated because -z is up in the grid frame, and its normal.
    auto set = [&](int64_t tile, int corner, const GridPoint& p) {
        MatrixVertex& c = v[tile * 4 + corner];
        c.z = -p.height;
        c.nx = p.normal.x;
        c.ny = p.normal.y;
        c.nz = p.normal.z;
    };
    // Each grid point feeds up to four tiles, so corner 0 of a tile is point (x, z), corner 1 is
    // (x, z + 1), corner 2 is (x + 1, z + 1) and corner 3 is (x + 1, z). Neighbouring tiles thus
    // get equal heights along shared edges.
    for (int z = 0; z <= M; ++z)
        for (int x = 0; x <= N; ++x) {
            const GridPoint& p = m.Point(x, z);
            const int64_t row = int64_t(z) * N, below = int64_t(z - 1) * N;
            if (x < N && z < M) set(row + x, 0, p);
            if (x > 0 && z < M) set(row + x - 1, 3, p);
            if (x < N && z > 0) set(below + x, 1, p);
            if (x > 0 && z > 0) set(below + x - 1, 2, p);
            // Points on the far edges are no tile's corner 0, so no texture coordinates are set
            // from them.
            if (x == N || z == M) continue;
            // Image tiles number from 1 row by row. Tile 6 in a 4 x 2 cut gives t = 5, column 1
            // and row 1, so u runs 0.25 to 0.5 and v runs 0.5 to 1.
            const int t = p.tile - 1;
            const float u0 = float(t % across) / float(across), u1 = u0 + 1.0f / float(across);
            const float w0 = float(t / across) / float(down), w1 = w0 + 1.0f / float(down);
            MatrixVertex* c = &v[(row + x) * 4];
            const float iu = m.insetU, iv = m.insetV;
            // The inset moves each edge inward within the tile image; corners 0 and 3 take the
            // bottom v, and corners 1 and 2 the top.
            c[0].u = u0 + iu, c[0].v = w1 - iv;
            c[1].u = u0 + iu, c[1].v = w0 + iv;
            c[2].u = u1 - iu, c[2].v = w0 + iv;
            c[3].u = u1 - iu, c[3].v = w1 - iv;
        }
    m.vertices->Unlock();
    return true;
}

}  // namespace nk::matrix

namespace nk {

using namespace matrix;

void UpdateMatrix(int number) {
    if (MatrixRecord* m = Target(number)) WriteVertices(*m);
}

void PrepareMatrixTexture(int number, int imageNumber, int across, int down) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    if (!ValidNumber(imageNumber)) return S().link.Error(501);
    if (!image::ImageExistQuiet(imageNumber)) return S().link.Error(502);
    // A zero count returns before anything changes; negative counts go on, are stored and are
    // reported below.
    if (across == 0 || down == 0) return;
    const int width = image::ImageWidth(imageNumber), height = image::ImageHeight(imageNumber);
    const int fitWidth = TextureSize(width), fitHeight = TextureSize(height);
    // An image whose sides do not fit is stretched to the fitted size before its texture is taken.
    if (fitWidth != width || fitHeight != height)
        image::StretchImageTexture(imageNumber, fitWidth, fitHeight);
    render::BaseTexture* texture = image::ImageTexture(imageNumber);
    if (texture) texture->AddRef();
    // Our own reference: the image may be deleted while the matrix still draws it.
    m->texture.reset(texture);
    m->divideAcross = across;
    m->divideDown = down;
    if (!texture) ReportRuntimeMessage("Invalid image specified for matrix");
    if (across < 1 || down < 1) ReportRuntimeMessage("Invalid texture divide");
    // A new texture turns wireframe off and sets every tile to image tile 1, then rewrites the
    // vertices so the texture shows at once.
    m->wireframe = false;
    for (GridPoint& p : m->grid) p.tile = 1;
    WriteVertices(*m);
}

void SetMatrixTexture(int number, int mode, int mipFilter) {
    MatrixRecord* m = Target(number);
    // A mode outside 0..2 changes nothing, not even the mip filter; the mode is stored plus one,
    // the device's numbering for wrap, mirror and clamp.
    if (!m || mode < 0 || mode > 2) return;
    m->addressMode = uint32_t(mode + 1);
    m->mipFilter = uint32_t(mipFilter);
}

void SetMatrixTextureInset(int number, float insetU, float insetV) {
    if (MatrixRecord* m = Target(number)) m->insetU = insetU, m->insetV = insetV;
}

int MatrixTileCount(int number) {
    const MatrixRecord* m = Target(number);
    if (!m) return 0;
    // The product is taken in 64 bits and clamped: 50,000 x 50,000 returns 2,147,483,647.
    return int(std::clamp<int64_t>(int64_t(m->divideAcross) * m->divideDown, INT32_MIN, INT32_MAX));
}

int MatrixTilesExist(int number) {
    const MatrixRecord* m = Target(number);
    return m && m->texture ? 1 : 0;
}

}  // namespace nk
