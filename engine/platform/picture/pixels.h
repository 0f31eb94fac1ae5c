// Pixel formats in memory, by the render device's format codes: how many bits a
// pixel takes and how rows of a format turn into ARGB words and back. The DDS
// reader and the image module use this to move pixels between files, textures
// and memory in any format they meet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/platform/picture/picture.h"

namespace nk::picture {

// Format codes (the numbers the render device and the engine's commands use).
enum : uint32_t {
    kFmtUnknown = 0,
    kFmtR8G8B8 = 20,
    kFmtA8R8G8B8 = 21,
    kFmtX8R8G8B8 = 22,
    kFmtR5G6B5 = 23,
    kFmtX1R5G5B5 = 24,
    kFmtA1R5G5B5 = 25,
    kFmtA4R4G4B4 = 26,
    kFmtR3G3B2 = 27,
    kFmtA8 = 28,
    kFmtA8R3G3B2 = 29,
    kFmtX4R4G4B4 = 30,
    kFmtA2B10G10R10 = 31,
    kFmtA8B8G8R8 = 32,
    kFmtX8B8G8R8 = 33,
    kFmtG16R16 = 34,
    kFmtA2R10G10B10 = 35,
    kFmtA16B16G16R16 = 36,
    kFmtL8 = 50,
    kFmtA8L8 = 51,
    kFmtA4L4 = 52,
    kFmtL16 = 81,
    kFmtDxt1 = 0x31545844,  // the four characters "DXT1" read as a little-endian word
    kFmtDxt2 = 0x32545844,
    kFmtDxt3 = 0x33545844,
    kFmtDxt4 = 0x34545844,
    kFmtDxt5 = 0x35545844,
};

// An n-bit channel value widened to 8 bits by repeating its bits (5-bit 30 gives
// 247), as graphics hardware does; wider channels keep their top 8 bits.
inline uint32_t WidenChannel(uint64_t v, int n) {
    if (n >= 8) return uint32_t(v >> (n - 8)) & 255;
    if (n <= 0) return 0;
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) out = out << n | uint32_t(v), filled += n;
    return out >> (filled - 8);
}

// Whether rows of the format can be packed and unpacked here.
bool FormatSupported(uint32_t format);
// Bits per pixel (4 for DXT1, 8 for the other DXT formats); 0 for an unknown format.
int FormatBits(uint32_t format);
// Whether the format stores 4 × 4 blocks.
bool FormatIsBlock(uint32_t format);
// Bytes of one row of pixels (of one row of blocks for DXT formats); 0 when unknown.
size_t FormatRowBytes(uint32_t format, int width);
// Whether pixels of the format carry alpha.
bool FormatHasAlpha(uint32_t format);

// The channel masks of a plain format of up to 32 bits, as DDS headers state them.
struct Masks {
    int bits = 0;
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool luminance = false;  // red holds a grey level
};
bool FormatMasks(uint32_t format, Masks& out);
// The plain format with exactly these masks; kFmtUnknown when there is none.
uint32_t FormatFromMasks(const Masks& masks);

// A width × height rectangle of the format (rows `pitch` bytes apart; for DXT
// formats a row is a row of blocks) unpacked to ARGB. False for an unknown format.
bool UnpackPixels(uint32_t format, const void* src, size_t pitch, int width, int height,
                  Bitmap& out);
// The bitmap packed into the format at dst, rows `pitch` bytes apart. False for an
// unknown format.
bool PackPixels(uint32_t format, const Bitmap& image, void* dst, size_t pitch);

// One 4 × 4 block: 16 ARGB pixels, rows top first.
using Block = uint32_t[16];
// Decodes one DXT block (8 bytes for DXT1, 16 for the others).
void DecodeDxtBlock(uint32_t format, const uint8_t* block, Block out);
// Encodes one DXT block. DXT1 keeps one bit of alpha (pixels below 128 become
// transparent black); DXT2 and DXT4 store colours premultiplied by alpha.
void EncodeDxtBlock(uint32_t format, const Block in, uint8_t* block);

}  // namespace nk::picture
