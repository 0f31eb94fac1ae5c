// What the render tests share: an offscreen device with a small lockable back buffer,
// vertex records, the eye at the origin, simple lights, float states as bits, images as
// masks of characters and drawing with one and two worker threads.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/math/matrix.h"
#include "engine/platform/render/render.h"
#include "engine/platform/render/testing.h"

namespace nk::render::test {

// Float-valued states take the float's bits.
inline uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct ColorVertex {
    float x, y, z;
    uint32_t color;
};
constexpr uint32_t kColorFvf = kFvfXyz | kFvfDiffuse;

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
};
constexpr uint32_t kScreenFvf = kFvfXyzRhw | kFvfDiffuse;

// 90 degrees, square, near 1, far 100.
inline void EyeAtOrigin(Device* device) {
    math::Matrix p = math::PerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100.0f);
    device->SetTransform(kTransformProjection, &p);
}

// A quad as two triangles (a, b, c), (a, c, d) in the order given.
inline void AddQuad(std::vector<ColorVertex>& out, const ColorVertex& a, const ColorVertex& b,
                    const ColorVertex& c, const ColorVertex& d) {
    for (const ColorVertex* v : {&a, &b, &c, &a, &c, &d}) out.push_back(*v);
}

// The triangles of the box [x0, x1] x [y0, y1] x [z0, z1], each face clockwise seen
// from outside (the front face of a left-handed scene).
inline std::vector<ColorVertex> BoxFaces(float x0, float y0, float z0, float x1, float y1, float z1,
                                         uint32_t color) {
    auto v = [&](int i) {  // corner i: bit 0 x, bit 1 y, bit 2 z
        return ColorVertex{i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, color};
    };
    // Corner cycles clockwise seen from outside: -z, +z, -x, +x, -y, +y.
    const int faces[6][4] = {{0, 2, 3, 1}, {5, 7, 6, 4}, {4, 6, 2, 0},
                             {1, 3, 7, 5}, {4, 0, 1, 5}, {2, 6, 7, 3}};
    std::vector<ColorVertex> out;
    for (const auto& f : faces) AddQuad(out, v(f[0]), v(f[1]), v(f[2]), v(f[3]));
    return out;
}

// The rectangle [x0, x1) x [y0, y1) of pixels at depth z, clockwise.
inline void ScreenRect(Device* device, float x0, float y0, float x1, float y1, float z,
                       uint32_t color) {
    ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color},
                         {x1 - 0.5f, y0 - 0.5f, z, 1, color},
                         {x0 - 0.5f, y1 - 0.5f, z, 1, color},
                         {x1 - 0.5f, y1 - 0.5f, z, 1, color}};
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(ScreenVertex));
}

// A white directional light shining along (x, y, z).
inline Light Directional(float x, float y, float z) {
    Light l{};
    l.type = kLightDirectional;
    l.diffuse = {1, 1, 1, 1};
    l.direction = {x, y, z};
    return l;
}

// ---- Images as masks ---------------------------------------------------------------------

// Each pixel's colour (alpha ignored) through the legend; '?' for a colour it lacks.
inline std::string Mask(const std::vector<uint32_t>& pixels, int width,
                        const std::map<uint32_t, char>& legend) {
    std::string out;
    for (size_t i = 0; i < pixels.size(); ++i) {
        auto it = legend.find(pixels[i] & 0xFFFFFF);
        out += it == legend.end() ? '?' : it->second;
        if (int(i % size_t(width)) == width - 1) out += '\n';
    }
    return out;
}

// A width x height mask of '#' where x0 <= x < x1 and y0 <= y < y1, '.' elsewhere.
inline std::string BlockMask(int width, int height, int x0, int y0, int x1, int y1) {
    std::string mask;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            mask += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

inline PresentParameters Params(uint32_t w, uint32_t h, Format f = kFormatX8R8G8B8,
                                bool depth = false) {
    PresentParameters p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    p.backBufferFormat = f;
    p.windowed = 1;
    p.swapEffect = kSwapCopy;
    p.flags = kPresentFlagLockableBackBuffer;
    p.enableAutoDepthStencil = depth;
    p.autoDepthStencilFormat = depth ? kFormatD24S8 : kFormatUnknown;
    p.presentationInterval = kPresentIntervalImmediate;
    return p;
}

class DeviceTest : public ::testing::Test {
  protected:
    void Open(uint32_t w, uint32_t h, Format f = kFormatX8R8G8B8, bool depth = false) {
        system_ = CreateSystem(kSdkVersion);
        ASSERT_NE(system_, nullptr);
        PresentParameters p = Params(w, h, f, depth);
        ASSERT_EQ(testing::CreateOffscreenDevice(system_, &p, &device_), kOk);
        ASSERT_EQ(device_->GetBackBuffer(0, 0, kBackBufferTypeMono, &back_), kOk);
    }
    void TearDown() override {
        if (back_) back_->Release();
        if (device_) device_->Release();
        if (system_) system_->Release();
    }
    // The back buffer's pixels as ARGB words, row by row.
    std::vector<uint32_t> Pixels() {
        LockedRect lr{};
        EXPECT_EQ(back_->LockRect(&lr, nullptr, kLockReadOnly), kOk);
        std::vector<uint32_t> out(size_t(back_->GetWidth()) * back_->GetHeight());
        for (uint32_t y = 0; y < back_->GetHeight(); ++y)
            ReadRowArgb(back_->GetFormat(), static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                        out.data() + y * back_->GetWidth(), back_->GetWidth());
        back_->UnlockRect();
        return out;
    }
    uint32_t PixelAt(int x, int y) { return Pixels()[size_t(y) * back_->GetWidth() + x]; }
    // Runs `draw` with 1 and then 2 worker threads, checks that both leave the same back
    // buffer, and returns its pixels.
    template <typename Draw>
    std::vector<uint32_t> PixelsWithOneAndTwoThreads(Draw draw) {
        std::vector<uint32_t> images[2];
        for (int threads : {1, 2}) {
            testing::SetWorkerThreads(device_, threads);
            draw();
            images[threads - 1] = Pixels();
        }
        EXPECT_EQ(images[0], images[1]);
        return images[0];
    }

    System* system_ = nullptr;
    Device* device_ = nullptr;
    Surface* back_ = nullptr;
};

}  // namespace nk::render::test
