// Texture coordinates of the vertex stage: each stage's coordinates come from a vertex
// set or are generated in camera space (normal, position, reflection vector, sphere map),
// then go through the stage's texture transform. When any stage generates or transforms,
// every enabled stage gets its own coordinates in set slot `stage` of the processed
// vertex; otherwise stages read their sets where they are, at no cost per vertex.
#pragma once
#include "engine/platform/math/types.h"
#include "engine/platform/render/vertex/vertex.h"

namespace nk::render::raster {

// Whether the stages get their own coordinates (the rule above). Shared by the vertex
// stage and the compiled pixel stage so both agree on where coordinates are.
bool StagesHaveOwnCoords(const detail::StateSnapshot& s);
// The vertex slot where stage `stage` finds its first coordinate.
int StageCoordSlot(const detail::StateSnapshot& s, int stage);

class TexCoords {
  public:
    // False when the stages read their sets as they are.
    bool Setup(const detail::StateSnapshot& s, const VertexLayout& layout);
    // Replaces the vertex's texture sets by the stages' coordinates. `position` and
    // `normal` are in object space.
    void Apply(math::Vec3 position, math::Vec3 normal, Vertex& v) const;
    // The same from an eye-space position and normal (normal not yet normalised).
    void ApplyEye(math::Vec3 position, math::Vec3 normal, Vertex& v) const;

  private:
    struct StageCoords {
        uint32_t set;       // vertex set read when nothing is generated
        uint32_t size;      // components the vertex gives for that set
        uint32_t generate;  // kTci* mode
        uint32_t count;     // transform output components, 0 = no transform
        math::Matrix transform;
    };
    StageCoords stages_[kMaxTextureStages];
    int count_ = 0;
    math::Matrix worldView_, normalMatrix_;
    bool generates_ = false, localViewer_ = false, normalize_ = false;
};

}  // namespace nk::render::raster
