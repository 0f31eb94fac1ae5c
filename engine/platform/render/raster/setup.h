// Primitive setup: triangles, lines and points from processed vertices into records
// for the rasterizer.
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/platform/render/raster/raster.h"

namespace nk::render::raster {

// Bytes of records, 8-byte aligned. Grows without clearing, and keeps its storage when
// emptied, as the same buffers serve frame after frame.
class RecordBuffer {
  public:
    void* Add(size_t size) {
        size = (size + 7) & ~size_t(7);
        if (size_ + size > capacity_) Grow(size_ + size);
        void* at = data_.get() + size_;
        size_ += size;
        return at;
    }
    const uint8_t* begin() const { return data_.get(); }
    const uint8_t* end() const { return data_.get() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    // Drops the bytes from `size` on (the last records added).
    void Truncate(size_t size) { size_ = std::min(size, size_); }

  private:
    void Grow(size_t need);
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0, capacity_ = 0;
};

// Culls, snaps and sets up one triangle. `flat` gives the colours of flat shading.
void EmitTriangle(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Vertex& flat, RecordBuffer& out);
// The two triangles of a strip (a, b, c), (b, c, d) as one rectangle, when they are one:
// an axis-aligned rectangle over which every attribute is one plane (a 2D sprite or
// text quad). Covers exactly the pixels of the two triangles. False: not such a quad.
bool EmitRectangle(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& c,
                   const Vertex& d, RecordBuffer& out);
// Two triangles of a list, (p[0], p[1], p[2]) and (p[3], p[4], p[5]), as one rectangle
// when they are one: they share a diagonal (two identical vertices), wind alike, and
// make a rectangle as EmitRectangle takes it (text quads). False: not such a pair.
bool EmitRectanglePair(const DrawState& s, const Vertex* const p[6], RecordBuffer& out);
// A one-pixel line from a to b (the last pixel only when the state says so).
// `front`: the face a wireframe edge or a point-fill corner belongs to (lines and points
// of their own count as front faces), for two-sided stencil.
void EmitLine(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& flat,
              bool lastPixel, RecordBuffer& out, bool front = true);
// A square point of the vertex's size (1 when not given).
void EmitPoint(const DrawState& s, const Vertex& p, float size, RecordBuffer& out,
               bool front = true);

}  // namespace nk::render::raster
