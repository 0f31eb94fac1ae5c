// Numeric codes of the render device: formats, results, pools, usages, states and
// their values. The numbers are the ones the engine's modules pass around (a format
// of 21 is A8R8G8B8 everywhere), so they are fixed; the names are ours.
#pragma once
#include <cstdint>

namespace nk::render {

// ---- Results -------------------------------------------------------------------
using Result = uint32_t;
// Success is 0, and every error below has bit 31 set. Failed and Succeeded look only at that bit,
// so any code with it clear counts as success, not only kOk.
constexpr Result kOk = 0;
constexpr Result kErrNotImplemented = 0x80004001u;
constexpr Result kErrFail = 0x80004005u;
constexpr Result kErrOutOfMemory = 0x8007000Eu;
constexpr Result kErrInvalidArg = 0x80070057u;
constexpr Result kErrOutOfVideoMemory = 0x8876017Cu;
constexpr Result kErrWasStillDrawing = 0x8876021Cu;
constexpr Result kErrWrongTextureFormat = 0x88760818u;
constexpr Result kErrUnsupportedColorOperation = 0x88760819u;
constexpr Result kErrConflictingRenderState = 0x88760821u;
constexpr Result kErrDriverInternalError = 0x88760827u;
constexpr Result kErrNotFound = 0x88760866u;
constexpr Result kErrMoreData = 0x88760867u;
constexpr Result kErrDeviceLost = 0x88760868u;
constexpr Result kErrDeviceNotReset = 0x88760869u;
constexpr Result kErrNotAvailable = 0x8876086Au;
constexpr Result kErrInvalidCall = 0x8876086Cu;
inline bool Failed(Result r) { return (r & 0x80000000u) != 0; }
inline bool Succeeded(Result r) { return (r & 0x80000000u) == 0; }

// ---- Formats -------------------------------------------------------------------
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    // Packs four characters into a word with the first in the lowest byte, so in memory they read
    // in order: FourCc('D','X','T','1') is 0x31545844. Each char goes through uint8_t first so
    // that a negative char cannot set the higher bytes.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// Memory layouts are little-endian words: A8R8G8B8 is the 32-bit word 0xAARRGGBB,
// so the bytes in memory are B, G, R, A. R8G8B8 is three bytes B, G, R.
enum Format : uint32_t {
    // Zero means no format was given; in windowed mode CreateSwapChain replaces it with the
    // desktop format.
    kFormatUnknown = 0,
    kFormatR8G8B8 = 20,
    kFormatA8R8G8B8 = 21,
    kFormatX8R8G8B8 = 22,
    kFormatR5G6B5 = 23,
    kFormatX1R5G5B5 = 24,
    kFormatA1R5G5B5 = 25,
    kFormatA4R4G4B4 = 26,
    kFormatR3G3B2 = 27,
    kFormatA8 = 28,
    kFormatA8R3G3B2 = 29,
    kFormatX4R4G4B4 = 30,
    kFormatA2B10G10R10 = 31,
    kFormatA8B8G8R8 = 32,
    kFormatX8B8G8R8 = 33,
    kFormatG16R16 = 34,
    kFormatA2R10G10B10 = 35,
    kFormatA16B16G16R16 = 36,
    kFormatA8P8 = 40,
    kFormatP8 = 41,
    kFormatL8 = 50,
    kFormatA8L8 = 51,
    kFormatA4L4 = 52,
    kFormatV8U8 = 60,
    kFormatL6V5U5 = 61,
    kFormatX8L8V8U8 = 62,
    kFormatQ8W8V8U8 = 63,
    kFormatV16U16 = 64,
    kFormatA2W10V10U10 = 67,
    // CreateSwapChain makes an automatic depth surface lockable only when its format is
    // D16Lockable.
    kFormatD16Lockable = 70,
    kFormatD32 = 71,
    kFormatD15S1 = 73,
    kFormatD24S8 = 75,
    kFormatD24X8 = 77,
    kFormatD24X4S4 = 79,
    kFormatD16 = 80,
    kFormatL16 = 81,
    kFormatD32FLockable = 82,
    kFormatD24FS8 = 83,
    // These three formats describe buffers rather than images.
    kFormatVertexData = 100,
    kFormatIndex16 = 101,
    kFormatIndex32 = 102,
    kFormatR16F = 111,
    kFormatG16R16F = 112,
    kFormatA16B16G16R16F = 113,
    kFormatR32F = 114,
    kFormatG32R32F = 115,
    kFormatA32B32G32R32F = 116,
    // Block-compressed formats use their four-character code, far above the small numbers; Dxt5,
    // for example, is 0x35545844, so these never collide with the numbered formats.
    kFormatDxt1 = FourCc('D', 'X', 'T', '1'),
    kFormatDxt2 = FourCc('D', 'X', 'T', '2'),
    kFormatDxt3 = FourCc('D', 'X', 'T', '3'),
    kFormatDxt4 = FourCc('D', 'X', 'T', '4'),
    kFormatDxt5 = FourCc('D', 'X', 'T', '5'),
};

// ---- Resources -----------------------------------------------------------------
enum Pool : uint32_t { kPoolDefault = 0, kPoolManaged = 1, kPoolSystemMem = 2, kPoolScratch = 3 };

// Numbered from 1, so 0 is never a valid resource type.
enum ResourceType : uint32_t {
    kResourceSurface = 1,
    kResourceVolume = 2,
    kResourceTexture = 3,
    kResourceVolumeTexture = 4,
    kResourceCubeTexture = 5,
    kResourceVertexBuffer = 6,
    kResourceIndexBuffer = 7,
};

// Usage bits.
constexpr uint32_t kUsageRenderTarget = 0x1;
// Usage bits combine by OR. The swap chain's back buffer carries kUsageRenderTarget alone and its
// depth surface carries kUsageDepthStencil alone.
constexpr uint32_t kUsageDepthStencil = 0x2;
constexpr uint32_t kUsageWriteOnly = 0x8;
constexpr uint32_t kUsageSoftwareProcessing = 0x10;
constexpr uint32_t kUsageDoNotClip = 0x20;
constexpr uint32_t kUsagePoints = 0x40;
constexpr uint32_t kUsageDynamic = 0x200;
constexpr uint32_t kUsageAutoGenMipmap = 0x400;

// Lock flags.
constexpr uint32_t kLockReadOnly = 0x10;
// Lock flags also combine by OR, each on its own bit; kLockDiscard | kLockNoSysLock, for example,
// is 0x2800.
constexpr uint32_t kLockNoSysLock = 0x800;
constexpr uint32_t kLockNoOverwrite = 0x1000;
constexpr uint32_t kLockDiscard = 0x2000;
constexpr uint32_t kLockDoNotWait = 0x4000;
constexpr uint32_t kLockNoDirtyUpdate = 0x8000;

// Faces run 0 to 5 in the order +X, -X, +Y, -Y, +Z, -Z, so a face number can index a six-entry
// array directly.
enum CubeFace : uint32_t {
    kCubeFacePositiveX = 0,
    kCubeFaceNegativeX = 1,
    kCubeFacePositiveY = 2,
    kCubeFaceNegativeY = 3,
    kCubeFacePositiveZ = 4,
    kCubeFaceNegativeZ = 5,
};

// ---- Device creation and presentation ------------------------------------------
// The version number the device system accepts (any other gives no system).
constexpr uint32_t kSdkVersion = 32;
constexpr uint32_t kDefaultAdapter = 0;

// Numbered from 1; the adapter reports kDeviceHardware in its capabilities.
enum DeviceType : uint32_t {
    kDeviceHardware = 1,
    kDeviceReference = 2,
    kDeviceSoftware = 3,
    kDeviceNullReference = 4,
};

// Behaviour flags of CreateDevice.
constexpr uint32_t kCreateFpuPreserve = 0x2;
// Each behaviour flag is a separate bit; the three vertex-processing choices are 0x20, 0x40 and
// 0x80.
constexpr uint32_t kCreateMultithreaded = 0x4;
constexpr uint32_t kCreatePureDevice = 0x10;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kCreateMixedVertexProcessing = 0x80;

// CreateSwapChain accepts exactly this range, 1 to 3, and refuses anything outside it.
enum SwapEffect : uint32_t { kSwapDiscard = 1, kSwapFlip = 2, kSwapCopy = 3 };

// This flag decides whether CreateSwapChain makes the back buffer lockable.
constexpr uint32_t kPresentFlagLockableBackBuffer = 0x1;
constexpr uint32_t kPresentFlagDiscardDepthStencil = 0x2;

constexpr uint32_t kPresentIntervalDefault = 0;
constexpr uint32_t kPresentIntervalOne = 1;
constexpr uint32_t kPresentIntervalTwo = 2;
// Immediate uses bit 31 alone, so it can be OR-ed with the counted intervals; the adapter's
// capabilities carry One | Immediate, which is 0x80000001.
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

// Values 2 to 16 are sample counts, and CreateSwapChain refuses any value above 16.
enum MultisampleType : uint32_t {
    kMultisampleNone = 0,
    kMultisampleNonMaskable = 1
};  // 2..16 samples

constexpr uint32_t kBackBufferTypeMono = 0;

// Clear flags.
constexpr uint32_t kClearTarget = 0x1;
// Clear flags combine: clearing target, depth and stencil together is 0x7.
constexpr uint32_t kClearZBuffer = 0x2;
constexpr uint32_t kClearStencil = 0x4;

// SetGammaRamp flags.
constexpr uint32_t kGammaNoCalibration = 0;
constexpr uint32_t kGammaCalibrate = 1;

// ---- Drawing -------------------------------------------------------------------
enum PrimitiveType : uint32_t {
    // Numbered 1 to 6, so 0 is no primitive type.
    kPointList = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kTriangleFan = 6,
};

// Transform slots.
enum TransformType : uint32_t {
    // Slots 2 and 3 hold the view and projection matrices, and slots 16 to 23 hold the eight
    // texture transforms.
    kTransformView = 2,
    kTransformProjection = 3,
    kTransformTexture0 = 16,  // ... kTransformTexture0 + 7
    // World matrix 3, for example, is slot 259.
    kTransformWorld = 256,    // world matrix i is kTransformWorld + i
};

// Flexible vertex format bits.
constexpr uint32_t kFvfXyz = 0x002;
// The position kind is one value held in bits 1 to 3 plus bit 14, not a set of flags. XyzRhw is 4
// and XyzB1 is 6, so (fvf & kFvfXyzB1) is non-zero for XyzRhw too; compare (fvf &
// kFvfPositionMask) against a value instead.
constexpr uint32_t kFvfXyzRhw = 0x004;
// Each further step of 2 adds one blend weight, from XyzB1 (6) to XyzB5 (0x0E).
constexpr uint32_t kFvfXyzB1 = 0x006;
constexpr uint32_t kFvfXyzB2 = 0x008;
constexpr uint32_t kFvfXyzB3 = 0x00A;
constexpr uint32_t kFvfXyzB4 = 0x00C;
constexpr uint32_t kFvfXyzB5 = 0x00E;
// Xyzw sets bit 14 on top of Xyz's 0x002, which is why the position mask includes 0x4000.
constexpr uint32_t kFvfXyzw = 0x4002;
constexpr uint32_t kFvfPositionMask = 0x400E;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfPointSize = 0x020;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
// The number of texture sets is (fvf & kFvfTexCountMask) >> kFvfTexCountShift: kFvfTex3 gives 3
// and kFvfTex8 gives 8.
constexpr uint32_t kFvfTexCountMask = 0xF00;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kFvfTex2 = 0x200;
constexpr uint32_t kFvfTex3 = 0x300;
constexpr uint32_t kFvfTex4 = 0x400;
constexpr uint32_t kFvfTex5 = 0x500;
constexpr uint32_t kFvfTex6 = 0x600;
constexpr uint32_t kFvfTex7 = 0x700;
constexpr uint32_t kFvfTex8 = 0x800;
constexpr uint32_t kFvfLastBetaUByte4 = 0x1000;
constexpr uint32_t kFvfLastBetaColor = 0x8000;
// Size of texture set i (default two floats).
constexpr uint32_t FvfTexCoordSize1(int i) { return 3u << (i * 2 + 16); }
// Each set has a two-bit code starting at bit 16 + 2i. Code 0 means two floats, which is why this
// one returns 0 and a format that sets nothing gets two-float coordinates.
constexpr uint32_t FvfTexCoordSize2(int i) { return 0u; }
constexpr uint32_t FvfTexCoordSize3(int i) { return 1u << (i * 2 + 16); }
// The codes are 0 for two floats, 1 for three, 2 for four and 3 for one. For example,
// FvfTexCoordSize3(1) is 1 << 18 = 0x40000, and FvfTexCoordSize4(7) is 2 << 30.
constexpr uint32_t FvfTexCoordSize4(int i) { return 2u << (i * 2 + 16); }

// Vertex declaration element types, methods and usages.
enum DeclType : uint8_t {
    kDeclFloat1 = 0,
    kDeclFloat2 = 1,
    kDeclFloat3 = 2,
    kDeclFloat4 = 3,
    kDeclColor = 4,
    kDeclUByte4 = 5,
    kDeclShort2 = 6,
    kDeclShort4 = 7,
    kDeclUByte4N = 8,
    kDeclShort2N = 9,
    kDeclShort4N = 10,
    kDeclUShort2N = 11,
    kDeclUShort4N = 12,
    kDeclUDec3 = 13,
    kDeclDec3N = 14,
    kDeclFloat16x2 = 15,
    kDeclFloat16x4 = 16,
    kDeclUnused = 17,
};
constexpr uint8_t kDeclMethodDefault = 0;
enum DeclUsage : uint8_t {
    kUsagePosition = 0,
    kUsageBlendWeight = 1,
    kUsageBlendIndices = 2,
    kUsageNormal = 3,
    kUsagePSize = 4,
    kUsageTexCoord = 5,
    kUsageTangent = 6,
    kUsageBinormal = 7,
    kUsageTessFactor = 8,
    kUsagePositionT = 9,
    kUsageColor = 10,
    kUsageFog = 11,
    kUsageDepth = 12,
    kUsageSample = 13,
};

// ---- Render states (by number) ---------------------------------------------------
enum RenderState : uint32_t {
    // States are numbered with gaps (7, 8, 9, then 14), so an array indexed by state number needs
    // kRenderStateCount entries, not one per name.
    kRsZEnable = 7,
    kRsFillMode = 8,
    kRsShadeMode = 9,
    kRsZWriteEnable = 14,
    kRsAlphaTestEnable = 15,
    kRsLastPixel = 16,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsZFunc = 23,
    kRsAlphaRef = 24,
    kRsAlphaFunc = 25,
    kRsDitherEnable = 26,
    kRsAlphaBlendEnable = 27,
    kRsFogEnable = 28,
    kRsSpecularEnable = 29,
    kRsFogColor = 34,
    kRsFogTableMode = 35,
    // Float-valued states hold the float's IEEE bit pattern in the 32-bit value, so a fog start of
    // 1.0 is stored as 0x3F800000, not as 1.
    kRsFogStart = 36,    // float bits
    kRsFogEnd = 37,      // float bits
    kRsFogDensity = 38,  // float bits
    kRsRangeFogEnable = 48,
    kRsStencilEnable = 52,
    kRsStencilFail = 53,
    kRsStencilZFail = 54,
    kRsStencilPass = 55,
    kRsStencilFunc = 56,
    kRsStencilRef = 57,
    kRsStencilMask = 58,
    kRsStencilWriteMask = 59,
    kRsTextureFactor = 60,
    // Wrap states come in two runs: wrap i is 128 + i for i below 8 and 198 + (i - 8) after that,
    // so wrap 10 is state 200.
    kRsWrap0 = 128,  // ... kRsWrap7 = 135
    kRsClipping = 136,
    kRsLighting = 137,
    kRsAmbient = 139,
    kRsFogVertexMode = 140,
    kRsColorVertex = 141,
    kRsLocalViewer = 142,
    kRsNormalizeNormals = 143,
    kRsDiffuseMaterialSource = 145,
    kRsSpecularMaterialSource = 146,
    kRsAmbientMaterialSource = 147,
    kRsEmissiveMaterialSource = 148,
    kRsVertexBlend = 151,
    kRsClipPlaneEnable = 152,
    kRsPointSize = 154,     // float bits
    kRsPointSizeMin = 155,  // float bits
    kRsPointSpriteEnable = 156,
    kRsPointScaleEnable = 157,
    kRsPointScaleA = 158,  // float bits
    kRsPointScaleB = 159,  // float bits
    kRsPointScaleC = 160,  // float bits
    kRsMultisampleAntialias = 161,
    kRsMultisampleMask = 162,
    kRsPatchEdgeStyle = 163,
    kRsDebugMonitorToken = 165,
    kRsPointSizeMax = 166,  // float bits
    kRsIndexedVertexBlendEnable = 167,
    kRsColorWriteEnable = 168,
    kRsTweenFactor = 170,
    kRsBlendOp = 171,
    kRsPositionDegree = 172,
    kRsNormalDegree = 173,
    kRsScissorTestEnable = 174,
    kRsSlopeScaleDepthBias = 175,  // float bits
    kRsAntialiasedLineEnable = 176,
    kRsMinTessellationLevel = 178,
    kRsMaxTessellationLevel = 179,
    kRsAdaptiveTessX = 180,
    kRsAdaptiveTessY = 181,
    kRsAdaptiveTessZ = 182,
    kRsAdaptiveTessW = 183,
    kRsEnableAdaptiveTessellation = 184,
    kRsTwoSidedStencilMode = 185,
    kRsCcwStencilFail = 186,
    kRsCcwStencilZFail = 187,
    kRsCcwStencilPass = 188,
    kRsCcwStencilFunc = 189,
    kRsColorWriteEnable1 = 190,
    kRsColorWriteEnable2 = 191,
    kRsColorWriteEnable3 = 192,
    kRsBlendFactor = 193,
    kRsSrgbWriteEnable = 194,
    kRsDepthBias = 195,  // float bits
    kRsWrap8 = 198,      // ... kRsWrap15 = 205
    kRsSeparateAlphaBlendEnable = 206,
    kRsSrcBlendAlpha = 207,
    kRsDestBlendAlpha = 208,
    kRsBlendOpAlpha = 209,
};
// One more than the highest state, 209, so any state number can index an array of this size
// directly.
constexpr uint32_t kRenderStateCount = 210;

// Render-state values.
enum ZBufferType : uint32_t { kZbFalse = 0, kZbTrue = 1, kZbUseW = 2 };
// These value enums start at 1 (ZBufferType and FogMode start at 0), so 0 is not a valid fill,
// shade or cull mode.
enum FillMode : uint32_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum ShadeMode : uint32_t { kShadeFlat = 1, kShadeGouraud = 2, kShadePhong = 3 };
enum CullMode : uint32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum CompareFunc : uint32_t {
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8,
};
enum BlendFactor : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11,
    kBlendBothSrcAlpha = 12,
    kBlendBothInvSrcAlpha = 13,
    kBlendBlendFactor = 14,
    kBlendInvBlendFactor = 15,
};
enum BlendOp : uint32_t {
    kBlendOpAdd = 1,
    kBlendOpSubtract = 2,
    kBlendOpRevSubtract = 3,
    kBlendOpMin = 4,
    kBlendOpMax = 5,
};
enum StencilOp : uint32_t {
    kStencilKeep = 1,
    kStencilZero = 2,
    kStencilReplace = 3,
    kStencilIncrSat = 4,
    kStencilDecrSat = 5,
    kStencilInvert = 6,
    kStencilIncr = 7,
    kStencilDecr = 8,
};
enum FogMode : uint32_t { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };
enum MaterialColorSource : uint32_t { kMcsMaterial = 0, kMcsColor1 = 1, kMcsColor2 = 2 };
// Values 1 to 3 give the number of weights read from each vertex. Tweening (255) and zero weights
// (256) lie outside that run, so a check for 1 to 3 excludes them.
enum VertexBlendFlags : uint32_t {
    kVertexBlendDisable = 0,
    kVertexBlend1Weight = 1,
    kVertexBlend2Weights = 2,
    kVertexBlend3Weights = 3,
    kVertexBlendTweening = 255,
    kVertexBlend0Weights = 256,
};
// Colour write mask bits.
constexpr uint32_t kColorWriteRed = 0x1;
// Enabling all four channels gives 0xF.
constexpr uint32_t kColorWriteGreen = 0x2;
constexpr uint32_t kColorWriteBlue = 0x4;
constexpr uint32_t kColorWriteAlpha = 0x8;

