// Texture coordinates of the vertex stage: texture transforms (scale, offset through the
// third row, projected), coordinates generated from camera-space normals (sphere mapping)
// and reflection vectors (cube mapping), and the cube faces' orientation.
#include <cmath>
#include <set>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// Texel (x, y) of a face: a colour that names both.
uint32_t TexelColor(int face, int x, int y) {
    return 0xFF000000u | uint32_t(face * 40) << 16 | uint32_t(x * 60) << 8 | uint32_t(y * 60);
}

class TexGen : public DeviceTest {
  protected:
    void SetUp() override {
        Open(8, 8);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        device_->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
        for (uint32_t k : {kSampMagFilter, kSampMinFilter})
            device_->SetSamplerState(0, k, kFilterPoint);
        device_->SetSamplerState(0, kSampMipFilter, kFilterNone);
    }
    void Address(uint32_t mode) {
        device_->SetSamplerState(0, kSampAddressU, mode);
        device_->SetSamplerState(0, kSampAddressV, mode);
    }
    // A 4 x 4 texture of TexelColor(0, x, y).
    Texture* Grid() {
        Texture* t = nullptr;
        EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
        LockedRect lr{};
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                    TexelColor(0, x, y);
        t->UnlockRect(0);
        return t;
    }
    // A cube of edge 2 whose texel (x, y) of face f is TexelColor(f + 1, x, y).
    CubeTexture* Cube() {
        CubeTexture* t = nullptr;
        EXPECT_EQ(device_->CreateCubeTexture(2, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
        for (int f = 0; f < 6; ++f) {
            LockedRect lr{};
            EXPECT_EQ(t->LockRect(CubeFace(f), 0, &lr, nullptr, 0), kOk);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                        TexelColor(f + 1, x, y);
            t->UnlockRect(CubeFace(f), 0);
        }
        return t;
    }
    // Draws the quad (on kCorners when view times projection is the identity) with 1 and 2
    // threads; the image, the same with both.
    template <typename V>
    std::vector<uint32_t> Draw(const V (&v)[4], uint32_t fvf) {
        device_->SetFVF(fvf);
        return PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(V)), kOk);
        });
    }
};

// The quad covering the 8 x 8 target with identity transforms. Pixel centres are on whole
// screen coordinates, so it starts half a pixel (1/8 in x and y) before the first.
constexpr float kCorners[4][2] = {
    {-1.125f, 1.125f}, {0.875f, 1.125f}, {-1.125f, -0.875f}, {0.875f, -0.875f}};

struct TexVertex {
    float x, y, z, u, v;
};

// The quad's set runs 0..1 across the target, so pixel x has u = (x + 0.5) / 8 before the
// transform; each case's texel is worked out from its transformed coordinates.
TEST_F(TexGen, TextureTransformScalesOffsetsAndProjects) {
    struct Case {
        const char* name;
        uint32_t flags;
        math::Matrix m;
        float su, ou, sv, ov;  // expected: u' = su * u + ou, v' = sv * v + ov
    } cases[] = {
        {"disabled: the matrix is ignored",
         kTtfDisable,
         {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0.25f, 0.5f, 1, 0}, {0, 0, 0, 1}}},
         1,
         0,
         1,
         0},
        {"count 2: scale, offset from the third row",
         kTtfCount2,
         {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0.25f, 0.5f, 1, 0}, {0, 0, 0, 1}}},
         2,
         0.25f,
         2,
         0.5f},
        {"count 2: the fourth row does not act on a 2D set",
         kTtfCount2,
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}},
         1,
         0,
         1,
         0},
        {"count 3 projected: divided by the third",
         kTtfCount3 | kTtfProjected,
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}},
         0.5f,
         0,
         0.5f,
         0},
        {"count 4 projected: divided by the fourth",
         kTtfCount4 | kTtfProjected,
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.5f}, {0, 0, 0, 1}}},
         2,
         0,
         2,
         0},
    };
    Texture* t = Grid();
    device_->SetTexture(0, t);
    Address(kAddressWrap);
    TexVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {kCorners[i][0], kCorners[i][1], 0.5f, float(i & 1), float(i >> 1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetTransform(kTransformTexture0, &c.m);
        device_->SetTextureStageState(0, kTssTextureTransformFlags, c.flags);
        std::vector<uint32_t> px = Draw(v, kFvfXyz | kFvfTex1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                float u = c.su * (x + 0.5f) / 8 + c.ou, w = c.sv * (y + 0.5f) / 8 + c.ov;
                int tx = int(std::floor(u * 4)) & 3, ty = int(std::floor(w * 4)) & 3;
                ASSERT_EQ(px[y * 8 + x], TexelColor(0, tx, ty)) << "pixel " << x << ", " << y;
            }
    }
    t->Release();
}

