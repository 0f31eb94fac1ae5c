// Making matrices and the codes of every refusal, the index chunks, the grid commands and
// what UpdateMatrix writes, the shifts, the texture and the device refresh.
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/host.h"
#include "engine/platform/math/math.h"
#include "tests/matrix/fixture.h"

namespace nk::testing {
namespace {

using matrix::ChunkSpan;

class Commands : public MatrixTest {};

TEST_F(Commands, CreationChecksRunInOrder) {
    // Matrix 1 exists before the cases run so the duplicate check has something to find. All other
    // failing cases use number 2.
    MakeMatrix(1, 10, 10, 2, 2);
    ASSERT_EQ(gErrorCell, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case is bad in more than one way but must report only the first failing check. The
    // number range (7010) comes first, then the duplicate check (7009), then size (7011), divides
    // (7012) and allocation (7015).
    struct Case {
        int number;
        float width, depth;
        int across, down, code;
        const char* message;
    } cases[] = {
        {0, 0, 0, 0, 0, 7010, nullptr},
        {22000001, 10, 10, 1, 1, 7010, nullptr},
        {1, 0, 0, 0, 0, 7009, nullptr},
        {2, 0, 10, 0, 0, 7011, nullptr},
        {2, 10, -1, 0, 0, 7011, nullptr},
        {2, nan, 10, 1, 1, 7011, nullptr},
        {2, 10, 10, 0, 1, 7012, nullptr},
        {2, 10, 10, 1, -1, 7012, nullptr},
        {2, 0.5f, 10, 1, 1, 7015, "Invalid parameter specifed for matrix creation"},
        {2, 10, 3e9f, 1, 1, 7015, "Invalid parameter specifed for matrix creation"},
        {2, 10, 10, 2147483647, 2147483647, 7015, "Unable to allocate temporary height array"},
        {2, 10, 10, 100000, 100000, 7015, "Unable to allocate temporary height array"},
        // Tiles x 144 bytes would wrap in 32 bits.
        {2, 10, 10, 65536, 512, 7015, "Unable to allocate temporary height array"},
    };
    // In the wrapping case, 65536 × 512 = 33,554,432 tiles, and at 144 bytes each that is
    // 4,831,838,208 bytes, past 2³² = 4,294,967,296.
    for (const Case& c : cases) {
        gErrorCell = 0;
        ::testing::internal::CaptureStderr();
        MakeMatrix(c.number, c.width, c.depth, c.across, c.down);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(gErrorCell, c.code) << c.number << " " << c.width << " " << c.across;
        // Only code 7015 prints a message, so every other refusal must leave stderr empty. No case
        // may leave matrix 2 behind.
        if (c.message)
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        EXPECT_EQ(MatrixExist(2), 0);
    }
}

TEST_F(Commands, CreationPastTheMemoryLimitLeavesNothing) {
    // The grid fits, the vertex memory does not: its message, and no matrix.
    const uint64_t points = 11 * 11, tiles = 100;
    // The limit allows 100 bytes per tile on top of the per-point allowance. That is below the 144
    // bytes each tile's four 36-byte vertices take, so only the vertex allocation fails.
    matrix::S().memoryLimit = points * (36 + 4 + sizeof(matrix::GridPoint)) + tiles * 100;
    ::testing::internal::CaptureStderr();
    MakeMatrix(3, 10, 10, 10, 10);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(gErrorCell, 7015);
    EXPECT_NE(said.find("Failed to allocate vertex memory for matrix creation"), std::string::npos);
    EXPECT_EQ(MatrixExist(3), 0);
    // With the usual limit restored, the same call succeeds, so the failed attempt left nothing
    // that blocks number 3.
    matrix::S().memoryLimit = kLimit;
    gErrorCell = 0;
    MakeMatrix(3, 10, 10, 10, 10);
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(MatrixExist(3), 1);
}

TEST_F(Commands, EveryCommandRefusesBadAndMissingNumbers) {
    using Command = void (*)(int);
    // Every matrix command runs with out-of-range numbers (0, -5 and 22000001), which must give
    // 7010. Each also runs with 7, which is in range but never made, and must give 7013.
    const Command commands[] = {
        [](int m) { DeleteMatrix(m); },
        [](int m) { SetMatrixHeight(m, 0, 0, 1); },
        [](int m) { GetMatrixHeight(m, 0, 0); },
        [](int m) { SetMatrixNormal(m, 0, 0, 0, 1, 0); },
        [](int m) { SetMatrixTile(m, 0, 0, 1); },
        [](int m) { FillMatrix(m, 0, 1); },
        [](int m) { RandomizeMatrix(m, 10); },
        [](int m) { PrepareMatrixTexture(m, 1, 1, 1); },
        [](int m) { SetMatrixTexture(m, 0, 2); },
        [](int m) { SetMatrixTextureInset(m, 0, 0); },
        [](int m) { SetMatrixWireframeOn(m); },
        [](int m) { SetMatrixWireframeOff(m); },
        [](int m) { MatrixWireframeState(m); },
        [](int m) { SetMatrix(m, 1, 1, 1, 2, 1, 1, 1); },
        [](int m) { GhostMatrixOn(m, 1); },
        [](int m) { GhostMatrixOff(m); },
        [](int m) { SetMatrixPriority(m, 1); },
        [](int m) { UpdateMatrix(m); },
        [](int m) { ShiftMatrixUp(m); },
        [](int m) { ShiftMatrixDown(m); },
        [](int m) { ShiftMatrixLeft(m); },
        [](int m) { ShiftMatrixRight(m); },
        [](int m) { PositionMatrix(m, 1, 2, 3); },
        [](int m) { PositionMatrixByVector(m, 1); },
        [](int m) { SetVector3ToMatrixPosition(1, m); },
        [](int m) { MatrixPositionX(m); },
        [](int m) { MatrixPositionY(m); },
        [](int m) { MatrixPositionZ(m); },
        [](int m) { GetGroundHeight(m, 1, 1); },
        [](int m) { MatrixTileCount(m); },
        [](int m) { MatrixTilesExist(m); },
    };
    for (size_t i = 0; i < std::size(commands); ++i)
        for (auto [number, code] : {std::pair{0, 7010}, {-5, 7010}, {22000001, 7010}, {7, 7013}}) {
            gErrorCell = 0;
            commands[i](number);
            EXPECT_EQ(gErrorCell, code) << "command " << i << " matrix " << number;
        }
    gErrorCell = 0;
    // MatrixExist behaves differently: a missing matrix simply returns 0 with no error, though 0
    // itself is still refused.
    EXPECT_EQ(MatrixExist(7), 0);
    EXPECT_EQ(gErrorCell, 0);
    MatrixExist(0);
    EXPECT_EQ(gErrorCell, 7010);
}

TEST_F(Commands, GridPositionsAndTileNumbers) {
    // Three tiles across and two down give grid points 0..3 by 0..2 and tile positions 0..2 by
    // 0..1.
    MakeMatrix(1, 30, 20, 3, 2);
    // Grid points include the far edges; tiles do not.
    SetMatrixHeight(1, 3, 2, 5);
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(GetMatrixHeight(1, 3, 2), 5);
    // Code 7017 marks a bad position and 7016 a bad tile number. With no texture prepared, only
    // tile 1 is valid. The last two cases are valid and must leave no code.
    struct Case {
        void (*command)();
        int code;
    } cases[] = {
        {[] { SetMatrixHeight(1, 4, 0, 1); }, 7017},
        {[] { SetMatrixHeight(1, 0, -1, 1); }, 7017},
        {[] { GetMatrixHeight(1, 0, 3); }, 7017},
        {[] { SetMatrixNormal(1, -1, 0, 0, 1, 0); }, 7017},
        {[] { SetMatrixTile(1, 3, 0, 1); }, 7017},
        {[] { SetMatrixTile(1, 0, 2, 0); }, 7017},  // position before tile number
        {[] { SetMatrixTile(1, 0, 0, 0); }, 7016},
        {[] { SetMatrixTile(1, 0, 0, 2); }, 7016},  // a 1 x 1 divide has one tile
        {[] { FillMatrix(1, 0, 0); }, 7016},
        {[] { SetMatrixTile(1, 2, 1, 1); }, 0},
        {[] { FillMatrix(1, 2, 1); }, 0},
    };
    for (const Case& c : cases) {
        gErrorCell = 0;
        c.command();
        EXPECT_EQ(gErrorCell, c.code) << &c - cases;
    }
    // FillMatrix(1, 2, 1) set every point's height to 2, including the far corner set to 5
    // earlier.
    EXPECT_EQ(GetMatrixHeight(1, 3, 2), 2);
}

TEST_F(Commands, IndicesSplitIntoChunksOfWholeTiles) {
    struct Case {
        int64_t tiles;
        std::vector<ChunkSpan> chunks;
    } cases[] = {
        {1, {{2, 0}}},
        {10922, {{21844, 0}}},
        {11000, {{21844, 0}, {156, 43688}}},
        {21844, {{21844, 0}, {21844, 43688}}},
        {65536,
         {{21844, 0},
          {21844, 43688},
          {21844, 87376},
          {21844, 131064},
          {21844, 174752},
          {21844, 218440},
          {8, 262128}}},
    };
    for (const Case& c : cases) {
        // A full chunk holds 10922 tiles, which is 21844 triangles over 43688 vertices, so its
        // largest index, 43687, fits in 16 bits. 11000 tiles leave 78 tiles (156 triangles) for a
        // second chunk starting at vertex 43688. 65536 tiles fill six chunks and leave 4 tiles (8
        // triangles) at 6 × 43688 = 262128.
        const auto got = matrix::ChunkLayout(c.tiles);
        ASSERT_EQ(got.size(), c.chunks.size()) << c.tiles;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].triangles, c.chunks[i].triangles) << c.tiles << " chunk " << i;
            EXPECT_EQ(got[i].baseVertex, c.chunks[i].baseVertex) << c.tiles << " chunk " << i;
        }
    }
    // The buffers of 100 x 110 tiles: each chunk indexes from its own first vertex.
    MakeMatrix(1, 100, 110, 100, 110);
    ASSERT_EQ(gErrorCell, 0);
    matrix::MatrixRecord& m = Record(1);
    ASSERT_EQ(m.chunks.size(), 2u);
    // Every chunk's indices restart at 0, giving two triangles per tile over its four vertices:
    // 0-1-2 and 0-2-3.
    const uint16_t want[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 2; ++i) {
        render::IndexBufferDesc desc{};
        m.chunks[i]->GetDesc(&desc);
        // Sizes are in bytes: triangles × 3 indices × 2 bytes.
        EXPECT_EQ(desc.size, i == 0 ? 21844u * 6 : 156u * 6);
        void* p = nullptr;
        ASSERT_EQ(m.chunks[i]->Lock(0, 0, &p, render::kLockReadOnly), render::kOk);
        const auto* got = static_cast<const uint16_t*>(p);
        EXPECT_TRUE(std::equal(std::begin(want), std::end(want), got)) << "chunk " << i;
        if (i == 0) { EXPECT_EQ(got[21844 * 3 - 1], 43687); }
        m.chunks[i]->Unlock();
    }
    render::VertexBufferDesc vb{};
    m.vertices->GetDesc(&vb);
    // Each tile has four vertices at 36 bytes each, so 144 bytes per tile.
    EXPECT_EQ(vb.size, 11000u * 144);
    EXPECT_EQ(vb.fvf, 0x152u);
}

