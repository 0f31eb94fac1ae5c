// The matrix bank: making a matrix (grid, vertex buffer, index chunks), deleting it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/camera/services.h"
#include "engine/core/host.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/state.h"

namespace nk::matrix {

State& S() {
    static State state;
    return state;
}

MatrixRecord* Target(int number) { return S().bank.Lookup(number); }

void Destroy(int number) { S().bank.Remove(number); }

void DestroyAll() { S().bank.Clear(); }

// The grid's triangles are split into index chunks that 16-bit indices can address.
std::vector<ChunkSpan> ChunkLayout(int64_t tiles) {
    const int64_t triangles = tiles * 2;
    // Up to 65535 indices fit in one chunk: 10 by 10 tiles make 200 triangles and 600 indices,
    // which gives a single span {200, 0}.
    if (triangles * 3 <= 65535) return {{triangles, 0}};
    std::vector<ChunkSpan> chunks;
    for (int64_t first = 0; first < triangles; first += kChunkTriangles)
        chunks.push_back({std::min(kChunkTriangles, triangles - first), first * 2});
    return chunks;
}

namespace {

// Counts what a matrix takes against the module's limit, so that sizes that would not fit
// (or would overflow 32 bits on the way) fail as a refused allocation does.
class Budget {
  public:
    explicit Budget(uint64_t limit) : left_(limit) {}
    // False, showing the message, when count items of size bytes do not fit.
    bool Take(uint64_t count, uint64_t size, const char* message) {
        // Dividing instead of multiplying keeps count * size from overflowing: with 100 bytes left
        // and size 36, 100 / 36 = 2, so a count of 3 fails.
        if (count > left_ / size) {
            ReportRuntimeMessage(message);
            return false;
        }
        left_ -= count * size;
        return true;
    }

  private:
    uint64_t left_;
};

bool Fail() {
    S().link.Error(7015);
    return false;
}

template <typename T>
bool Allocate(std::vector<T>& v, size_t count, const T& value, const char* message) {
    // A refused allocation becomes the runtime message and false, so callers fail the same way as
    // a Budget refusal.
    try {
        v.assign(count, value);
        return true;
    } catch (const std::bad_alloc&) {
        ReportRuntimeMessage(message);
        return false;
    }
}

bool CheckSizes(uint64_t points, uint64_t tiles) {
    Budget budget(S().memoryLimit);
    // One budget is shared by every take, so the sizes together must fit the limit, and the first
    // take that does not fit picks the message. A tile counts 144 bytes of vertices and 12 bytes
    // of indices, each twice.
    return budget.Take(points, 36, "Unable to allocate temporary height array for matrix") &&
           budget.Take(points, 4, "Unable to allocate temporary tile array for matrix") &&
           budget.Take(points, sizeof(GridPoint),
                       "Unable to allocate tile properties array for matrix") &&
           budget.Take(tiles, 144, "Failed to allocate vertex memory for matrix creation") &&
           budget.Take(tiles, 144, "Failed to create matrix vertex buffer") &&
           budget.Take(tiles, 12, "Failed to allocate temporary index buffer") &&
           budget.Take(tiles, 12, "Failed to create index buffer for matrix");
}

bool MakeVertices(MatrixRecord& m, render::Device* d) {
    const int64_t tiles = m.Tiles();
    std::vector<MatrixVertex> data;
    // Each tile gets its own four vertices, none shared with its neighbours.
    if (!Allocate(data, size_t(tiles * 4), MatrixVertex{},
                  "Failed to allocate vertex memory for matrix creation"))
        return false;
    // A width of 100 over 4 tiles gives tw 25, so tile tx = 1 spans x 25 to 50.
    const float tw = float(m.width) / float(m.tilesAcross);
    const float td = float(m.depth) / float(m.tilesDown);
    // In tile units the corners go (0,0), (0,1), (1,1), (1,0), with v running against z, so each
    // tile carries the whole texture.
    static constexpr int kCornerX[4] = {0, 0, 1, 1}, kCornerZ[4] = {0, 1, 1, 0};
    static constexpr float kCornerU[4] = {0, 0, 1, 1}, kCornerV[4] = {1, 0, 0, 1};
    MatrixVertex* v = data.data();
    for (int tz = 0; tz < m.tilesDown; ++tz)
        for (int tx = 0; tx < m.tilesAcross; ++tx)
            for (int c = 0; c < 4; ++c)
                *v++ = {float(tx + kCornerX[c]) * tw,
                        float(tz + kCornerZ[c]) * td,
                        0,
                        0,
                        0,
                        -1,
                        kMatrixDiffuse,
                        kCornerU[c],
                        kCornerV[c]};

    const uint32_t bytes = uint32_t(tiles * 144);
    render::VertexBuffer* vb = nullptr;
    // A null device fails here with the buffer message; MakeIndices never checks d, because it
    // runs only after this succeeds.
    if (!d || d->CreateVertexBuffer(bytes, render::kUsageDynamic, kMatrixFvf, render::kPoolDefault,
                                    &vb) != render::kOk) {
        ReportRuntimeMessage("Failed to create matrix vertex buffer");
        return false;
    }
    // The record owns the buffer from here, so the failures below leave it with the record, which
    // MakeMatrix discards on failure.
    m.vertices.reset(vb);
    void* p = nullptr;
    if (vb->Lock(0, 0, &p, 0) != render::kOk) {
        ReportRuntimeMessage("Failed to lock vertex buffer for matrix creation");
        return false;
    }
    std::memcpy(p, data.data(), bytes);
    if (vb->Unlock() != render::kOk) {
        ReportRuntimeMessage("Failed to unlock vertex buffer for matrix creation");
        return false;
    }
    return true;
}

// Two triangles a tile, (0, 1, 2) and (0, 2, 3), in chunks of whole tiles.
bool MakeIndices(MatrixRecord& m, render::Device* d) {
    m.layout = ChunkLayout(m.Tiles());
    for (const ChunkSpan& chunk : m.layout) {
        const int64_t count = chunk.triangles;
        std::vector<uint16_t> indices;
        if (!Allocate(indices, size_t(count * 3), uint16_t(0),
                      "Failed to allocate temporary index buffer"))
            return false;
        // There are count / 2 tiles at six indices each, count * 3 in all; c0 counts from the
        // chunk's own first vertex, so tile t uses vertices 4t to 4t + 3.
        for (int64_t t = 0; t < count / 2; ++t) {
            const uint16_t c0 = uint16_t(t * 4);
            const uint16_t six[6] = {c0, uint16_t(c0 + 1), uint16_t(c0 + 2),
                                     c0, uint16_t(c0 + 2), uint16_t(c0 + 3)};
            std::memcpy(&indices[size_t(t * 6)], six, sizeof six);
        }
        // Each index takes two bytes: 200 triangles make 600 indices and 1200 bytes.
        const uint32_t bytes = uint32_t(count * 6);
        render::IndexBuffer* ib = nullptr;
        if (d->CreateIndexBuffer(bytes, render::kUsageWriteOnly, render::kFormatIndex16,
                                 render::kPoolDefault, &ib) != render::kOk) {
            ReportRuntimeMessage("Failed to create index buffer for matrix");
            return false;
        }
        // The record keeps the index buffer before it is locked, as with the vertex buffer.
        m.chunks.emplace_back(ib);
        void* p = nullptr;
        if (ib->Lock(0, 0, &p, 0) != render::kOk) {
            ReportRuntimeMessage("Failed to lock index buffer for matrix");
            return false;
        }
        std::memcpy(p, indices.data(), bytes);
        if (ib->Unlock() != render::kOk) {
            ReportRuntimeMessage("Failed to unlock index buffer");
            return false;
        }
    }
    return true;
}

}  // namespace

}  // namespace nk::matrix