// ---- Texture stage states ------------------------------------------------------------
constexpr int kMaxTextureStages = 8;
// There are 8 texture stages but 16 samplers; the adapter reports 8 for both blend stages and
// simultaneous textures.
constexpr int kMaxSamplers = 16;

// Stage states are numbered with gaps (11, then 22), so per-stage arrays are sized by
// kTextureStageStateCount, one above kTssConstant.
enum TextureStageState : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    kTssBumpEnvMat00 = 7,  // float bits
    kTssBumpEnvMat01 = 8,
    kTssBumpEnvMat10 = 9,
    kTssBumpEnvMat11 = 10,
    kTssTexCoordIndex = 11,
    kTssBumpEnvLScale = 22,
    kTssBumpEnvLOffset = 23,
    kTssTextureTransformFlags = 24,
    kTssColorArg0 = 26,
    kTssAlphaArg0 = 27,
    kTssResultArg = 28,
    kTssConstant = 32,
};
constexpr uint32_t kTextureStageStateCount = 33;

enum TextureOp : uint32_t {
    kTopDisable = 1,
    kTopSelectArg1 = 2,
    kTopSelectArg2 = 3,
    kTopModulate = 4,
    kTopModulate2x = 5,
    kTopModulate4x = 6,
    kTopAdd = 7,
    kTopAddSigned = 8,
    kTopAddSigned2x = 9,
    kTopSubtract = 10,
    kTopAddSmooth = 11,
    kTopBlendDiffuseAlpha = 12,
    kTopBlendTextureAlpha = 13,
    kTopBlendFactorAlpha = 14,
    kTopBlendTextureAlphaPm = 15,
    kTopBlendCurrentAlpha = 16,
    kTopPremodulate = 17,
    kTopModulateAlphaAddColor = 18,
    kTopModulateColorAddAlpha = 19,
    kTopModulateInvAlphaAddColor = 20,
    kTopModulateInvColorAddAlpha = 21,
    kTopBumpEnvMap = 22,
    kTopBumpEnvMapLuminance = 23,
    kTopDotProduct3 = 24,
    kTopMultiplyAdd = 25,
    kTopLerp = 26,
};

