// The vertex stage: reading vertices by flexible vertex format or declaration, and
// bringing them to screen space (pre-transformed ones as they are; others through
// the world, view and projection transforms and the viewport).
#pragma once
#include <vector>

#include "engine/platform/render/raster/raster.h"

namespace nk::render::raster {

class Lighting;
class VertexFog;
class TexCoords;
class VertexBlend;
class PointSize;

// Where each value of a vertex lies in memory: elements from one or more streams.
struct VertexLayout {
    struct Element {
        uint16_t offset;
        uint8_t type;   // DeclType
        uint8_t usage;  // DeclUsage
        uint8_t index;
        uint8_t stream;
    };
    std::vector<Element> elements;
    uint32_t streamSize[detail::kMaxStreams] = {};  // bytes each stream's elements need
    uint32_t streams = 0;                           // bit i: stream i is read
    bool pretransformed = false;
    bool pointSize = false;  // the vertices carry their own point size
    // The common layouts have readers of their own: kScreen a screen position, kObject a
    // position of three floats, each with the optional elements of Common, all in stream 0.
    enum class Shape : uint8_t { kGeneric, kScreen, kObject };
    static constexpr uint16_t kNone = 0xFFFF;
    struct Common {
        uint16_t position = kNone, normal = kNone, diffuse = kNone, tex = kNone;  // byte offsets
    };
    Shape shape = Shape::kGeneric;
    Common common;
};

// Layout of an FVF code (stream 0); false for codes that make no sense (no position, too
// many sets).
bool LayoutFromFvf(uint32_t fvf, VertexLayout& out);
// Layout of a declaration; false without a position.
bool LayoutFromDeclaration(const std::vector<VertexElement>& elements, VertexLayout& out);

// Clip space to the screen: the viewport.
struct ScreenMap {
    float vx, vy, vw, vh, minZ, maxZ;
};

struct Transform {
    math::Matrix m;  // world * view * projection
    math::Matrix worldView;
    math::Matrix projection;
    ScreenMap screen;
};
void MakeTransform(const detail::StateSnapshot& s, Transform& out);

// The per-draw parts of the vertex stage; null ones are off.
struct VertexStage {
    const VertexLayout* layout;
    Transform xf;
    const Lighting* lighting;    // the vertex's colours become the lit ones
    const VertexFog* fog;        // the vertex's fog factor is set
    const VertexBlend* blend;    // positions and normals blended over world matrices
    const PointSize* points;     // the point-size slot gets the size in pixels
    const TexCoords* texCoords;  // texture sets become the stages' coordinates
};

// Reads one vertex (streams[i]: its bytes in stream i) into screen space. `clip` receives
// the clip-space position ((0, 0, 0, 1) for pre-transformed vertices); a vertex with
// w <= 0 has no screen position.
void ReadVertex(const VertexStage& stage, const uint8_t* const* streams, Vertex& out,
                float clip[4]);
struct ClipVertex;
// Vertices first .. first + count - 1 of the streams (data[i] vertex 0 of stream i, stride[i]
// apart) into out[0 .. count - 1], as ReadVertex reads each.
void ReadVertices(const VertexStage& stage, const uint8_t* const* data, const uint32_t* stride,
                  size_t first, size_t count, ClipVertex* out);
// The screen-space slots (x, y, z, rhw) of a clip-space position.
void ToScreen(const ScreenMap& screen, const float clip[4], Vertex& out);

}  // namespace nk::render::raster
