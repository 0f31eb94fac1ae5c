// The 3D bench scene, shared by the bench (our device against Mesa's llvmpipe) and the
// spinning demo: a 5 x 4 grid of textured spheres of 1,000 triangles each on a 640 x 480
// target, lit by one directional and one point light with specular, in linear vertex fog,
// depth tested. Geometry, texture, transforms, lights and material are given here once;
// each renderer sets them in its own terms.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/math/matrix.h"
#include "engine/platform/render/render.h"

namespace scene3d {

constexpr int kW = 640, kH = 480;
constexpr int kColumns = 5, kRows = 4;
constexpr int kStacks = 20, kSlices = 25;  // 2 * 20 * 25 = 1,000 triangles a sphere
constexpr int kTextureSize = 256;
constexpr uint32_t kFogColor = 0xFF8090A0u;
constexpr float kFogStart = 8.0f, kFogEnd = 24.0f;
constexpr uint32_t kAmbient = 0xFF303030u;  // global ambient, ARGB

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    int Triangles() const { return int(indices.size() / 3); }
};

// A unit sphere, clockwise-front as seen from outside in a left-handed frame.
inline Mesh Sphere() {
    Mesh m;
    const float pi = 3.14159265f;
    for (int i = 0; i <= kStacks; ++i) {
        float theta = pi * float(i) / kStacks;  // from the top pole down
        for (int j = 0; j <= kSlices; ++j) {
            float phi = 2.0f * pi * float(j) / kSlices;
            float x = std::sin(theta) * std::cos(phi), y = std::cos(theta),
                  z = std::sin(theta) * std::sin(phi);
            m.vertices.push_back({x, y, z, x, y, z, 2.0f * float(j) / kSlices, float(i) / kStacks});
        }
    }
    auto at = [](int i, int j) { return uint16_t(i * (kSlices + 1) + j); };
    for (int i = 0; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j) {
            uint16_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j), d = at(i + 1, j + 1);
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}

// ARGB texels: warm and cool checks with a darker ring in each.
inline std::vector<uint32_t> Texture() {
    std::vector<uint32_t> t(size_t(kTextureSize) * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            bool check = ((x >> 5) ^ (y >> 5)) & 1;
            float dx = float(x & 31) - 15.5f, dy = float(y & 31) - 15.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            uint32_t R = check ? 240 : 60, G = check ? 190 : 140, B = check ? 80 : 230;
            if (r > 9.0f && r < 12.0f) R /= 2, G /= 2, B /= 2;
            t[size_t(y) * kTextureSize + x] = 0xFF000000u | R << 16 | G << 8 | B;
        }
    return t;
}

// World matrix of sphere i; `spin` turns each sphere about its own vertical axis.
inline nk::math::Matrix World(int i, float spin = 0.0f) {
    float x = (float(i % kColumns) - (kColumns - 1) * 0.5f) * 2.6f;
    float z = float(i / kColumns) * 2.6f;
    return nk::math::RotationY(spin + 0.7f * float(i)) * nk::math::Translation(x, 0.0f, z);
}

inline nk::math::Matrix View() {
    return nk::math::LookAtLH({0.0f, 7.0f, -8.0f}, {0.0f, 0.0f, 3.5f}, {0.0f, 1.0f, 0.0f});
}

// Depth 0 at the near plane, 1 at the far one (the device's convention).
inline nk::math::Matrix Projection() {
    return nk::math::PerspectiveFovLH(1.0f, float(kW) / float(kH), 1.0f, 40.0f);
}

// Lights and material in the device's terms (the llvmpipe side translates these).
inline nk::render::Light Sun() {
    nk::render::Light l{};
    l.type = nk::render::kLightDirectional;
    l.diffuse = {0.75f, 0.75f, 0.7f, 1.0f};
    l.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    l.direction = {-0.4f, -1.0f, 0.5f};
    l.range = 100.0f;
    return l;
}

inline nk::render::Light Lamp() {
    nk::render::Light l{};
    l.type = nk::render::kLightPoint;
    l.diffuse = {0.8f, 0.5f, 0.3f, 1.0f};
    l.specular = {0.6f, 0.4f, 0.3f, 1.0f};
    l.position = {0.0f, 2.5f, 4.0f};
    l.range = 100.0f;
    l.attenuation0 = 0.3f;
    l.attenuation1 = 0.15f;
    return l;
}

// Point lamp i (0 to 7): spread over the grid 2.5 above it, each its own hue.
inline nk::render::Light PointLamp(int i) {
    nk::render::Light l = Lamp();
    const float hues[8][3] = {{0.8f, 0.5f, 0.3f}, {0.3f, 0.6f, 0.8f}, {0.6f, 0.8f, 0.3f},
                              {0.8f, 0.3f, 0.6f}, {0.7f, 0.7f, 0.4f}, {0.4f, 0.7f, 0.7f},
                              {0.7f, 0.4f, 0.7f}, {0.6f, 0.6f, 0.6f}};
    l.diffuse = {hues[i & 7][0], hues[i & 7][1], hues[i & 7][2], 1.0f};
    l.position = {float(i % 4) * 3.0f - 4.5f, 2.5f, float(i / 4) * 5.0f};
    return l;
}

inline nk::render::Material SphereMaterial() {
    nk::render::Material m{};
    m.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m.specular = {0.7f, 0.7f, 0.7f, 1.0f};
    m.power = 24.0f;
    return m;
}

// ---- The scene on our device ---------------------------------------------------------------