TEST_F(Commands, AHeightAndNormalReachEveryVertexOfTheirPoint) {
    MakeMatrix(1, 30, 30, 3, 3);
    // The height is stored negated in local z, so a height of 7 reads as -7 at that point's
    // vertices.
    SetMatrixHeight(1, 1, 1, 7);
    SetMatrixNormal(1, 1, 1, 0.6f, 0.8f, 0);
    UpdateMatrix(1);
    const auto v = Vertices(1);
    // (tile x, tile z, corner) of the four vertices at grid point (1, 1).
    const int at[4][3] = {{1, 1, 0}, {0, 1, 3}, {1, 0, 1}, {0, 0, 2}};
    int found = 0;
    for (int tz = 0; tz < 3; ++tz)
        for (int tx = 0; tx < 3; ++tx)
            for (int c = 0; c < 4; ++c) {
                // Vertices are stored tile by tile, row z first and then column x, four per tile.
                const matrix::MatrixVertex& x = v[size_t((tz * 3 + tx) * 4 + c)];
                bool here = false;
                for (auto& a : at) here |= a[0] == tx && a[1] == tz && a[2] == c;
                found += here;
                EXPECT_EQ(x.z, here ? -7.f : 0.f) << tx << "," << tz << " corner " << c;
                // The world normal (0.6, 0.8, 0) is kept as (0.6, 0, -0.8) in the grid's frame.
                EXPECT_EQ(x.nx, here ? 0.6f : 0.f);
                EXPECT_EQ(x.nz, here ? -0.8f : -1.f);
                // Corners 2 and 3 lie on the tile's high x edge and corners 1 and 2 on its high z
                // edge. Each grid step is 30 / 3 = 10 units.
                EXPECT_EQ(x.x, float(tx + (c >= 2)) * 10);
                EXPECT_EQ(x.y, float(tz + (c == 1 || c == 2)) * 10);
                EXPECT_EQ(x.diffuse, 0x80FFFFFFu);
            }
    // Exactly four vertices took the change, one from each tile that meets at the point.
    EXPECT_EQ(found, 4);
}

