/*
 * Places meshes into shared vertex and index buffers. PrepareMesh is the entry point: it drops a
 * slot whose sizes or indexing no longer match, places an unplaced mesh through Place, or copies
 * changed vertices again into the range the mesh already holds. Place checks device limits, finds
 * or creates an entry, reserves a range by advancing `used`, then copies the data in. The pools
 * own their entries through shared pointers, while mesh slots hold weak ones, so clearing the
 * pools or removing an entry expires those slots. Buffers are locked lazily, at most once between
 * UnlockPools calls.
 */
#include "engine/objects/pipeline/pools.h"

#include <algorithm>
#include <cstring>

#include "engine/objects/draw.h"
#include "engine/objects/state.h"

namespace nk::objects {

using namespace render;

VertexPoolEntry::~VertexPoolEntry() {
    if (buffer) {
        // A buffer still locked when its entry dies is unlocked before it is released.
        if (locked) buffer->Unlock();
        buffer->Release();
    }
}

IndexPoolEntry::~IndexPoolEntry() {
    if (buffer) {
        if (locked) buffer->Unlock();
        buffer->Release();
    }
}

void BufferSlot::Release() {
    // Expired entries mean the pools are gone already (or cleared): nothing to free.
    if (auto v = vertices.lock()) S().manager.pools.vertices.remove(v);
    if (auto i = indices.lock()) S().manager.pools.indices.remove(i);
    vertices.reset();
    indices.reset();
}

namespace {

// A buffer of `capacity` elements, halved on failure while it still holds `need`.
template <typename Create>
uint32_t CreateHalving(uint32_t capacity, uint32_t need, Create create) {
    // Halves until the size would drop below `need`. Example: capacity 1000 with need 300 tries
    // 1000, then 500, then stops at 250 and returns 0.
    for (; capacity >= need && capacity > 0; capacity /= 2)
        if (Succeeded(create(capacity))) return capacity;
    return 0;
}

std::shared_ptr<VertexPoolEntry> VertexEntry(Device* d, BufferPools& p, const MeshRecord& mesh,
                                             int mode) {
    bool points = mesh.primitiveType == kPointList;
    // Only mode 0 reuses an entry: the first one with the same format, vertex size and point flag
    // and enough room. Mode 1 creates one exactly the mesh's size; other modes create one of at
    // least kSharedVertices.
    if (mode == 0)
        for (auto& e : p.vertices)
            if (e->format == mesh.format && e->vertexSize == mesh.vertexSize &&
                e->points == points && e->capacity - e->used >= mesh.vertexCount)
                return e;
    auto e = std::make_shared<VertexPoolEntry>();
    e->format = mesh.format, e->vertexSize = mesh.vertexSize, e->points = points;
    uint32_t want = mode == 1 ? mesh.vertexCount : std::max(mesh.vertexCount, kSharedVertices);
    uint32_t usage = kUsageWriteOnly | (points ? kUsagePoints : 0);
    e->capacity = CreateHalving(want, mesh.vertexCount, [&](uint32_t n) {
        // The byte size is checked in 64 bits. An overflow reports out of memory, so the halving
        // loop tries a smaller size.
        if (uint64_t(n) * mesh.vertexSize > 0xFFFFFFFFu) return kErrOutOfVideoMemory;
        return d->CreateVertexBuffer(n * mesh.vertexSize, usage, mesh.format, kPoolDefault,
                                     &e->buffer);
    });
    if (!e->capacity) return nullptr;
    p.vertices.push_back(e);
    return e;
}

std::shared_ptr<IndexPoolEntry> IndexEntry(Device* d, BufferPools& p, uint32_t count, int mode) {
    if (mode == 0)
        for (auto& e : p.indices)
            if (e->capacity - e->used >= count) return e;
    auto e = std::make_shared<IndexPoolEntry>();
    uint32_t want = mode == 1 ? count : std::max(count, kSharedIndices);
    e->capacity = CreateHalving(want, count, [&](uint32_t n) {
        // Indices are 16-bit, 2 bytes each.
        return d->CreateIndexBuffer(n * 2, kUsageWriteOnly, kFormatIndex16, kPoolDefault,
                                    &e->buffer);
    });
    if (!e->capacity) return nullptr;
    p.indices.push_back(e);
    return e;
}

// The whole buffer, locked at most once a frame.
uint8_t* Open(BufferPools& p, VertexPoolEntry& e) {
    void* data = nullptr;
    // Locks the whole buffer. The stored pointer doubles as the locked flag; `locks` counts only
    // vertex-buffer locks.
    if (!e.locked && Succeeded(e.buffer->Lock(0, 0, &data, 0))) {
        e.locked = static_cast<uint8_t*>(data);
        ++p.locks;
    }
    return e.locked;
}

uint8_t* Open(IndexPoolEntry& e) {
    void* data = nullptr;
    if (!e.locked && Succeeded(e.buffer->Lock(0, 0, &data, 0)))
        e.locked = static_cast<uint8_t*>(data);
    return e.locked;
}

bool IndicesInside(const MeshRecord& mesh) {
    // Each 16-bit index must name one of the mesh's own vertices.
    return std::all_of(mesh.indices.begin(), mesh.indices.end(),
                       [&](uint16_t i) { return i < mesh.vertexCount; });
}

bool CopyIn(BufferPools& p, MeshRecord& mesh) {
    BufferSlot& s = mesh.slot;
    auto v = s.vertices.lock();
    uint8_t* to = v ? Open(p, *v) : nullptr;
    if (!to) return false;
    // Copies at the mesh's reserved range inside the shared buffer.
    std::memcpy(to + size_t(s.firstVertex) * v->vertexSize, mesh.vertices.data(),
                size_t(mesh.vertexCount) * mesh.vertexSize);
    if (auto i = s.indices.lock()) {
        uint8_t* at = Open(*i);
        if (!at) return false;
        std::memcpy(at + size_t(s.firstIndex) * 2, mesh.indices.data(), mesh.indices.size() * 2);
    }
    // The flag is cleared only after both copies succeed, so a failed copy is retried the next
    // time the mesh is prepared.
    mesh.verticesChanged = false;
    return true;
}

bool Place(Device* d, BufferPools& p, MeshRecord& mesh, int mode) {
    Caps caps{};
    d->GetDeviceCaps(&caps);
    // A mesh with more primitives than the device allows, or with an index out of range, is never
    // placed.
    if (DrawablePrimitives(mesh) > caps.maxPrimitiveCount || !IndicesInside(mesh)) return false;
    auto v = VertexEntry(d, p, mesh, mode);
    if (!v) return false;
    std::shared_ptr<IndexPoolEntry> i;
    uint32_t indexCount = uint32_t(mesh.indices.size());
    if (indexCount && !(i = IndexEntry(d, p, indexCount, mode))) return false;
    BufferSlot& s = mesh.slot;
    s.vertices = v;
    // The range is taken from `used`, which only grows, so each mesh is appended after earlier
    // ones in its entry.
    s.firstVertex = v->used, s.vertexCount = mesh.vertexCount;
    v->used += mesh.vertexCount;
    s.indices = i;
    s.firstIndex = i ? i->used : 0, s.indexCount = indexCount;
    if (i) i->used += indexCount;
    return CopyIn(p, mesh);
}

}  // namespace

bool PrepareMesh(Device* d, BufferPools& p, MeshRecord& mesh, int mode) {
    // Empty meshes and meshes with nothing to draw are refused without touching their slot.
    if (mesh.vertices.empty() || !mesh.vertexCount || !DrawablePrimitives(mesh)) return false;
    BufferSlot& s = mesh.slot;
    bool indexed = !mesh.indices.empty();
    // `indexed == expired` catches both mismatches: an indexed mesh with no index entry, and an
    // unindexed mesh that still holds one.
    if (s.Placed() && (s.vertexCount != mesh.vertexCount || s.indexCount != mesh.indices.size() ||
                       indexed == s.indices.expired()))
        s.Release();
    if (!s.Placed()) return Place(d, p, mesh, mode);
    // Changed indices must still fall inside the mesh.
    if (mesh.verticesChanged && (!IndicesInside(mesh) || !CopyIn(p, mesh))) return false;
    return true;
}

void UnlockPools(BufferPools& p) {
    for (auto& e : p.vertices)
        if (e->locked) e->buffer->Unlock(), e->locked = nullptr;
    for (auto& e : p.indices)
        if (e->locked) e->buffer->Unlock(), e->locked = nullptr;
}

void ClearPools(BufferPools& p) {
    // Slots' weak pointers expire once these references go. Each entry is destroyed when no longer
    // held, and its destructor unlocks and releases its buffer.
    p.vertices.clear();
    p.indices.clear();
}

}  // namespace nk::objects