// Texture arguments: a selector plus modifier bits.
constexpr uint32_t kTaSelectMask = 0x0F;
// The selector is arg & kTaSelectMask, and the modifiers are the bits above it. kTaTexture |
// kTaComplement, for example, is 0x12: selector 2 with the complement bit set.
constexpr uint32_t kTaDiffuse = 0;
constexpr uint32_t kTaCurrent = 1;
constexpr uint32_t kTaTexture = 2;
constexpr uint32_t kTaTFactor = 3;
constexpr uint32_t kTaSpecular = 4;
constexpr uint32_t kTaTemp = 5;
constexpr uint32_t kTaConstant = 6;
constexpr uint32_t kTaComplement = 0x10;
constexpr uint32_t kTaAlphaReplicate = 0x20;

// Texture coordinate index: low bits select the set, high bits generate coordinates.
constexpr uint32_t kTciPassThru = 0x00000;
// The set index sits in the low 16 bits and the generation mode above them. 0x30001 means
// reflection-vector coordinates for set 1, and kTciPassThru (0) uses the set as given.
constexpr uint32_t kTciCameraSpaceNormal = 0x10000;
constexpr uint32_t kTciCameraSpacePosition = 0x20000;
constexpr uint32_t kTciCameraSpaceReflectionVector = 0x30000;
constexpr uint32_t kTciSphereMap = 0x40000;