TEST_F(Commands, TilesAndInsetsGiveTheCornerCoordinates) {
    MakePatternImage(1, 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    MakeMatrix(1, 20, 10, 2, 1);
    // The texture is cut 2 × 2, so tile numbers 1 to 4 run row by row, each covering half the
    // image's width and height.
    PrepareMatrixTexture(1, 1, 2, 2);
    EXPECT_EQ(MatrixTileCount(1), 4);
    EXPECT_EQ(MatrixWireframeState(1), 0);
    struct Case {
        int tile;
        float insetU, insetV;
        float u0, v0, u1, v1;  // corner 1 (u0, v0) to corner 3 (u1, v1)
    } cases[] = {
        {1, 0, 0, 0, 0, 0.5f, 0.5f},
        {2, 0, 0, 0.5f, 0, 1, 0.5f},
        {3, 0, 0, 0, 0.5f, 0.5f, 1},
        {4, 0, 0, 0.5f, 0.5f, 1, 1},
        {4, 0.125f, 0.25f, 0.625f, 0.75f, 0.875f, 0.75f},
    };
    // The inset pulls each edge of the tile's cell inward. For tile 4 with (0.125, 0.25), u runs
    // from 0.5 + 0.125 = 0.625 to 1 - 0.125 = 0.875, and both v edges meet at 0.75.
    for (const Case& c : cases) {
        SetMatrixTile(1, 1, 0, c.tile);
        SetMatrixTextureInset(1, c.insetU, c.insetV);
        UpdateMatrix(1);
        const auto v = Vertices(1);
        // The second tile's four vertices start at index 4.
        const matrix::MatrixVertex* t = &v[4];
        // Corner 0 at the near left, 1 far left, 2 far right, 3 near right: the image's
        // top lies toward +z.
        EXPECT_FLOAT_EQ(t[0].u, c.u0) << c.tile;
        EXPECT_FLOAT_EQ(t[0].v, c.v1) << c.tile;
        EXPECT_FLOAT_EQ(t[1].u, c.u0) << c.tile;
        EXPECT_FLOAT_EQ(t[1].v, c.v0) << c.tile;
        EXPECT_FLOAT_EQ(t[2].u, c.u1) << c.tile;
        EXPECT_FLOAT_EQ(t[2].v, c.v0) << c.tile;
        EXPECT_FLOAT_EQ(t[3].u, c.u1) << c.tile;
        EXPECT_FLOAT_EQ(t[3].v, c.v1) << c.tile;
        // The other tile keeps tile 1.
        EXPECT_FLOAT_EQ(v[2].u, 0.5f - c.insetU);
    }
}

TEST_F(Commands, PrepareMatrixTexture) {
    MakePatternImage(1, 3, 5, [](int, int) { return 0xFF808080u; });
    MakeMatrix(1, 10, 10, 2, 2);
    // A fresh matrix draws as wireframe and has no tiles until a texture is prepared.
    EXPECT_EQ(MatrixWireframeState(1), 1);
    EXPECT_EQ(MatrixTilesExist(1), 0);
    // Out-of-range image numbers give 501, and a missing image gives 502.
    for (auto [image, code] : {std::pair{0, 501}, {22000001, 501}, {9, 502}}) {
        gErrorCell = 0;
        PrepareMatrixTexture(1, image, 1, 1);
        EXPECT_EQ(gErrorCell, code);
    }
    // Across 0 changes nothing.
    gErrorCell = 0;
    PrepareMatrixTexture(1, 1, 0, 1);
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(MatrixWireframeState(1), 1);
    EXPECT_EQ(MatrixTilesExist(1), 0);
    PrepareMatrixTexture(1, 1, 2, 3);
    EXPECT_EQ(MatrixTilesExist(1), 1);
    // 2 across by 3 down gives 6 tiles, and preparing them turns wireframe off.
    EXPECT_EQ(MatrixTileCount(1), 6);
    EXPECT_EQ(MatrixWireframeState(1), 0);
    // The image's texture is made a power of two on each side.
    render::SurfaceDesc desc{};
    static_cast<render::Texture*>(image::ImageTexture(1))->GetLevelDesc(0, &desc);
    // The 3 × 5 image rounds up to 4 × 8.
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.height, 8u);
    // The matrix holds its texture: deleting the image leaves nothing dangling.
    DeleteImage(1);
    EXPECT_EQ(MatrixTilesExist(1), 1);
    // Drawing a frame after the image is deleted runs the matrix with its own texture.
    SyncOn();
    Sync();

    // Negative divides: the message, and coordinates cut from the whole image.
    MakePatternImage(1, 4, 4, [](int, int) { return 0xFF808080u; });
    ::testing::internal::CaptureStderr();
    PrepareMatrixTexture(1, 1, -2, 3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid texture divide"),
              std::string::npos);
    // The count keeps the sign of the divides, -2 × 3 = -6, and no tile number is then valid.
    EXPECT_EQ(MatrixTileCount(1), -6);
    for (const auto& v : Vertices(1)) {
        // Every coordinate stays finite and within 0 to 1 despite the negative divide.
        EXPECT_TRUE(std::isfinite(v.u) && v.u >= 0 && v.u <= 1);
        EXPECT_TRUE(std::isfinite(v.v) && v.v >= 0 && v.v <= 1);
    }
    gErrorCell = 0;
    SetMatrixTile(1, 0, 0, 1);
    EXPECT_EQ(gErrorCell, 7016);
}