// A device on the window with a 640 x 480 back buffer and a depth surface; null on failure.
inline nk::render::Device* OpenDevice(nk::render::System* system, nk::os::Window* window) {
    using namespace nk::render;
    PresentParameters p;
    p.backBufferWidth = kW;
    p.backBufferHeight = kH;
    p.backBufferFormat = kFormatX8R8G8B8;
    p.windowed = 1;
    p.swapEffect = kSwapCopy;
    p.flags = kPresentFlagLockableBackBuffer;
    p.enableAutoDepthStencil = 1;
    p.autoDepthStencilFormat = kFormatD24S8;
    p.presentationInterval = kPresentIntervalImmediate;
    Device* device = nullptr;
    if (system->CreateDevice(0, kDeviceHardware, window, kCreateHardwareVertexProcessing, &p,
                             &device) != kOk)
        return nullptr;
    return device;
}

// The back buffer as ARGB words, top row first.
inline std::vector<uint32_t> ReadBack(nk::render::Device* device) {
    using namespace nk::render;
    std::vector<uint32_t> out(size_t(kW) * kH);
    Surface* back = nullptr;
    device->GetBackBuffer(0, 0, kBackBufferTypeMono, &back);
    LockedRect lr{};
    if (back && back->LockRect(&lr, nullptr, kLockReadOnly) == kOk) {
        for (int y = 0; y < kH; ++y)
            std::memcpy(&out[size_t(y) * kW], static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                        kW * 4);
        back->UnlockRect();
    }
    if (back) back->Release();
    return out;
}

// The device resources and states of the scene. The device must have a 640 x 480 back
// buffer with a depth surface.
struct DeviceScene {
    nk::render::Device* device = nullptr;
    nk::render::VertexBuffer* vb = nullptr;
    nk::render::IndexBuffer* ib = nullptr;
    nk::render::Texture* texture = nullptr;
    int triangles = 0, vertexCount = 0;

    explicit DeviceScene(nk::render::Device* d) : device(d) {
        using namespace nk::render;
        Mesh mesh = Sphere();
        triangles = mesh.Triangles();
        vertexCount = int(mesh.vertices.size());
        void* p = nullptr;
        uint32_t vbytes = uint32_t(mesh.vertices.size() * sizeof(Vertex));
        uint32_t ibytes = uint32_t(mesh.indices.size() * 2);
        uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
        d->CreateVertexBuffer(vbytes, kUsageWriteOnly, fvf, kPoolManaged, &vb);
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, mesh.vertices.data(), vbytes);
        vb->Unlock();
        d->CreateIndexBuffer(ibytes, kUsageWriteOnly, kFormatIndex16, kPoolManaged, &ib);
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, mesh.indices.data(), ibytes);
        ib->Unlock();
        d->CreateTexture(kTextureSize, kTextureSize, 1, 0, kFormatA8R8G8B8, kPoolManaged, &texture);
        LockedRect lr{};
        texture->LockRect(0, &lr, nullptr, 0);
        std::vector<uint32_t> texels = Texture();
        for (int y = 0; y < kTextureSize; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch,
                        &texels[size_t(y) * kTextureSize], kTextureSize * 4);
        texture->UnlockRect(0);

        SetDrawStates();
        nk::math::Matrix view = View(), projection = Projection();
        d->SetTransform(kTransformView, &view);
        d->SetTransform(kTransformProjection, &projection);
        Light sun = Sun(), lamp = Lamp();
        d->SetLight(0, &sun);
        d->SetLight(1, &lamp);
        d->LightEnable(0, true);
        d->LightEnable(1, true);
    }
    // Every state the spheres are drawn with but the view, projection and lights.
    void SetDrawStates() {
        using namespace nk::render;
        Device* d = device;
        const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
        d->SetFVF(fvf);
        d->SetStreamSource(0, vb, 0, sizeof(Vertex));
        d->SetIndices(ib);
        d->SetTexture(0, texture);
        d->SetSamplerState(0, kSampMagFilter, kFilterLinear);
        d->SetSamplerState(0, kSampMinFilter, kFilterLinear);
        d->SetTextureStageState(0, kTssColorOp, kTopModulate);
        d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
        d->SetRenderState(kRsZEnable, kZbTrue);
        d->SetRenderState(kRsZWriteEnable, 1);
        d->SetRenderState(kRsZFunc, kCmpLessEqual);
        d->SetRenderState(kRsCullMode, kCullCounterClockwise);
        d->SetRenderState(kRsLighting, 1);
        d->SetRenderState(kRsSpecularEnable, 1);
        d->SetRenderState(kRsLocalViewer, 1);
        d->SetRenderState(kRsAmbient, kAmbient);
        Material material = SphereMaterial();
        d->SetMaterial(&material);
        auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            return u;
        };
        d->SetRenderState(kRsFogEnable, 1);
        d->SetRenderState(kRsFogColor, kFogColor);
        d->SetRenderState(kRsFogTableMode, kFogNone);
        d->SetRenderState(kRsFogVertexMode, kFogLinear);
        d->SetRenderState(kRsFogStart, bits(kFogStart));
        d->SetRenderState(kRsFogEnd, bits(kFogEnd));
    }
    ~DeviceScene() {
        texture->Release();
        ib->Release();
        vb->Release();
    }
    // Clears and draws one frame (queued; Flush or Present finishes it).
    void Draw(float spin = 0.0f) {
        using namespace nk::render;
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, kFogColor, 1.0f, 0);
        device->BeginScene();
        DrawSpheres(spin);
        device->EndScene();
    }
    // The 20 draws alone, with the states in force.
    void DrawSpheres(float spin = 0.0f) {
        using namespace nk::render;
        for (int i = 0; i < kColumns * kRows; ++i) {
            nk::math::Matrix world = World(i, spin);
            device->SetTransform(kTransformWorld, &world);
            device->DrawIndexedPrimitive(kTriangleList, 0, 0, uint32_t(vertexCount), 0,
                                         uint32_t(triangles));
        }
    }
};

}  // namespace scene3d