namespace nk {

using namespace matrix;

void MakeMatrix(int number, float width, float depth, int tilesAcross, int tilesDown) {
    State& s = S();
    // An out-of-range number returns without an error code.
    if (!s.bank.InRange(number)) return;
    if (s.bank.Exists(number)) return s.link.Error(7009);
    // The test is written as !(x > 0) so that NaN is refused too.
    if (!(width > 0) || !(depth > 0)) return s.link.Error(7011);
    if (tilesAcross <= 0 || tilesDown <= 0) return s.link.Error(7012);
    // Sizes past the int range are refused with those too small to make a tile.
    if (!(width < 2147483520.0f) || !(depth < 2147483520.0f) || int(width) < 1 || int(depth) < 1) {
        ReportRuntimeMessage("Invalid parameter specifed for matrix creation");
        Fail();
        return;
    }
    // The products are 64-bit because 100000 by 100000 tiles is 10^10, past 32 bits, and
    // CheckSizes then judges it; points are one more each way, so 10 by 10 tiles have 121 points.
    const uint64_t tiles = uint64_t(tilesAcross) * uint64_t(tilesDown);
    const uint64_t points = (uint64_t(tilesAcross) + 1) * (uint64_t(tilesDown) + 1);
    if (!CheckSizes(points, tiles)) {
        Fail();
        return;
    }

    auto m = std::make_unique<MatrixRecord>();
    m->number = number;
    // The size is truncated to whole units, so 100.7 becomes 100, while the camera below still
    // uses the float values.
    m->width = int(width);
    m->depth = int(depth);
    m->tilesAcross = tilesAcross;
    m->tilesDown = tilesDown;
    m->pointsAcross = tilesAcross + 1;
    m->pointsDown = tilesDown + 1;
    m->device = s.device;
    // The parts are built in this order and the record is added to the bank only when every step
    // succeeds, so a failure leaves no entry and m is discarded with whatever it holds.
    if (!Allocate(m->scratch, size_t(points), GridPoint{},
                  "Unable to allocate temporary height array for matrix") ||
        !Allocate(m->grid, size_t(points), GridPoint{},
                  "Unable to allocate tile properties array for matrix") ||
        !MakeVertices(*m, s.device) || !MakeIndices(*m, s.device)) {
        Fail();
        return;
    }
    MatrixRecord& added = s.bank.Add(number, std::move(m));
    // The placement is set only after Add, on the record the bank holds.
    added.position.scale = {1, 1, 1};
    added.position.position = {0, 0, 0};
    added.position.rotation = {90, 0, 0};
    core::UpdateWorld(added.position);
    // A 100 by 200 matrix passes the centre (50, 0, 100) and 30.
    camera::PlaceForObject({width * 0.5f, 0, depth * 0.5f}, (width + depth) / 10);
}

void DeleteMatrix(int number) {
    if (Target(number)) Destroy(number);
}

int MatrixExist(int number) {
    // An out-of-range number reads as 0, not as an error.
    if (!S().bank.InRange(number)) return 0;
    return S().bank.Exists(number) ? 1 : 0;
}

}  // namespace nk
