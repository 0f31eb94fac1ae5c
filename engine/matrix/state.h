// The matrix bank and the module's links, shared by the module's files.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/core/position_block.h"
#include "engine/platform/render/render.h"

namespace nk::matrix {

// Heights and normals per grid point; the normal in the grid's local frame, where -z is up.
struct GridPoint {
    float height = 0;
    int32_t tile = 0;  // 1-based image tile of the tile whose corner 0 this is; 0 until set
    math::Vec3 normal{0, 0, -1};
};

struct MatrixVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(MatrixVertex) == 36);

inline constexpr uint32_t kMatrixFvf = 0x152;
inline constexpr uint32_t kMatrixDiffuse = 0x80FFFFFF;
// Triangles of one index buffer: 65,532 16-bit indices, 43,688 vertices.
inline constexpr int64_t kChunkTriangles = 21844;

// The index buffers of a grid of `tiles` tiles: one while 6 x tiles indices fit in 16 bits,
// else chunks of whole tiles, each indexing from its first vertex (drawn as base vertex).
struct ChunkSpan {
    int64_t triangles;
    int64_t baseVertex;
};
std::vector<ChunkSpan> ChunkLayout(int64_t tiles);

// Device buffers release themselves.
struct Releaser {
    void operator()(render::RefCounted* r) const {
        if (r) r->Release();
    }
};
template <typename T>
using DevicePtr = std::unique_ptr<T, Releaser>;

struct MatrixRecord {
    core::PositionBlock position;
    DevicePtr<render::VertexBuffer> vertices;
    std::vector<DevicePtr<render::IndexBuffer>> chunks;
    std::vector<ChunkSpan> layout;           // what each of chunks draws
    DevicePtr<render::BaseTexture> texture;  // slot 0, a reference of our own
    render::Device* device = nullptr;
    std::vector<GridPoint> grid;  // (across + 1) x (down + 1), row-major by z
    // Scratch copies the shifts rewrite the grid from.
    std::vector<GridPoint> scratch;

    int number = 0;
    int width = 0, depth = 0;  // world units
    int tilesAcross = 0, tilesDown = 0;
    int pointsAcross = 0, pointsDown = 0;
    int divideAcross = 1, divideDown = 1;
    uint32_t filter = render::kFilterLinear;
    int ghostMode = 0;
    uint32_t addressMode = render::kAddressWrap;
    uint32_t mipFilter = render::kFilterLinear;
    bool wireframe = true, lighting = true, culling = true, transparency = false;
    bool depthTest = true, fog = true, ambient = true, ghost = false, latePass = false;
    float insetU = 0, insetV = 0;

    int64_t Tiles() const { return int64_t(tilesAcross) * tilesDown; }
    GridPoint& Point(int x, int z) { return grid[size_t(z) * pointsAcross + x]; }
    const GridPoint& Point(int x, int z) const { return grid[size_t(z) * pointsAcross + x]; }
};

inline constexpr uint64_t kDefaultMemoryLimit = uint64_t(1) << 30;

struct State {
    ModuleLink link;
    CheckedBank<MatrixRecord> bank{link, 7010, 7013};
    render::Device* device = nullptr;
    // What one matrix may take in memory; creation past it fails as an allocation would.
    uint64_t memoryLimit = kDefaultMemoryLimit;
};
State& S();

// The matrix a command names: null after 7010 or 7013.
MatrixRecord* Target(int number);
// Frees a matrix's buffers and texture and removes it from the bank.
void Destroy(int number);
void DestroyAll();
// Rewrites the vertex buffer from the grid; false (after its message) when it cannot lock.
bool WriteVertices(MatrixRecord& m);
// Height of the drawn surface at (x, z) of the grid-local frame, clamped to the matrix.
float GroundHeight(const MatrixRecord& m, float x, float z);
// The draw entries.
void DrawMain();
void DrawLate();

}  // namespace nk::matrix