TEST_F(Commands, SettingsAndPosition) {
    MakeMatrix(1, 10, 10, 1, 1);
    matrix::MatrixRecord& m = Record(1);
    // As the assertions below show, the arguments are wireframe 0, transparency 1, culling 2,
    // filter 1, lighting 0, fog 1 and ambient 0.
    SetMatrix(1, 0, 1, 2, 1, 0, 1, 0);
    EXPECT_FALSE(m.wireframe);
    EXPECT_TRUE(m.transparency);
    EXPECT_FALSE(m.culling);  // only 1 sets a flag
    EXPECT_EQ(m.filter, 1u);
    EXPECT_FALSE(m.lighting);
    EXPECT_TRUE(m.fog);
    EXPECT_FALSE(m.ambient);
    SetMatrixTexture(1, 2, 1);
    EXPECT_EQ(m.addressMode, render::kAddressClamp);
    EXPECT_EQ(m.mipFilter, 1u);
    // The second call leaves the address mode and mip filter as the first call set them.
    SetMatrixTexture(1, 3, 0);
    EXPECT_EQ(m.addressMode, render::kAddressClamp);
    EXPECT_EQ(m.mipFilter, 1u);
    GhostMatrixOn(1, 3);
    // Ghosting also moves the matrix to the late pass, and turning it off clears both. Priority 1
    // sets the late pass on its own.
    EXPECT_TRUE(m.ghost && m.latePass);
    EXPECT_EQ(m.ghostMode, 3);
    GhostMatrixOff(1);
    EXPECT_FALSE(m.ghost || m.latePass);
    SetMatrixPriority(1, 1);
    EXPECT_TRUE(m.latePass);

    PositionMatrix(1, 1, 2, 3);
    EXPECT_EQ(MatrixPositionX(1), 1);
    EXPECT_EQ(MatrixPositionY(1), 2);
    EXPECT_EQ(MatrixPositionZ(1), 3);
    // Local (x, y, -height) lands at world (x, height, y) + position.
    const math::Vec3 p = math::TransformCoord({4, 5, -6}, m.position.world);
    // (4, 5, -6) becomes (4, 6, 5), and adding the position (1, 2, 3) gives (5, 8, 8).
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 8, 1e-5);
    EXPECT_NEAR(p.z, 8, 1e-5);

    MakeVector3(1);
    SetVector3(1, -4, 5, 6);
    PositionMatrixByVector(1, 1);
    EXPECT_EQ(MatrixPositionX(1), -4);
    SetVector3(1, 0, 0, 0);
    // Copies the matrix position into vector 1, so its z becomes 6 again after being zeroed.
    SetVector3ToMatrixPosition(1, 1);
    EXPECT_EQ(GetZVector3(1), 6);
    DeleteVector3(1);
    gErrorCell = 0;
    ::testing::internal::CaptureStderr();
    PositionMatrixByVector(1, 1);
    ::testing::internal::GetCapturedStderr();
    // With vector 1 deleted, the call gives 7801 and the position stays at x = -4.
    EXPECT_EQ(gErrorCell, 7801);
    EXPECT_EQ(MatrixPositionX(1), -4);
}