// Texture transform flags.
constexpr uint32_t kTtfDisable = 0;
constexpr uint32_t kTtfCount1 = 1;
constexpr uint32_t kTtfCount2 = 2;
constexpr uint32_t kTtfCount3 = 3;
constexpr uint32_t kTtfCount4 = 4;
// Projected is a flag above the counts and combines with them: kTtfCount3 | kTtfProjected is 259.
constexpr uint32_t kTtfProjected = 256;

// ---- Sampler states -----------------------------------------------------------------
enum SamplerState : uint32_t {
    // Numbered 1 to 13 with none skipped, so kSamplerStateCount (14) covers every state used as an
    // index.
    kSampAddressU = 1,
    kSampAddressV = 2,
    kSampAddressW = 3,
    kSampBorderColor = 4,
    kSampMagFilter = 5,
    kSampMinFilter = 6,
    kSampMipFilter = 7,
    kSampMipMapLodBias = 8,  // float bits
    kSampMaxMipLevel = 9,
    kSampMaxAnisotropy = 10,
    kSampSrgbTexture = 11,
    kSampElementIndex = 12,
    kSampDMapOffset = 13,
};
constexpr uint32_t kSamplerStateCount = 14;

enum TextureAddress : uint32_t {
    kAddressWrap = 1,
    kAddressMirror = 2,
    kAddressClamp = 3,
    kAddressBorder = 4,
    kAddressMirrorOnce = 5,
};
// Filter numbers skip 4 and 5.
enum TextureFilter : uint32_t {
    kFilterNone = 0,
    kFilterPoint = 1,
    kFilterLinear = 2,
    kFilterAnisotropic = 3,
    kFilterPyramidalQuad = 6,
    kFilterGaussianQuad = 7,
};

