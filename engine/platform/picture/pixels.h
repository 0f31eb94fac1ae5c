// Moving pictures between ARGB bitmaps and the pixel formats of textures and DDS
// files. Plain formats go through the render device's row conversions (one
// definition of every format's layout); DXT blocks through its block decoder and
// our block encoder. Formats are the render device's codes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/platform/picture/picture.h"
#include "engine/platform/render/codes.h"

namespace nk::picture {

// Whether pictures can be packed into and unpacked from the format here.
bool FormatSupported(uint32_t format);
// Bits per pixel (4 for DXT1, 8 for the other DXT formats); 0 for an unknown format.
int FormatBits(uint32_t format);
// Whether the format stores 4 × 4 blocks.
bool FormatIsBlock(uint32_t format);
// Bytes of one row of pixels (of one row of blocks for DXT formats); 0 when unknown.
size_t FormatRowBytes(uint32_t format, int width);

// The channel masks of a plain format of up to 32 bits, as DDS headers state them.
struct Masks {
    int bits = 0;
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool luminance = false;  // red holds a grey level
};
bool FormatMasks(uint32_t format, Masks& out);
// The plain format with exactly these masks; kFormatUnknown when there is none.
uint32_t FormatFromMasks(const Masks& masks);

// A width × height rectangle of the format (rows `pitch` bytes apart; for DXT
// formats a row is a row of blocks) unpacked to ARGB. DXT2 and DXT4 colours come
// back divided by their alpha again. False for an unknown format.
bool UnpackPixels(uint32_t format, const void* src, size_t pitch, int width, int height,
                  Bitmap& out);
// The bitmap packed into the format at dst, rows `pitch` bytes apart. Channels are
// cut to the format's bits. False for an unknown format.
bool PackPixels(uint32_t format, const Bitmap& image, void* dst, size_t pitch);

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

// One 4 × 4 block: 16 ARGB pixels, rows top first.
using Block = uint32_t[16];
// Decodes one DXT block (8 bytes for DXT1, 16 for the others), not premultiplied.
void DecodeDxtBlock(uint32_t format, const uint8_t* block, Block out);
// Encodes one DXT block. DXT1 keeps one bit of alpha (pixels below 128 become
// transparent black); DXT2 and DXT4 store colours premultiplied by alpha.
void EncodeDxtBlock(uint32_t format, const Block in, uint8_t* block);

}  // namespace nk::picture
