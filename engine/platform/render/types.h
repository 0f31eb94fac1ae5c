// Plain records the render device takes and gives: rectangles, modes, presentation
// parameters, descriptions, lights, materials, capabilities. Matrices and vectors are the
// maths layer's (row vectors: a point p transforms as p * M).
#pragma once
#include <cstdint>

#include "engine/platform/math/types.h"
#include "engine/platform/render/codes.h"

namespace nk::os {
struct Window;
}

namespace nk::render {

// Rectangles are left/top inclusive, right/bottom exclusive (16 bytes).
struct Rect {
    int32_t left, top, right, bottom;
};
struct Point {
    int32_t x, y;
};

// 16 bytes: width, height, refresh rate, format.
struct DisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;
    Format format;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0;  // 0 in windowed mode: the window's client size
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = kFormatUnknown;  // unknown in windowed mode: the desktop format
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = kMultisampleNone;
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = kSwapDiscard;
    os::Window* deviceWindow = nullptr;  // null: the focus window of CreateDevice
    int32_t windowed = 1;
    int32_t enableAutoDepthStencil = 0;
    Format autoDepthStencilFormat = kFormatUnknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = kPresentIntervalDefault;
};

struct LockedRect {
    int32_t pitch;  // bytes from one row (one row of 4x4 blocks for DXT) to the next
    void* bits;
};

// A box of a volume: [left, right) x [top, bottom) x [front, back).
struct Box {
    uint32_t left, top, right, bottom, front, back;
};

struct LockedBox {
    int32_t rowPitch;    // bytes from one row (of 4x4 blocks for DXT) to the next
    int32_t slicePitch;  // bytes from one slice to the next
    void* bits;
};

struct VolumeDesc {
    Format format;
    ResourceType type;
    uint32_t usage;
    Pool pool;
    uint32_t width;
    uint32_t height;
    uint32_t depth;
};

struct SurfaceDesc {
    Format format;
    ResourceType type;
    uint32_t usage;
    Pool pool;
    uint32_t multiSampleType;
    uint32_t multiSampleQuality;
    uint32_t width;
    uint32_t height;
};

struct VertexBufferDesc {
    Format format;  // kFormatVertexData
    ResourceType type;
    uint32_t usage;
    Pool pool;
    uint32_t size;
    uint32_t fvf;
};

struct IndexBufferDesc {
    Format format;  // kFormatIndex16 or kFormatIndex32
    ResourceType type;
    uint32_t usage;
    Pool pool;
    uint32_t size;
};

struct Viewport {
    uint32_t x, y, width, height;
    float minZ, maxZ;
};

struct ColorValue {
    float r, g, b, a;
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power;
};

struct Light {
    LightType type;
    ColorValue diffuse, specular, ambient;
    math::Vec3 position, direction;
    float range, falloff;
    float attenuation0, attenuation1, attenuation2;
    float theta, phi;  // inner and outer cone angles, radians
};

// One element of a vertex declaration; a declaration ends with DeclEnd().
struct VertexElement {
    uint16_t stream;
    uint16_t offset;
    uint8_t type;    // DeclType
    uint8_t method;  // kDeclMethodDefault
    uint8_t usage;   // DeclUsage
    uint8_t usageIndex;
};
constexpr VertexElement DeclEnd() { return VertexElement{0xFF, 0, kDeclUnused, 0, 0, 0}; }

// 3 x 256 16-bit entries, applied to the back buffer at present.
struct GammaRamp {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

struct AdapterIdentifier {
    char driver[512];
    char description[512];
    char deviceName[32];
    uint64_t driverVersion;
    uint32_t vendorId, deviceId, subSysId, revision;
    uint8_t deviceIdentifier[16];
    uint32_t whqlLevel;
};

// The capability figures the engine reads.
struct Caps {
    DeviceType deviceType;
    uint32_t adapterOrdinal;
    uint32_t caps, caps2, caps3;
    uint32_t presentationIntervals;
    uint32_t devCaps;
    uint32_t primitiveMiscCaps;
    uint32_t rasterCaps;
    uint32_t zCmpCaps;
    uint32_t srcBlendCaps, destBlendCaps;
    uint32_t alphaCmpCaps;
    uint32_t shadeCaps;
    uint32_t textureCaps;
    uint32_t textureFilterCaps, cubeTextureFilterCaps, volumeTextureFilterCaps;
    uint32_t textureAddressCaps, volumeTextureAddressCaps;
    uint32_t lineCaps;
    uint32_t maxTextureWidth, maxTextureHeight, maxVolumeExtent;
    uint32_t maxTextureRepeat, maxTextureAspectRatio, maxAnisotropy;
    float maxVertexW;
    float guardBandLeft, guardBandTop, guardBandRight, guardBandBottom;
    float extentsAdjust;
    uint32_t stencilCaps;
    uint32_t fvfCaps;
    uint32_t textureOpCaps;
    uint32_t maxTextureBlendStages, maxSimultaneousTextures;
    uint32_t vertexProcessingCaps;
    uint32_t maxActiveLights, maxUserClipPlanes;
    uint32_t maxVertexBlendMatrices, maxVertexBlendMatrixIndex;
    float maxPointSize;
    uint32_t maxPrimitiveCount, maxVertexIndex;
    uint32_t maxStreams, maxStreamStride;
    uint32_t vertexShaderVersion, maxVertexShaderConst;
    uint32_t pixelShaderVersion;
    float pixelShader1xMaxValue;
    uint32_t numSimultaneousRenderTargets;
};

// The records programs and files hand over as blocks of memory keep their sizes.
static_assert(sizeof(Rect) == 16 && sizeof(Point) == 8 && sizeof(DisplayMode) == 16);
static_assert(sizeof(Box) == 24 && sizeof(Viewport) == 24);
static_assert(sizeof(math::Matrix) == 64 && sizeof(math::Vec3) == 12);
static_assert(sizeof(ColorValue) == 16 && sizeof(Material) == 68 && sizeof(Light) == 104);
static_assert(sizeof(VertexElement) == 8 && sizeof(GammaRamp) == 1536);
static_assert(sizeof(SurfaceDesc) == 32 && sizeof(VolumeDesc) == 28);

}  // namespace nk::render