TEST_F(Commands, RandomizeDrawsFromTheSharedGenerator) {
    MakeMatrix(1, 10, 10, 1, 1);
    // Seeding the shared generator with 1 fixes the heights. The grid is filled along x first
    // within each row.
    core::SharedCRandom().state = 1;
    RandomizeMatrix(1, 100);
    // The C library's first draws after seed 1: 41, 18467, 6334, 26500.
    EXPECT_EQ(GetMatrixHeight(1, 0, 0), 41);
    // The expected heights are those draws modulo 100: 18467 gives 67, 6334 gives 34 and 26500
    // gives 0.
    EXPECT_EQ(GetMatrixHeight(1, 1, 0), 67);
    EXPECT_EQ(GetMatrixHeight(1, 0, 1), 34);
    EXPECT_EQ(GetMatrixHeight(1, 1, 1), 0);
    // A range of 0 leaves the checked points at 0.
    RandomizeMatrix(1, 0);
    EXPECT_EQ(GetMatrixHeight(1, 1, 1), 0);
    EXPECT_EQ(GetMatrixHeight(1, 0, 0), 0);
}

// A 4 x 3 grid whose last row and column repeat its first, every tile numbered apart.
class Shifts : public MatrixTest {
  protected:
    // Four tiles across and three down, so grid points run 0..4 by 0..3.
    static constexpr int N = 4, M = 3;
    void SetUp() override {
        MatrixTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakePatternImage(1, 4, 4, [](int, int) { return 0xFFFFFFFFu; });
        MakeMatrix(1, 40, 30, N, M);
        PrepareMatrixTexture(1, 1, 4, 4);
        for (int z = 0; z <= M; ++z)
            for (int x = 0; x <= N; ++x) {
                // The height (x mod N) × 10 + z mod M makes column N equal column 0 and row M
                // equal row 0. Each tile gets its own number, 1 + x + z × N.
                SetMatrixHeight(1, x, z, float((x % N) * 10 + z % M));
                if (x < N && z < M) SetMatrixTile(1, x, z, 1 + x + z * N);
            }
    }
    // Checks that the last column and row still repeat the first after a shift.
    static void ExpectSeamless() {
        for (int z = 0; z <= M; ++z) EXPECT_EQ(GetMatrixHeight(1, N, z), GetMatrixHeight(1, 0, z));
        for (int x = 0; x <= N; ++x) EXPECT_EQ(GetMatrixHeight(1, x, M), GetMatrixHeight(1, x, 0));
    }
    static int Tile(int x, int z) { return Record(1).Point(x, z).tile; }
};

