// The vertex stage: reading vertices by flexible vertex format or declaration, and
// bringing them to screen space (pre-transformed ones as they are; others through
// the world, view and projection transforms and the viewport).
#pragma once
#include <vector>

#include "engine/platform/render/raster.h"

namespace nk::render::raster {

class Lighting;
class VertexFog;
class TexCoords;

// Where each value of a vertex lies in memory.
struct VertexLayout {
    struct Element {
        uint16_t offset;
        uint8_t type;   // DeclType
        uint8_t usage;  // DeclUsage
        uint8_t index;
    };
    std::vector<Element> elements;
    uint32_t size = 0;  // bytes the elements need
    bool pretransformed = false;
};

// Layout of an FVF code; false for codes that make no sense (no position, too many sets).
bool LayoutFromFvf(uint32_t fvf, VertexLayout& out);
// Layout of stream 0 of a declaration.
bool LayoutFromDeclaration(const std::vector<VertexElement>& elements, VertexLayout& out);

// Reads vertex i of the draw into screen space. `clip` receives the clip-space position
// ((0, 0, 0, 1) for pre-transformed vertices); a vertex with w <= 0 has no screen position.
// With `lighting` the vertex's colours are the lit ones; with `fog` its fog factor is set;
// with `texCoords` its texture sets are the stages' coordinates.
struct Transform {
    float m[4][4];  // world * view * projection
    float vx, vy, vw, vh, minZ, maxZ;
};
void MakeTransform(const detail::StateSnapshot& s, Transform& out);
void ReadVertex(const VertexLayout& layout, const Transform& xf, const uint8_t* data,
                Vertex& out, float clip[4], const Lighting* lighting, const VertexFog* fog,
                const TexCoords* texCoords);
// The screen-space slots (x, y, z, rhw) of a clip-space position.
void ToScreen(const Transform& xf, const float clip[4], Vertex& out);

}  // namespace nk::render::raster
