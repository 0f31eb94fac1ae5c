/*
 * Converts whole rectangles between ARGB bitmaps and render-device pixel formats. Plain formats go
 * row by row through the render device's row readers and writers. DXT formats go block by block
 * through its block decoder and EncodeDxtBlock, and DXT2 and DXT4 colours are divided by alpha
 * again after decoding. A table of DDS channel masks links plain format codes to header masks in
 * both directions.
 */
#include "engine/platform/picture/pixels.h"

#include <algorithm>

#include "engine/platform/render/formats.h"

namespace nk::picture {

namespace {

using render::Format;

// The masks DDS headers use for the plain formats of up to 32 bits.
constexpr struct {
    // Each entry pairs a format code with its masks; FormatMasks and FormatFromMasks both scan the
    // table front to back and take the first match.
    uint32_t format;
    Masks masks;
} kMasks[] = {
    {render::kFormatR8G8B8, {24, 0xFF0000, 0xFF00, 0xFF, 0, false}},
    {render::kFormatA8R8G8B8, {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}},
    {render::kFormatX8R8G8B8, {32, 0xFF0000, 0xFF00, 0xFF, 0, false}},
    {render::kFormatR5G6B5, {16, 0xF800, 0x07E0, 0x001F, 0, false}},
    {render::kFormatX1R5G5B5, {16, 0x7C00, 0x03E0, 0x001F, 0, false}},
    {render::kFormatA1R5G5B5, {16, 0x7C00, 0x03E0, 0x001F, 0x8000, false}},
    {render::kFormatA4R4G4B4, {16, 0x0F00, 0x00F0, 0x000F, 0xF000, false}},
    {render::kFormatR3G3B2, {8, 0xE0, 0x1C, 0x03, 0, false}},
    {render::kFormatA8, {8, 0, 0, 0, 0xFF, false}},
    {render::kFormatA8R3G3B2, {16, 0xE0, 0x1C, 0x03, 0xFF00, false}},
    {render::kFormatX4R4G4B4, {16, 0x0F00, 0x00F0, 0x000F, 0, false}},
    {render::kFormatA2B10G10R10, {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, false}},
    {render::kFormatA8B8G8R8, {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false}},
    {render::kFormatX8B8G8R8, {32, 0xFF, 0xFF00, 0xFF0000, 0, false}},
    {render::kFormatG16R16, {32, 0xFFFF, 0xFFFF0000, 0, 0, false}},
    {render::kFormatA2R10G10B10, {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, false}},
    {render::kFormatL8, {8, 0xFF, 0, 0, 0, true}},
    {render::kFormatA8L8, {16, 0xFF, 0, 0, 0xFF00, true}},
    {render::kFormatA4L4, {8, 0x0F, 0, 0, 0xF0, true}},
    {render::kFormatL16, {16, 0xFFFF, 0, 0, 0, true}},
};

bool IsPlain(uint32_t f) { return render::IsColorFormat(Format(f)); }

// Rounds to nearest and clamps, since a colour above its alpha would pass 255: alpha 128 with a
// channel of 64 gives (16320 + 64) / 128 = 128. Zero alpha leaves no colour to recover, so the
// whole word becomes 0.
uint32_t Unpremultiply(uint32_t p) {
    uint32_t a = p >> 24, out = p & 0xFF000000;
    if (a == 0) return 0;
    for (int s = 0; s < 24; s += 8) out |= std::min(255u, ((p >> s & 255) * 255 + a / 2) / a) << s;
    return out;
}

}  // namespace

bool FormatSupported(uint32_t format) { return IsPlain(format) || FormatIsBlock(format); }

// DXT1 stores 16 pixels in 8 bytes, giving 4 bits each; the other block formats use 16 bytes,
// giving 8.
int FormatBits(uint32_t format) {
    if (IsPlain(format)) return int(render::BytesPerPixel(Format(format))) * 8;
    if (format == render::kFormatDxt1) return 4;
    return FormatIsBlock(format) ? 8 : 0;
}

bool FormatIsBlock(uint32_t format) { return render::IsCompressed(Format(format)); }

size_t FormatRowBytes(uint32_t format, int width) {
    return FormatSupported(format) ? render::RowBytes(Format(format), uint32_t(width)) : 0;
}

bool FormatMasks(uint32_t format, Masks& out) {
    for (const auto& m : kMasks)
        if (m.format == format) {
            out = m.masks;
            return true;
        }
    return false;
}

// All six fields must agree, so A8R8G8B8 and X8R8G8B8, which differ only in the alpha mask, map to
// different codes.
uint32_t FormatFromMasks(const Masks& m) {
    for (const auto& k : kMasks)
        if (k.masks.bits == m.bits && k.masks.red == m.red && k.masks.green == m.green &&
            k.masks.blue == m.blue && k.masks.alpha == m.alpha && k.masks.luminance == m.luminance)
            return k.format;
    return render::kFormatUnknown;
}

void DecodeDxtBlock(uint32_t format, const uint8_t* block, Block out) {
    render::DecodeBlock(Format(format), block, out);
    if (format == render::kFormatDxt2 || format == render::kFormatDxt4)
        for (int i = 0; i < 16; ++i) out[i] = Unpremultiply(out[i]);
}

bool UnpackPixels(uint32_t format, const void* src, size_t pitch, int width, int height,
                  Bitmap& out) {
    const auto* base = static_cast<const uint8_t*>(src);
    if (FormatIsBlock(format)) {
        out = Bitmap(width, height);
        int blockBytes = int(render::BlockBytes(Format(format)));
        // Block counts round up: width 10 gives 3 block columns, and in each pixel row of the last
        // column the 2 pixels that fall past the edge are dropped.
        for (int by = 0; by < (height + 3) / 4; ++by)
            for (int bx = 0; bx < (width + 3) / 4; ++bx) {
                Block px;
                // pitch steps one row of blocks, that is four rows of pixels.
                DecodeDxtBlock(format, base + by * pitch + size_t(bx) * blockBytes, px);
                for (int y = 0; y < 4 && by * 4 + y < height; ++y)
                    for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
                        out.at(bx * 4 + x, by * 4 + y) = px[y * 4 + x];
            }
        return true;
    }
    // An unknown format returns before out is touched, so out keeps whatever it held.
    if (!IsPlain(format)) return false;
    out = Bitmap(width, height);
    for (int y = 0; y < height; ++y)
        render::ReadRowArgb(Format(format), base + y * pitch, &out.at(0, y), uint32_t(width));
    return true;
}

bool PackPixels(uint32_t format, const Bitmap& image, void* dst, size_t pitch) {
    auto* base = static_cast<uint8_t*>(dst);
    const int width = image.width, height = image.height;
    if (FormatIsBlock(format)) {
        int blockBytes = int(render::BlockBytes(Format(format)));
        for (int by = 0; by < (height + 3) / 4; ++by)
            for (int bx = 0; bx < (width + 3) / 4; ++bx) {
                // Blocks that stick out past the edge repeat the edge pixels.
                Block px;
                // With width 5, block column 1 reads x = min(4 + x, 4), so all four of its columns
                // repeat the last pixel.
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        px[y * 4 + x] = image.at(std::min(bx * 4 + x, width - 1),
                                                 std::min(by * 4 + y, height - 1));
                // The encoder writes each block at the same offset the unpacker reads it from:
                // block row times pitch plus block column times BlockBytes.
                EncodeDxtBlock(format, px, base + by * pitch + size_t(bx) * blockBytes);
            }
        return true;
    }
    if (!IsPlain(format)) return false;
    for (int y = 0; y < height; ++y)
        render::WriteRowArgb(Format(format), &image.at(0, y), base + y * pitch, uint32_t(width));
    return true;
}

}  // namespace nk::picture