TEST_F(Shifts, RowsAndColumnsWrap) {
    struct Case {
        void (*shift)(int);
        int dx, dz;  // the old point a point takes, as a step
    } cases[] = {{ShiftMatrixUp, 0, -1},
                 {ShiftMatrixDown, 0, 1},
                 {ShiftMatrixRight, -1, 0},
                 {ShiftMatrixLeft, 1, 0}};
    // The shifts run one after another on the same matrix, and each is compared with a snapshot
    // taken just before it.
    for (const Case& c : cases) {
        float before[M + 1][N + 1];
        int tiles[M][N];
        for (int z = 0; z <= M; ++z)
            for (int x = 0; x <= N; ++x) {
                before[z][x] = GetMatrixHeight(1, x, z);
                if (x < N && z < M) tiles[z][x] = Tile(x, z);
            }
        c.shift(1);
        ExpectSeamless();
        for (int z = 0; z <= M; ++z)
            for (int x = 0; x <= N; ++x) {
                // Point (x, z) must hold the old value at ((x + dx) mod N, (z + dz) mod M). For
                // ShiftMatrixUp, row 0 takes old row (0 - 1 + 3) mod 3 = 2.
                const int fx = (x + c.dx + N) % N, fz = (z + c.dz + M) % M;
                EXPECT_EQ(GetMatrixHeight(1, x, z), before[fz][fx]) << x << "," << z;
                if (x < N && z < M) { EXPECT_EQ(Tile(x, z), tiles[fz][fx]) << x << "," << z; }
            }
    }
}

