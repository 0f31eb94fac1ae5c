// The byte layouts of converted blocks: a header of 32-bit little-endian fields, then
// the body. Reading a layout checks the header against the block it sits in, so a
// conversion never trusts a count the block does not hold.
#pragma once
#include <cstdint>

#include "engine/sound/services.h"

namespace nk::memblock {

inline constexpr int64_t kPictureHeaderBytes = 12;  // width, height, depth
inline constexpr int64_t kSoundHeaderBytes = 28;    // the seven fields of a PCM format
inline constexpr int64_t kMeshHeaderBytes = 12;     // vertex format, vertex size, count

struct PictureLayout {
    int width = 0, height = 0, depth = 0;
    const uint8_t* body = nullptr;
    int64_t bodyBytes = 0;  // what the rows need, which the block holds
};
// False unless width and height are above 0, depth is 16 or 32 and the rows fit.
bool ReadPictureLayout(const uint8_t* block, int64_t size, PictureLayout& out);
void WritePictureHeader(uint8_t* block, int width, int height, int depth);

struct SoundLayout {
    sound::PcmFormat format;
    const uint8_t* body = nullptr;
    int64_t bodyBytes = 0;  // the rest of the block
};
// False unless the format is playable PCM (8 or 16 bits, 1 or 2 channels, 100..200000
// Hz, a block align of one frame, a byte rate above 0) and the body holds a frame.
bool ReadSoundLayout(const uint8_t* block, int64_t size, SoundLayout& out);
void WriteSoundHeader(uint8_t* block, const sound::PcmFormat& format);

struct MeshLayout {
    uint32_t format = 0, vertexSize = 0, vertexCount = 0;
    const uint8_t* body = nullptr;
    int64_t bodyBytes = 0;  // vertex size x count
};
// False unless the vertex format is one the device reads, the vertex size is that
// format's, the count is above 0 and the vertices fit.
bool ReadMeshLayout(const uint8_t* block, int64_t size, MeshLayout& out);
void WriteMeshHeader(uint8_t* block, uint32_t format, uint32_t vertexSize, uint32_t vertexCount);

}  // namespace nk::memblock
