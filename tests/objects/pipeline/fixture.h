// The started engine with camera 0 at (0, 0, -10) looking along +z, no lights but the
// light module's own, and helpers to make textured squares and read what the object passes
// drew.
#pragma once
#include <vector>

#include "engine/image/services.h"
#include "engine/nerik.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "engine/platform/render/testing.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/golden.h"

namespace nk::testing {

struct TexturedVertex {
    float x, y, z, nx, ny, nz, u, v;
};
constexpr uint32_t kTexturedFormat = 0x112;

// Bank mesh `mesh`: a 2 x 2 square at z = 0 facing -z, texture corners 0..1.
inline void MakeSquareMesh(int mesh) {
    const TexturedVertex v[6] = {
        {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},  {-1, -1, 0, 0, 0, -1, 0, 1},
        {1, 1, 0, 0, 0, -1, 1, 0},  {1, -1, 0, 0, 0, -1, 1, 1}, {-1, -1, 0, 0, 0, -1, 0, 1},
    };
    objects::MeshFromTriangles(mesh, kTexturedFormat, reinterpret_cast<const uint8_t*>(v),
                               sizeof v);
}

// Bank mesh `mesh`: a 2 x 2 x 2 cube, every face wound clockwise seen from outside.
inline void MakeCubeMesh(int mesh) {
    using V = math::Vec3;
    const V faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    std::vector<TexturedVertex> v;
    for (const auto& f : faces) {
        V n = f[0], u = f[1], w = f[2];
        auto corner = [&](float s, float t) {
            return TexturedVertex{n.x + s * u.x + t * w.x,
                                  n.y + s * u.y + t * w.y,
                                  n.z + s * u.z + t * w.z,
                                  n.x,
                                  n.y,
                                  n.z,
                                  (s + 1) / 2,
                                  (t + 1) / 2};
        };
        for (auto [s, t] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}})
            v.push_back(corner(float(s), float(t)));
    }
    objects::MeshFromTriangles(mesh, kTexturedFormat, reinterpret_cast<uint8_t*>(v.data()),
                               v.size() * sizeof v[0]);
}

// Image `image`, size x size, each texel from f(x, y) as ARGB.
template <typename F>
void MakePatternImage(int image, int size, F f) {
    render::Texture* t = image::CreateBlankImage(image, size, size);
    ASSERT_NE(t, nullptr);
    render::LockedRect r{};
    ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), render::kOk);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] = f(x, y);
    t->UnlockRect(0);
}

inline void ImageOfColour(int image, uint32_t argb) {
    MakePatternImage(image, 4, [&](int, int) { return argb; });
}

// An unlit square of bank mesh 1 (its texture, or white) at the place.
inline void Square(int object, float x, float y, float z, int image = 0) {
    MakeObject(object, 1, image);
    PositionObject(object, x, y, z);
    SetObjectLight(object, 0);
}

class PipelineTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 200);
        for (int m = 1; m <= 10; ++m)
            if (MeshExist(m)) DeleteMesh(m);
        MakeSquareMesh(1);
        AutoCamOff();
        for (int c = 1; c <= 40; ++c) DeleteCamera(c);
        SetCurrentCamera(0);
        SetCameraView(0, 0, 0, 640, 480);
        PositionCamera(0, 0, 0, -10);
        RotateCamera(0, 0, 0, 0);
        SetCameraRange(0, 1, 3000);
        SetCameraFOV(0, 61.962135f);
        BackdropOn(0);
        ColorBackdrop(0, 0xFF000000);
        FogOff();
        SetAmbientLight(25);
        ColorAmbientLight(0xFFFFFFFF);
        SyncOn();
        SyncMask(0xFFFFFFFF);
        gErrorCell = 0;
    }
    void TearDown() override {
        DeleteObjects(1, 200);
        render::testing::SetWorkerThreads(Device(), 2);
    }
    static render::Device* Device() { return objects::S().device; }
    static const std::vector<int>& Drawn() { return objects::S().manager.drawn; }
    // The top-left corner of the screen.
    static Screen Corner(int width, int height) {
        Screen all = ReadScreen(), s;
        s.width = width, s.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) s.pixels.push_back(all.At(x, y));
        return s;
    }
    // The 160 x 120 corner drawn with one device thread and with two, which must agree.
    static Screen FrameWithOneAndTwoThreads() {
        render::testing::SetWorkerThreads(Device(), 1);
        Sync();
        Screen one = Corner(160, 120);
        render::testing::SetWorkerThreads(Device(), 2);
        Sync();
        EXPECT_TRUE(Corner(160, 120) == one);
        return one;
    }
};

}  // namespace nk::testing