// ---- Lights and state blocks --------------------------------------------------------
enum LightType : uint32_t { kLightPoint = 1, kLightSpot = 2, kLightDirectional = 3 };
enum StateBlockType : uint32_t { kStateBlockAll = 1, kStateBlockPixel = 2, kStateBlockVertex = 3 };

// ---- Capability bits (the ones the engine reads) ------------------------------------
constexpr uint32_t kTextureCapsPerspective = 0x1;
// DeviceCaps sets every texture capability bit named here.
constexpr uint32_t kTextureCapsPow2 = 0x2;
constexpr uint32_t kTextureCapsAlpha = 0x4;
constexpr uint32_t kTextureCapsNonPow2Conditional = 0x100;
constexpr uint32_t kTextureCapsProjected = 0x400;
constexpr uint32_t kTextureCapsCubeMap = 0x800;
constexpr uint32_t kTextureCapsVolumeMap = 0x2000;
constexpr uint32_t kTextureCapsMipMap = 0x4000;
constexpr uint32_t kTextureCapsMipVolumeMap = 0x8000;
constexpr uint32_t kTextureCapsMipCubeMap = 0x10000;

// DeviceCaps reports hardware transform and lighting, and adds two-sided stencil to the 0xFF
// stencil bits.
constexpr uint32_t kDevCapsHwTransformAndLight = 0x10000;
constexpr uint32_t kStencilCapsTwoSided = 0x100;

}  // namespace nk::render
