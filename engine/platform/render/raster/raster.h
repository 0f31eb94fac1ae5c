// Inside the pipeline: vertices after the vertex stage, primitive records with their
// edge and attribute planes, and the pixel stage compiled from the device states.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/render/internal.h"

namespace nk::render::raster {

// ---- Vertices after the vertex stage ---------------------------------------------------
// Slots of a processed vertex: the screen position, a table of varyings with room for a
// vertex program's outputs (twelve four-component registers), the fog factor (1 = no fog)
// and the point size. The fixed-function stage puts its colours (0..255 floats r, g, b, a)
// in the first two registers and its eight texture sets in the next eight.
enum Slot : int {
    kX = 0,
    kY,
    kZ,
    kRhw,
    kVarying = 4,  // register i component c: kVarying + 4 * i + c
    kDiffuse = kVarying,
    kSpecular = kVarying + 4,
    kTex = kVarying + 8,  // set i component c: kTex + 4 * i + c
    kFog = kVarying + 4 * 12,
    kPointSize,
    kSlotCount,
};
constexpr int kVaryingRegisters = (kFog - kVarying) / 4;

struct Vertex {
    float v[kSlotCount];
};
static_assert(kVaryingRegisters == 12 && kTex + 4 * 8 <= kFog);
static_assert(sizeof(Vertex) == 54 * sizeof(float));

// ---- Primitive records -------------------------------------------------------------------
// Attribute value at pixel centre (x, y): a + dx * (x - ox) + dy * (y - oy).
struct Plane {
    float a, dx, dy;
};

struct DrawState;

// kRect: every pixel of rows yMin..yMax, columns xMin..xMax (rectangles and points; no
// spans stored). kBlit: such a block whose pixels read texels one to one.
enum class RecordKind : uint16_t { kTriangle, kSpans, kRect, kBlit, kClear };

struct RecordHeader {
    uint32_t size;  // bytes, this header included
    RecordKind kind;
    int32_t yMin, yMax;  // rows touched, inclusive
};

// Edge function E = a * X + b * Y + c over 8-bit subpixel coordinates; a pixel centre is
// inside when E >= bias on every edge (bias 0 on top and left edges, 1 elsewhere).
struct Edge {
    int64_t a, b, c;
    int64_t bias;
};

// A pixel run of a line or point record.
struct Span {
    int32_t y, x0, x1;  // x1 exclusive
};

// Triangles (kind kTriangle), pixel runs of lines (kind kSpans) and blocks (kind kRect)
// with their attribute planes; edges are used by triangles only.
struct TriangleRecord {
    RecordHeader h;
    const DrawState* state;
    Edge edges[3];
    int32_t xMin, xMax;  // columns touched, inclusive (already clipped)
    float ox, oy;
    uint8_t perspective;  // planes hold value * rhw, plane 0 is rhw
    uint8_t frontFacing;
    uint16_t planeCount;
    uint32_t spanCount;
    // Plane planes[planeCount] follows: [rhw when perspective], then one per varying;
    // then Span spans[spanCount].
    const Plane* Planes() const { return reinterpret_cast<const Plane*>(this + 1); }
    const Span* Spans() const { return reinterpret_cast<const Span*>(Planes() + planeCount); }
};

// A block of rows yMin..yMax, columns xMin..xMax, whose pixel (x, y) takes texel
// texels[(y - yMin) * pitch + (x - xMin)] of a 32-bit level, modulated by a constant
// colour; every texel read lies inside the level, so no addressing applies.
struct BlitRecord {
    RecordHeader h;
    const DrawState* state;
    const uint32_t* texels;  // the texel of the top-left pixel
    int32_t pitch;           // words
    int32_t xMin, xMax;
    uint8_t modColor, modAlpha;  // whether the colour changes colour or alpha channels
    uint32_t color[4];           // r, g, b, a, 0..255
};

struct ClearRecord {
    RecordHeader h;
    Surface* target;
    Surface* depth;
    Rect rect;
    uint32_t flags, color, stencil;
    float z;
};

// ---- Compiled pixel stage ----------------------------------------------------------------
using SpanFn = void (*)(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1);
// Rows y0 .. y0 + rows - 1 of one record at once (row i covers x0[i] .. x1[i] - 1, none
// when x0[i] >= x1[i]), so per-record work is done once per band, not once per row.
using RowsFn = void (*)(const DrawState& s, const TriangleRecord& t, int y0, int rows,
                        const int* x0, const int* x1);
// Rows y0..y1 of a blit record.
using BlitFn = void (*)(const BlitRecord& b, int y0, int y1);
// The colour step of the general pixel stage over a chunk of pixels (pixel/chunk.h).
struct Chunk;
using ColorFn = void (*)(const DrawState& s, const TriangleRecord& t, Chunk& c);

struct TextureLevel {
    const uint32_t* texels;  // ARGB words
    uint32_t pitch;          // words
    int32_t width, height;
    int32_t depth;        // slices of a volume level (1 otherwise)
    uint32_t slicePitch;  // words from one slice to the next
};

struct Sampler {
    const BaseTexture* texture;  // identity, for telling states apart
    uint64_t version;            // sum of the levels' versions
    bool cube;
    int32_t levelCount;
    const TextureLevel* levels;  // face-major: face * levelCount + level
    uint32_t addressU, addressV, addressW;
    uint32_t border;
    uint32_t mag, min, mip;
    float lodBias;
    int32_t maxLevel;
    bool volume;
};
// The compiled states are plain data, zero-filled before they are set, so two of them
// compare with memcmp.

struct Stage {
    uint32_t colorOp, alphaOp;
    uint32_t colorArg[3], alphaArg[3];  // arg0, arg1, arg2
    uint32_t resultArg;
    uint32_t constant;
    int32_t coordVar;    // index of the texture set's first varying, -1 none
    int32_t coordCount;  // components given
    bool projected;
    bool sample;  // the stage reads its texture
};

struct DrawState {
    SpanFn span;
    RowsFn rows;    // null: span row by row
    BlitFn blit;    // null: rectangles are never blits
    ColorFn color;  // the general stage's colour step: fixed-function, or a pixel program's
    // Target.
    Surface* target;
    uint8_t* bits;
    int32_t pitch;
    Format format;
    uint32_t bytesPerPixel;
    Surface* depthSurface;
    uint8_t* depthBits;
    int32_t depthPitch;
    Format depthFormat;
    Rect clip;
    // Varyings: slot of each interpolated value, in plane order.
    int32_t varCount;
    uint8_t varSlot[kSlotCount];
    int32_t zVar, diffuseVar, specularVar, fogVar;
    bool flat;
    // Texture stages (stageCount enabled stages, in order).
    int32_t stageCount;
    Stage stages[kMaxTextureStages];
    Sampler samplers[kMaxTextureStages];
    uint32_t textureFactor;
    bool specularAdd;
    bool fog;
    uint32_t fogColor;
    uint32_t fogTableMode;
    float fogStart, fogEnd, fogDensity;
    // Tests.
    bool alphaTest;
    uint32_t alphaFunc, alphaRef;
    bool depthTest, depthWrite;
    uint32_t depthFunc;
    float depthBias, slopeBias;
    bool stencil, twoSided;
    uint32_t stencilFunc[2], stencilFail[2], stencilZFail[2], stencilPass[2];  // [front, back]
    uint32_t stencilRef, stencilMask, stencilWriteMask;
    // Output.
    bool blend;
    uint32_t srcBlend, destBlend, blendOp;
    uint32_t srcBlendAlpha, destBlendAlpha, blendOpAlpha;
    uint32_t blendFactor;
    uint32_t colorWrite;
    // Rasterization.
    uint32_t fillMode;
    uint32_t cullMode;
    bool lastPixel;
    bool pointSprite;  // points carry texture coordinates spanning them
};

// Compiles the device's current states into a pixel stage (levels not yet filled in);
// false when nothing can be drawn (no target).
bool Compile(Device* device, DrawState& out, bool fastPaths);
// Fills in the texture levels of the compiled samplers; `store` keeps them alive.
void BindLevels(DrawState& s, std::vector<std::unique_ptr<TextureLevel[]>>& store);

// The pixel stages.
void GeneralSpan(const DrawState& s, const TriangleRecord& t, int y, int x0, int x1);
// A fast span for the state, or null when the general one is needed.
SpanFn ChooseFastSpan(const DrawState& s);
// Its many-rows form, or null.
RowsFn ChooseFastRows(const DrawState& s);
// Its blit form, or null.
BlitFn ChooseFastBlit(const DrawState& s);
// A rectangle record (kind kRect) of a state with a blit form as a blit record, when
// its pixels read texels one to one inside the level; false otherwise.
bool MakeBlit(const DrawState& s, const TriangleRecord& rect, BlitRecord& out);
// The glyph span (tinted, alpha-tested or not, blended text) for the state, or null;
// its many-rows form.
SpanFn ChooseTextSpan(const DrawState& s);
RowsFn ChooseTextRows(const DrawState& s);
// The lit, textured, depth-tested span for the state, or null.
SpanFn ChooseLitSpan(const DrawState& s);
RowsFn ChooseLitRows(const DrawState& s);

// Integer helpers shared by every pixel stage so they give the same numbers.
inline uint32_t Div255(uint32_t x) { return (x + 127) / 255; }
inline int32_t Round255(float v) {
    int32_t i = int32_t(v + 0.5f);
    return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// floor() for texel indexes, without a library call; values outside +-1e9 give 0.
inline int32_t FloorToInt(float v) {
    if (!(v > -1e9f && v < 1e9f)) return 0;
    int32_t i = int32_t(v);
    return float(i) > v ? i - 1 : i;
}

// Evaluates plane p at pixel (x, y) of record t.
inline float PlaneAt(const TriangleRecord& t, const Plane& p, int x, int y) {
    return p.a + p.dx * (float(x) - t.ox) + p.dy * (float(y) - t.oy);
}

}  // namespace nk::render::raster
