// Exact pictures of matrices drawn through the frame, each with one and two device threads:
// a new matrix in wireframe, a lit atlas of four tiles, ghost modes 0 and 1, transparency,
// and a ghost fogged to black beside a matrix fogged to the fog colour.
#include "engine/platform/render/testing.h"
#include "tests/matrix/fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {
namespace {

class Drawing : public MatrixTest {
  protected:
    void SetUp() override {
        MatrixTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int c = 1; c <= 40; ++c) DeleteCamera(c);
        SetCurrentCamera(0);
        SetCameraView(0, 0, 0, 160, 120);
        PositionCamera(0, 0, 7, -9);
        RotateCamera(0, 0, 0, 0);
        PointCamera(0, 0, 0, 0);
        SetCameraRange(0, 1, 3000);
        SetCameraFOV(0, 61.962135f);
        BackdropOn(0);
        ColorBackdrop(0, 0xFF203040);
        FogOff();
        SetAmbientLight(25);
        ColorAmbientLight(0xFFFFFFFF);
        SyncOn();
        SyncMask(0xFFFFFFFF);
        // Four colours, one to a quarter: tile 1 red, 2 green, 3 blue, 4 yellow.
        MakePatternImage(1, 8, 8, [](int x, int y) {
            static constexpr uint32_t kQuarters[4] = {0xFFE02020, 0xFF20C020, 0xFF2040E0,
                                                      0xFFE0E020};
            const uint32_t c = kQuarters[(y / 4) * 2 + x / 4];
            return (x + y) % 2 ? c : c - 0x00202020;
        });
        gErrorCell = 0;
    }
    void TearDown() override {
        FogOff();
        render::testing::SetWorkerThreads(matrix::S().device, 2);
        MatrixTest::TearDown();
    }
    // An 8 x 8 matrix of 4 x 4 tiles centred on the origin, a ridge along its middle.
    static void Ground(int number, float x = -4, float y = 0) {
        MakeMatrix(number, 8, 8, 4, 4);
        for (int z = 0; z <= 4; ++z) SetMatrixHeight(number, 2, z, 1.5f);
        PositionMatrix(number, x, y, -4);
    }
    static void Atlas(int number) {
        PrepareMatrixTexture(number, 1, 2, 2);
        for (int z = 0; z < 4; ++z)
            for (int x = 0; x < 4; ++x) SetMatrixTile(number, x, z, 1 + (x + z) % 4);
        UpdateMatrix(number);
    }
    static Screen Corner() {
        Screen all = ReadScreen(), s;
        s.width = 160, s.height = 120;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) s.pixels.push_back(all.At(x, y));
        return s;
    }
    static Screen FrameWithOneAndTwoThreads() {
        render::Device* d = matrix::S().device;
        render::testing::SetWorkerThreads(d, 1);
        Sync();
        Screen one = Corner();
        render::testing::SetWorkerThreads(d, 2);
        Sync();
        EXPECT_TRUE(Corner() == one);
        return one;
    }
};

TEST_F(Drawing, NewMatrixInWireframe) {
    Ground(1);
    UpdateMatrix(1);
    ExpectGolden(FrameWithOneAndTwoThreads(), "wireframe", "matrix");
    EXPECT_EQ(GetCoreData()->polygonCounter, 32);
}

TEST_F(Drawing, LitAtlas) {
    Ground(1);
    Atlas(1);
    ExpectGolden(FrameWithOneAndTwoThreads(), "atlas", "matrix");
}

TEST_F(Drawing, GhostModesZeroAndOne) {
    // Two ghosts side by side over an opaque grey floor, each over half of it.
    MakePatternImage(3, 4, 4, [](int x, int) { return x < 2 ? 0xFF606060u : 0xFFA0A0A0u; });
    MakeMatrix(3, 16, 8, 1, 1);
    PositionMatrix(3, -8, -0.5f, -4);
    PrepareMatrixTexture(3, 3, 1, 1);
    SetMatrix(3, 0, 0, 1, 2, 0, 1, 1);
    for (int n : {1, 2}) {
        Ground(n, n == 1 ? -8.f : 0.f, 0.2f);
        Atlas(n);
        GhostMatrixOn(n, n - 1);
    }
    ExpectGolden(FrameWithOneAndTwoThreads(), "ghosts", "matrix");
}

TEST_F(Drawing, TransparentTexelsAreCutOut) {
    MakePatternImage(2, 8, 8, [](int x, int y) { return (x / 2 + y / 2) % 2 ? 0xFFF0F0F0u : 0u; });
    Ground(1);
    PrepareMatrixTexture(1, 2, 1, 1);
    SetMatrix(1, 0, 1, 1, 1, 0, 1, 1);
    ExpectGolden(FrameWithOneAndTwoThreads(), "transparency", "matrix");
}

TEST_F(Drawing, AGhostFogsToBlack) {
    Ground(1, -8);
    Atlas(1);
    Ground(2, 0);
    Atlas(2);
    GhostMatrixOn(2, 2);
    FogOn();
    FogColor(255, 0, 0);
    FogDistance(4, 14);
    ExpectGolden(FrameWithOneAndTwoThreads(), "ghost_fog", "matrix");
    // The scene's fog colour is back after the late pass.
    uint32_t fog = 0;
    matrix::S().device->GetRenderState(render::kRsFogColor, &fog);
    EXPECT_EQ(fog & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace nk::testing