struct NormalVertex {
    float x, y, z, nx, ny, nz;
};

// Sphere mapping as the object pipeline sets it up: camera-space normals scaled by a half,
// v flipped, moved to the centre; and the sphere-map mode, which agrees with it. The view turns the
// normals; the projection undoes the view, so the quad still fills the target.
TEST_F(TexGen, SphereMapFromCameraSpaceNormals) {
    struct Case {
        const char* name;
        float nx, ny, nz;
        float yaw;  // view rotation about y
        int tx, ty;
    } cases[] = {
        {"facing the eye: the centre", 0, 0, -1, 0, 2, 2},
        {"turned right", 0.9f, 0, -0.43589f, 0, 3, 2},
        {"turned left", -0.9f, 0, -0.43589f, 0, 0, 2},
        {"turned up: the top row", 0, 0.9f, -0.43589f, 0, 2, 0},
        {"turned down", 0, -0.9f, -0.43589f, 0, 2, 3},
        // A quarter turn of the view takes (a, 0, b) to (b, 0, -a).
        {"turned right by the view", 0.43589f, 0, 0.9f, 1.5707964f, 3, 2},
        {"turned left by the view", 0.43589f, 0, -0.9f, 1.5707964f, 0, 2},
    };
    math::Matrix sphere = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
    device_->SetRenderState(kRsLocalViewer, 0);
    device_->SetTransform(kTransformTexture0, &sphere);
    device_->SetTextureStageState(0, kTssTextureTransformFlags, kTtfCount2);
    device_->SetTextureStageState(0, kTssTexCoordIndex, kTciCameraSpaceNormal);
    Texture* t = Grid();
    device_->SetTexture(0, t);
    Address(kAddressClamp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        math::Matrix view = math::RotationY(c.yaw), back = math::RotationY(-c.yaw);
        device_->SetTransform(kTransformView, &view);
        device_->SetTransform(kTransformProjection, &back);
        NormalVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {kCorners[i][0], kCorners[i][1], 0.5f, c.nx, c.ny, c.nz};
        std::vector<uint32_t> px = Draw(v, kFvfXyz | kFvfNormal);
        for (uint32_t p : px) ASSERT_EQ(p, TexelColor(0, c.tx, c.ty));
        // The sphere-map mode reaches the same texel: for an eye along +z the reflection
        // vector's sphere coordinates are (0.5 + nx / 2, 0.5 - ny / 2).
        device_->SetTextureStageState(0, kTssTextureTransformFlags, kTtfDisable);
        device_->SetTextureStageState(0, kTssTexCoordIndex, kTciSphereMap);
        px = Draw(v, kFvfXyz | kFvfNormal);
        for (uint32_t p : px) ASSERT_EQ(p, TexelColor(0, c.tx, c.ty)) << "sphere-map mode";
        device_->SetTextureStageState(0, kTssTextureTransformFlags, kTtfCount2);
        device_->SetTextureStageState(0, kTssTexCoordIndex, kTciCameraSpaceNormal);
    }
    t->Release();
}

