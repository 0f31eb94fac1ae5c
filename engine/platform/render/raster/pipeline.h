// The drawing pipeline of a device: vertex stage, primitive setup, rasterization in
// bands over a pool of worker threads, and the pixel stage chosen per state
// combination. Work is queued and runs at Flush; anything that reads or writes
// pixels outside the pipeline flushes first.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/render/internal.h"

namespace nk::render {

// The vertices of one stream of a draw call.
struct StreamData {
    const uint8_t* data;   // null: nothing usable is bound
    uint32_t vertexCount;  // vertices readable from `data`
    uint32_t stride;
};

// One draw call as the device received it.
struct DrawCall {
    PrimitiveType type;
    uint32_t primitiveCount;
    // Vertices by stream: user memory (stream 0) or the bound buffers.
    StreamData streams[detail::kMaxStreams];
    // Indices (null: sequential from 0).
    const void* indices;
    bool indices32;
    int32_t baseVertex;
};

class Pipeline {
  public:
    explicit Pipeline(Device* device);
    ~Pipeline();
    void SetThreads(int count);
    int Threads() const;
    // Runs every queued command to completion.
    void Flush();
    bool Pending() const;
    // Queues a clear of the rectangle (already clipped to the target) of the current
    // render target and depth-stencil surface.
    void Clear(const Rect& rect, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    Result Draw(const DrawCall& call);
    // Test hook: pixel stages are always the general ones (to compare with the fast ones).
    void SetFastPaths(bool on);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nk::render