TEST_F(Shifts, UpGivesRowZeroTheLastRowButOne) {
    SetMatrixHeight(1, 2, M - 1, 99);
    SetMatrixHeight(1, 2, M, 55);
    ShiftMatrixUp(1);
    // Row 0 takes the 99 from row M - 1 rather than the 55 in row M, and row M is then rewritten
    // to repeat row 0.
    EXPECT_EQ(GetMatrixHeight(1, 2, 0), 99);
    EXPECT_EQ(GetMatrixHeight(1, 2, M), 99);
}

TEST_F(Commands, RefreshDestroysEveryMatrix) {
    MakeMatrix(1, 10, 10, 2, 2);
    MakeMatrix(2, 10, 10, 2, 2);
    ModuleEntries& e = Entries().module[kModuleMatrix];
    // Refreshing with 0 releases every matrix, and refreshing with 1 restores the device so new
    // matrices can be made.
    e.RefreshD3D(0);
    EXPECT_EQ(MatrixExist(1), 0);
    EXPECT_EQ(MatrixExist(2), 0);
    e.RefreshD3D(1);
    MakeMatrix(1, 10, 10, 2, 2);
    EXPECT_EQ(gErrorCell, 0);
    EXPECT_EQ(MatrixExist(1), 1);
}

}  // namespace
}  // namespace nk::testing
