/*
 * Reads and writes the headers of converted blocks as 32-bit little-endian fields, handled byte by
 * byte. Each of the three readers checks the header against fixed ranges and against the block's
 * size. Only on success does a reader fill out with the fields, the address just past the header
 * and the body's length; on failure out is left untouched. The three writers store the same fields
 * without checks, for callers that reserved room for header and body. LayoutHolds runs a reader
 * and discards its output.
 */
#include "engine/memblock/layouts.h"

#include <limits>

#include "engine/memblock/services.h"
#include "engine/platform/render/vertex/vertex.h"

namespace nk::memblock {
namespace {

// Builds the value from single bytes, lowest first, so neither the host's byte order nor the
// field's alignment matters; the caller must keep all four bytes inside the block.
uint32_t Field(const uint8_t* block, int index) {
    const uint8_t* p = block + 4 * index;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void SetField(uint8_t* block, int index, uint32_t value) {
    uint8_t* p = block + 4 * index;
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// PictureLayout keeps width and height as int, so larger values are refused.
constexpr uint32_t kIntMax = uint32_t(std::numeric_limits<int>::max());

// Bytes a vertex of this flexible format takes; 0 for a format the device cannot read.
uint32_t VertexBytes(uint32_t format) {
    render::raster::VertexLayout layout;
    return render::raster::LayoutFromFvf(format, layout) ? layout.streamSize[0] : 0;
}

}  // namespace

bool ReadPictureLayout(const uint8_t* block, int64_t size, PictureLayout& out) {
    if (!block || size < kPictureHeaderBytes) return false;
    const uint32_t width = Field(block, 0), height = Field(block, 1), depth = Field(block, 2);
    if (width < 1 || width > kIntMax || height < 1 || height > kIntMax) return false;
    if (depth != 16 && depth != 32) return false;
    // At most 2^31 x 2^31 x 4: no overflow in 64 bits.
    const uint64_t bytes = uint64_t(width) * height * (depth / 8);
    // Example: 640 x 480 at depth 32 needs 1,228,800 body bytes, so the block must hold at least
    // 1,228,812. Bytes past the rows are allowed and left out of bodyBytes. The subtraction cannot
    // go negative after the first check.
    if (bytes > uint64_t(size - kPictureHeaderBytes)) return false;
    out = {int(width), int(height), int(depth), block + kPictureHeaderBytes, int64_t(bytes)};
    return true;
}

void WritePictureHeader(uint8_t* block, int width, int height, int depth) {
    SetField(block, 0, uint32_t(width));
    SetField(block, 1, uint32_t(height));
    SetField(block, 2, uint32_t(depth));
}

bool ReadSoundLayout(const uint8_t* block, int64_t size, SoundLayout& out) {
    if (!block || size < kSoundHeaderBytes) return false;
    uint32_t f[7];
    for (int i = 0; i < 7; ++i) f[i] = Field(block, i);
    // The 16-bit fields of the format, widened: a value that does not fit is a lie.
    if (f[0] > 0xFFFF || f[1] > 0xFFFF || f[4] > 0xFFFF || f[5] > 0xFFFF || f[6] > 0xFFFF)
        return false;
    sound::PcmFormat format{uint16_t(f[0]), uint16_t(f[1]), f[2],          f[3],
                            uint16_t(f[4]), uint16_t(f[5]), uint16_t(f[6])};
    if (format.tag != 1 || format.channels < 1 || format.channels > 2) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.samplesPerSecond < 100 || format.samplesPerSecond > 200000) return false;
    // One frame of every channel: stereo at 16 bits needs 4, mono at 8 bits needs 1.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) return false;
    // Callers divide by the byte rate.
    if (format.averageBytesPerSecond == 0) return false;
    const int64_t body = size - kSoundHeaderBytes;
    // The body must hold at least one frame and stay within 32 bits, since MakeSoundFromMemblock
    // passes its length as uint32_t.
    if (body < format.blockAlign || body > int64_t{std::numeric_limits<uint32_t>::max()})
        return false;
    out = {format, block + kSoundHeaderBytes, body};
    return true;
}

void WriteSoundHeader(uint8_t* block, const sound::PcmFormat& format) {
    const uint32_t fields[7] = {format.tag,
                                format.channels,
                                format.samplesPerSecond,
                                format.averageBytesPerSecond,
                                format.blockAlign,
                                format.bitsPerSample,
                                format.extraSize};
    for (int i = 0; i < 7; ++i) SetField(block, i, fields[i]);
}

bool ReadMeshLayout(const uint8_t* block, int64_t size, MeshLayout& out) {
    if (!block || size < kMeshHeaderBytes) return false;
    const uint32_t format = Field(block, 0), vertexSize = Field(block, 1), count = Field(block, 2);
    // An unreadable format gives 0 from VertexBytes, so a stored size of 0 would match it;
    // refusing 0 first keeps such a header out.
    if (vertexSize == 0 || vertexSize != VertexBytes(format)) return false;
    if (count == 0) return false;
    // Both factors are below 2^32, so the product fits in 64 bits. For example, 32-byte vertices
    // with count 3 need 96 body bytes and a block of at least 108.
    const uint64_t bytes = uint64_t(vertexSize) * count;
    if (bytes > uint64_t(size - kMeshHeaderBytes)) return false;
    out = {format, vertexSize, count, block + kMeshHeaderBytes, int64_t(bytes)};
    return true;
}

bool LayoutHolds(Layout layout, const uint8_t* bytes, int64_t size) {
    PictureLayout picture;
    SoundLayout sound;
    MeshLayout mesh;
    switch (layout) {
        case Layout::kPicture: return ReadPictureLayout(bytes, size, picture);
        case Layout::kSound: return ReadSoundLayout(bytes, size, sound);
        case Layout::kMesh: return ReadMeshLayout(bytes, size, mesh);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

void WriteMeshHeader(uint8_t* block, uint32_t format, uint32_t vertexSize, uint32_t vertexCount) {
    SetField(block, 0, format);
    SetField(block, 1, vertexSize);
    SetField(block, 2, vertexCount);
}

}  // namespace nk::memblock