// Reflection vectors (eye along +z, not local) brought back to world space by the view's
// inverse rotation pick the cube face they point at.
TEST_F(TexGen, CubeReflectionPicksTheFaceTheReflectionPointsAt) {
    struct Case {
        const char* name;
        float nx, ny, nz;
        float yaw;
        int face;
    } cases[] = {
        {"mirror facing the eye reflects back: -z", 0, 0, -1, 0, kCubeFaceNegativeZ},
        {"mirror at 45 degrees to the right: +x", 0.70710678f, 0, -0.70710678f, 0,
         kCubeFacePositiveX},
        {"mirror at 45 degrees to the left: -x", -0.70710678f, 0, -0.70710678f, 0,
         kCubeFaceNegativeX},
        {"mirror tilted up: +y", 0, 0.70710678f, -0.70710678f, 0, kCubeFacePositiveY},
        {"mirror tilted down: -y", 0, -0.70710678f, -0.70710678f, 0, kCubeFaceNegativeY},
        {"edge-on mirror: the eye's direction, +z", 1, 0, 0, 0, kCubeFacePositiveZ},
        {"the same mirror under a turned view, in world space: +x", 1, 0, 0, 1.5707964f,
         kCubeFacePositiveX},
    };
    device_->SetRenderState(kRsLocalViewer, 0);
    device_->SetTextureStageState(0, kTssTextureTransformFlags, kTtfCount3);
    device_->SetTextureStageState(0, kTssTexCoordIndex, kTciCameraSpaceReflectionVector);
    CubeTexture* t = Cube();
    device_->SetTexture(0, t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        math::Matrix view = math::RotationY(c.yaw), inverse;
        ASSERT_TRUE(math::Inverse(view, &inverse));
        for (int k = 0; k < 3; ++k) inverse.m[3][k] = 0;
        math::Matrix back = math::RotationY(-c.yaw);
        device_->SetTransform(kTransformView, &view);
        device_->SetTransform(kTransformProjection, &back);
        device_->SetTransform(kTransformTexture0, &inverse);
        NormalVertex q[4];
        for (int i = 0; i < 4; ++i) q[i] = {kCorners[i][0], kCorners[i][1], 0.5f, c.nx, c.ny, c.nz};
        std::vector<uint32_t> px = Draw(q, kFvfXyz | kFvfNormal);
        for (uint32_t p : px) ASSERT_EQ(p >> 16 & 255, uint32_t(c.face + 1) * 40);
    }
    t->Release();
}

struct DirVertex {
    float x, y, z, dx, dy, dz;
};

// Face selection by the major axis and each face's (u, v) directions.
TEST_F(TexGen, CubeFacesFollowTheMajorAxisAndTheirOrientation) {
    struct Case {
        float dx, dy, dz;
        int face, tx, ty;
    } cases[] = {
        {1, 0.5f, -0.5f, kCubeFacePositiveX, 1, 0}, {-1, 0.5f, -0.5f, kCubeFaceNegativeX, 0, 0},
        {0.5f, 1, 0.5f, kCubeFacePositiveY, 1, 1},  {0.5f, -1, 0.5f, kCubeFaceNegativeY, 1, 0},
        {0.5f, -0.5f, 1, kCubeFacePositiveZ, 1, 1}, {0.5f, 0.5f, -1, kCubeFaceNegativeZ, 0, 0},
    };
    CubeTexture* t = Cube();
    device_->SetTexture(0, t);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "face " << c.face);
        DirVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {kCorners[i][0], kCorners[i][1], 0.5f, c.dx, c.dy, c.dz};
        std::vector<uint32_t> px = Draw(v, kFvfXyz | kFvfTex1 | FvfTexCoordSize3(0));
        for (uint32_t p : px) ASSERT_EQ(p, TexelColor(c.face + 1, c.tx, c.ty));
    }
    t->Release();
}

