// Where a mesh lives in the device's vertex and index buffers. A slot lets go of its
// buffers when its mesh goes or gets new geometry; a copied mesh starts unplaced.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/render/render.h"

namespace nk::objects {

// A vertex buffer of the pool, shared by meshes of one vertex format (or owned by one).
struct VertexPoolEntry {
    uint32_t format = 0, vertexSize = 0, capacity = 0, used = 0;
    bool points = false;
    render::VertexBuffer* buffer = nullptr;
    uint8_t* locked = nullptr;  // while vertices are copied in, once a frame
    ~VertexPoolEntry();
};

struct IndexPoolEntry {
    uint32_t capacity = 0, used = 0;
    render::IndexBuffer* buffer = nullptr;
    uint8_t* locked = nullptr;
    ~IndexPoolEntry();
};

struct BufferSlot {
    std::weak_ptr<VertexPoolEntry> vertices;
    std::weak_ptr<IndexPoolEntry> indices;
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;

    BufferSlot() = default;
    BufferSlot(const BufferSlot&) {}
    BufferSlot& operator=(const BufferSlot&) {
        Release();
        return *this;
    }
    ~BufferSlot() { Release(); }
    // Frees the entries it used; the other meshes in them are placed again when drawn.
    void Release();
    bool Placed() const { return !vertices.expired(); }
};

}  // namespace nk::objects
