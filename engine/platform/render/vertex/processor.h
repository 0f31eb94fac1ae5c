// The vertex stage as the pipeline sees it: one seam between the streams of a draw and the
// clip-space vertices that clipping and setup take. The fixed-function stage is its first
// implementation; a vertex program takes its place without the rest of the pipeline knowing.
#pragma once
#include <cstddef>
#include <memory>

#include "engine/platform/render/vertex/clip.h"

namespace nk::render::raster {

// The streams of a draw: where vertex 0 of each stream lies and how far apart vertices are.
struct VertexStreams {
    const uint8_t* data[detail::kMaxStreams];
    uint32_t stride[detail::kMaxStreams];
};

class VertexProcessor {
  public:
    virtual ~VertexProcessor() = default;
    // Gets ready for draws with the device's current states and this layout (`points`: a
    // point list, whose vertices get their size); redoes its set-up only when states changed.
    virtual void Prepare(const detail::DeviceCore& core, const VertexLayout& layout,
                         bool points) = 0;
    // Vertices first .. first + count - 1 of the streams into out[0 .. count - 1]: their
    // clip-space position and screen-space slots (none for a vertex with w <= 0).
    virtual void Run(const VertexStreams& streams, size_t first, size_t count,
                     ClipVertex* out) const = 0;
    // Where clip space lands on screen, for the vertices clipping makes.
    virtual const ScreenMap& Screen() const = 0;
};

// The fixed-function stage: transforms, vertex blending, lighting, fog, texture
// coordinates and point sizes as the device states set them.
std::unique_ptr<VertexProcessor> MakeFixedVertexProcessor();

}  // namespace nk::render::raster