// A mipmapped cube picks its level from how fast the direction moves across its face:
// directions spanning the middle quarter of the +z face (k 0.25: half a texel of 16 per
// pixel, the top level) or all of it (k 1: two texels per pixel, level 1), each level a
// solid colour; without a mip filter the top level.
TEST_F(TexGen, CubeLevelFollowsTheRateAcrossTheFace) {
    CubeTexture* t = nullptr;
    ASSERT_EQ(device_->CreateCubeTexture(16, 0, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
    ASSERT_EQ(t->GetLevelCount(), 5u);
    for (uint32_t f = 0; f < 6; ++f)
        for (uint32_t l = 0; l < 5; ++l) {
            LockedRect lr{};
            ASSERT_EQ(t->LockRect(CubeFace(f), l, &lr, nullptr, 0), kOk);
            uint32_t edge = 16u >> l;
            for (uint32_t y = 0; y < edge; ++y)
                for (uint32_t x = 0; x < edge; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                        TexelColor(0, l, 0);
            t->UnlockRect(CubeFace(f), l);
        }
    device_->SetTexture(0, t);
    device_->SetSamplerState(0, kSampMipFilter, kFilterPoint);
    struct Case {
        float k;
        uint32_t mip;
        int level;
    } cases[] = {{0.25f, kFilterPoint, 0}, {1.0f, kFilterPoint, 1}, {1.0f, kFilterNone, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "k " << c.k << " mip filter " << c.mip);
        device_->SetSamplerState(0, kSampMipFilter, c.mip);
        DirVertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = {kCorners[i][0],         kCorners[i][1],          0.5f,
                    (i & 1 ? 1 : -1) * c.k, (i >> 1 ? -1 : 1) * c.k, 1};
        std::vector<uint32_t> px = Draw(v, kFvfXyz | kFvfTex1 | FvfTexCoordSize3(0));
        for (uint32_t p : px) ASSERT_EQ(p, TexelColor(0, c.level, 0));
    }
    t->Release();
}

// A scene across several bands of rows: a grid whose normals bulge like a ball, with a
// sphere map, a mipmapped cube reflection, a volume addressed by camera-space position
// and a dot product into the temp register, lerped back in. The image is the same with
// 1 and 2 threads.
class TextureScene : public DeviceTest {
  protected:
    void SetUp() override { Open(64, 48); }
};

TEST_F(TextureScene, SameImageWithOneOrTwoThreads) {
    Device* d = device_;
    d->SetRenderState(kRsLighting, 0);
    d->SetRenderState(kRsCullMode, kCullNone);
    Texture* grid = nullptr;
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, &grid), kOk);
    LockedRect lr{};
    ASSERT_EQ(grid->LockRect(0, &lr, nullptr, 0), kOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                TexelColor(3, x, y);
    grid->UnlockRect(0);
    CubeTexture* cube = nullptr;
    ASSERT_EQ(d->CreateCubeTexture(8, 0, 0, kFormatA8R8G8B8, kPoolManaged, &cube), kOk);
    for (uint32_t f = 0; f < 6; ++f)
        for (uint32_t l = 0; l < cube->GetLevelCount(); ++l) {
            ASSERT_EQ(cube->LockRect(CubeFace(f), l, &lr, nullptr, 0), kOk);
            for (uint32_t y = 0; y < (8u >> l); ++y)
                for (uint32_t x = 0; x < (8u >> l); ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                        TexelColor(int(f), int(x + l) & 3, int(y) & 3);
            cube->UnlockRect(CubeFace(f), l);
        }
    VolumeTexture* volume = nullptr;
    ASSERT_EQ(d->CreateVolumeTexture(4, 4, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, &volume), kOk);
    LockedBox box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), kOk);
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + z * box.slicePitch +
                                            y * box.rowPitch)[x] =
                    0x80000000u | uint32_t(x * 80) << 16 | uint32_t(y * 80) << 8 | uint32_t(z * 80);
    volume->UnlockBox(0);
    BaseTexture* textures[3] = {grid, cube, volume};
    for (int i = 0; i < 3; ++i) {
        d->SetTexture(i, textures[i]);
        for (uint32_t k : {kSampMagFilter, kSampMinFilter, kSampMipFilter})
            d->SetSamplerState(i, k, kFilterLinear);
    }
    math::Matrix sphere = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
    math::Matrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    math::Matrix spread = {
        {{0.7f, 0, 0, 0}, {0, 0.7f, 0, 0}, {0, 0, 1.3f, 0}, {0.5f, 0.5f, -0.3f, 1}}};
    d->SetTransform(kTransformTexture0, &sphere);
    d->SetTransform(kTransformTexture0 + 1, &identity);
    d->SetTransform(kTransformTexture0 + 2, &spread);
    uint32_t ops[4][3] = {{kTopModulate, kTaTexture, kTaCurrent},
                          {kTopBlendCurrentAlpha, kTaTexture, kTaCurrent},
                          {kTopAddSigned, kTaTexture, kTaCurrent},
                          {kTopDotProduct3, kTaTFactor, kTaCurrent}};
    uint32_t coords[4] = {kTciCameraSpaceNormal, kTciCameraSpaceReflectionVector | 1,
                          kTciCameraSpacePosition | 2, 3};
    uint32_t flags[4] = {kTtfCount2, kTtfCount3, kTtfCount3, kTtfDisable};
    for (int i = 0; i < 4; ++i) {
        d->SetTextureStageState(i, kTssColorOp, ops[i][0]);
        d->SetTextureStageState(i, kTssColorArg1, ops[i][1]);
        d->SetTextureStageState(i, kTssColorArg2, ops[i][2]);
        d->SetTextureStageState(i, kTssAlphaOp, kTopSelectArg2);
        d->SetTextureStageState(i, kTssAlphaArg2, kTaCurrent);
        d->SetTextureStageState(i, kTssTexCoordIndex, coords[i]);
        d->SetTextureStageState(i, kTssTextureTransformFlags, flags[i]);
    }
    d->SetTextureStageState(3, kTssResultArg, kTaTemp);
    d->SetTextureStageState(4, kTssColorOp, kTopLerp);
    d->SetTextureStageState(4, kTssColorArg0, kTaTFactor | kTaAlphaReplicate | kTaComplement);
    d->SetTextureStageState(4, kTssColorArg1, kTaTemp);
    d->SetTextureStageState(4, kTssColorArg2, kTaCurrent);
    d->SetTextureStageState(4, kTssAlphaOp, kTopSelectArg1);
    d->SetTextureStageState(4, kTssAlphaArg1, kTaCurrent);
    d->SetRenderState(kRsTextureFactor, 0xC080C0FF);
    math::Matrix proj = math::PerspectiveFovLH(1.2f, 64.0f / 48.0f, 0.5f, 10.0f);
    d->SetTransform(kTransformProjection, &proj);
    // A 12 x 9 grid at depth 2 reaching beyond the screen's edges.
    std::vector<NormalVertex> v;
    auto at = [](int i, int j) {
        float x = -2.0f + 4.0f * float(i) / 12, y = -1.5f + 3.0f * float(j) / 9;
        float len = std::sqrt(x * x + y * y + 1.0f);
        return NormalVertex{x, y, 2.0f + 0.1f * x * y, x / len, y / len, -1.0f / len};
    };
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 12; ++i)
            for (auto [a, b] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}})
                v.push_back(at(i + a, j + b));
    d->SetFVF(kFvfXyz | kFvfNormal);
    std::vector<uint32_t> image = PixelsWithOneAndTwoThreads([&] {
        d->Clear(0, nullptr, kClearTarget, 0xFF102030, 1.0f, 0);
        ASSERT_EQ(d->DrawPrimitiveUP(kTriangleList, uint32_t(v.size() / 3), v.data(),
                                     sizeof(NormalVertex)),
                  kOk);
    });
    std::set<uint32_t> colours(image.begin(), image.end());
    EXPECT_GT(colours.size(), 200u);
    for (BaseTexture* x : textures) x->Release();
}

}  // namespace
}  // namespace nk::render::test
