/*
 * Converts between stored pixel formats and 32-bit ARGB words, and reports how much storage each
 * format needs. BytesPerPixel and BlockBytes feed RowBytes and StorageRows, which size a surface's
 * rows. ReadRowArgb and WriteRowArgb convert one row of an uncompressed format, with one switch
 * case per format. DXT surfaces can only be read: DecodeCompressed walks the 4x4 blocks, and
 * DecodeBlock decodes the colour half with DecodeColorBlock and then lays alpha over it. Narrow
 * channels are widened by bit replication or by multiplication, so full scale reads as 255, while
 * writing keeps only each channel's top bits.
 */
#include "engine/platform/render/formats.h"

#include <cstring>

namespace nk::render {

namespace {

// Callers pass each channel in 0..255. Nothing is masked, so a larger value would spill into the
// channel above it.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
// Reads explicitly little-endian, whatever the host's byte order: byte 0 is the low byte.
inline uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Store16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// memcpy reads a word that may be unaligned, and the word comes out in host byte order.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
// Widening by bit replication, so full scale maps to 255.
inline uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }
// Example: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130. For Expand5, 31 gives 248 | 7 =
// 255.
inline uint32_t Expand6(uint32_t v) { return v << 2 | v >> 4; }
// Example: 7 gives 224 | 28 | 3 = 255, and 4 gives 128 | 16 | 2 = 146.
inline uint32_t Expand3(uint32_t v) { return v << 5 | v << 2 | v >> 1; }

// Red is in bits 15..11, green in 10..5 and blue in 4..0. The result is always opaque. Example:
// 0xF800 gives 0xFFFF0000.
uint32_t Expand565(uint32_t c) {
    return Argb(255, Expand5(c >> 11 & 31), Expand6(c >> 5 & 63), Expand5(c & 31));
}

}  // namespace

// Returns 0 for the DXT formats and for any format not listed, so RowBytes is 0 for an unlisted
// plain format.
uint32_t BytesPerPixel(Format format) {
    switch (format) {
        case kFormatR8G8B8: return 3;
        case kFormatA8R8G8B8:
        case kFormatX8R8G8B8:
        case kFormatA2B10G10R10:
        case kFormatA8B8G8R8:
        case kFormatX8B8G8R8:
        case kFormatG16R16:
        case kFormatA2R10G10B10:
        case kFormatX8L8V8U8:
        case kFormatQ8W8V8U8:
        case kFormatV16U16:
        case kFormatA2W10V10U10:
        case kFormatD32:
        case kFormatD24S8:
        case kFormatD24X8:
        case kFormatD24X4S4:
        case kFormatD32FLockable:
        case kFormatD24FS8:
        case kFormatG16R16F:
        case kFormatR32F:
        case kFormatIndex32: return 4;
        case kFormatR5G6B5:
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
        case kFormatA4R4G4B4:
        case kFormatA8R3G3B2:
        case kFormatX4R4G4B4:
        case kFormatA8P8:
        case kFormatA8L8:
        case kFormatV8U8:
        case kFormatL6V5U5:
        case kFormatD16Lockable:
        case kFormatD15S1:
        case kFormatD16:
        case kFormatL16:
        case kFormatR16F:
        case kFormatIndex16: return 2;
        case kFormatR3G3B2:
        case kFormatA8:
        case kFormatP8:
        case kFormatL8:
        case kFormatA4L4: return 1;
        case kFormatA16B16G16R16:
        case kFormatA16B16G16R16F:
        case kFormatG32R32F: return 8;
        case kFormatA32B32G32R32F: return 16;
        default: return 0;
    }
}

// A DXT1 block holds colour only. DXT2..DXT5 blocks add 8 bytes of alpha in front of the same
// 8-byte colour half.
uint32_t BlockBytes(Format format) {
    switch (format) {
        case kFormatDxt1: return 8;
        case kFormatDxt2:
        case kFormatDxt3:
        case kFormatDxt4:
        case kFormatDxt5: return 16;
        default: return 0;
    }
}

// A format counts as compressed exactly when BlockBytes gives it a block size.
bool IsCompressed(Format format) { return BlockBytes(format) != 0; }

bool IsDepthFormat(Format format) {
    switch (format) {
        case kFormatD16Lockable:
        case kFormatD32:
        case kFormatD15S1:
        case kFormatD24S8:
        case kFormatD24X8:
        case kFormatD24X4S4:
        case kFormatD16:
        case kFormatD32FLockable:
        case kFormatD24FS8: return true;
        default: return false;
    }
}

// The depth formats whose storage includes stencil bits.
bool HasStencil(Format format) {
    return format == kFormatD24S8 || format == kFormatD15S1 || format == kFormatD24X4S4 ||
           format == kFormatD24FS8;
}

// Each format listed here has a case in both ReadRowArgb and WriteRowArgb.
bool IsColorFormat(Format format) {
    switch (format) {
        case kFormatR8G8B8:
        case kFormatA8R8G8B8:
        case kFormatX8R8G8B8:
        case kFormatR5G6B5:
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
        case kFormatA4R4G4B4:
        case kFormatR3G3B2:
        case kFormatA8:
        case kFormatA8R3G3B2:
        case kFormatX4R4G4B4:
        case kFormatA2B10G10R10:
        case kFormatA8B8G8R8:
        case kFormatX8B8G8R8:
        case kFormatG16R16:
        case kFormatA2R10G10B10:
        case kFormatA16B16G16R16:
        case kFormatL8:
        case kFormatA8L8:
        case kFormatA4L4:
        case kFormatL16: return true;
        default: return false;
    }
}

// For DXT, width is rounded up to whole blocks. Example: width 10 in DXT1 is 3 blocks, so 24
// bytes; width 10 in A8R8G8B8 is 40 bytes.
uint32_t RowBytes(Format format, uint32_t width) {
    if (IsCompressed(format)) return (width + 3) / 4 * BlockBytes(format);
    return width * BytesPerPixel(format);
}

// Example: a height of 10 in DXT needs (10 + 3) / 4 = 3 block rows.
uint32_t StorageRows(Format format, uint32_t height) {
    return IsCompressed(format) ? (height + 3) / 4 : height;
}

// src holds n packed pixels and dst receives n words. Unknown formats return false and leave dst
// untouched.
bool ReadRowArgb(Format format, const uint8_t* s, uint32_t* d, uint32_t n) {
    switch (format) {
        // Each stored word already is an ARGB word, so a plain byte copy is enough.
        case kFormatA8R8G8B8: std::memcpy(d, s, size_t(n) * 4); return true;
        case kFormatX8R8G8B8:
            for (uint32_t i = 0; i < n; ++i) d[i] = Load32(s + 4 * i) | 0xFF000000u;
            return true;
        case kFormatA8B8G8R8:
        case kFormatX8B8G8R8:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = Load32(s + 4 * i);
                // These formats keep red in the low byte, so red and blue trade places. The X
                // variant reads as opaque.
                uint32_t a = format == kFormatX8B8G8R8 ? 255 : v >> 24;
                d[i] = Argb(a, v & 255, v >> 8 & 255, v >> 16 & 255);
            }
            return true;
        case kFormatR8G8B8:
            // Bytes are stored in the order blue, green, red. Alpha reads as 255.
            for (uint32_t i = 0; i < n; ++i) d[i] = Argb(255, s[3 * i + 2], s[3 * i + 1], s[3 * i]);
            return true;
        case kFormatR5G6B5:
            for (uint32_t i = 0; i < n; ++i) d[i] = Expand565(Load16(s + 2 * i));
            return true;
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t c = Load16(s + 2 * i);
                // X1 is always opaque. A1 gives alpha 255 when the top bit is set and 0 when it is
                // not.
                uint32_t a = format == kFormatX1R5G5B5 || (c & 0x8000) ? 255 : 0;
                d[i] = Argb(a, Expand5(c >> 10 & 31), Expand5(c >> 5 & 31), Expand5(c & 31));
            }
            return true;
        case kFormatA4R4G4B4:
        case kFormatX4R4G4B4:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t c = Load16(s + 2 * i);
                // Multiplying a nibble by 17 maps 15 to 255 and 8 to 136.
                uint32_t a = format == kFormatX4R4G4B4 ? 255 : (c >> 12) * 17;
                d[i] = Argb(a, (c >> 8 & 15) * 17, (c >> 4 & 15) * 17, (c & 15) * 17);
            }
            return true;
        case kFormatR3G3B2:
        case kFormatA8R3G3B2:
            for (uint32_t i = 0; i < n; ++i) {
                // R3G3B2 takes one byte. A8R3G3B2 takes a 16-bit word whose high byte is alpha and
                // whose low byte has the same layout.
                uint32_t c = format == kFormatR3G3B2 ? s[i] : Load16(s + 2 * i);
                uint32_t a = format == kFormatR3G3B2 ? 255 : c >> 8;
                // Blue has 2 bits, and multiplying by 85 maps 3 to 255.
                d[i] = Argb(a, Expand3(c >> 5 & 7), Expand3(c >> 2 & 7), (c & 3) * 85);
            }
            return true;
        case kFormatA8:
            // A8 reads as black carrying its alpha.
            for (uint32_t i = 0; i < n; ++i) d[i] = uint32_t(s[i]) << 24;
            return true;
        case kFormatL8:
            for (uint32_t i = 0; i < n; ++i) d[i] = Argb(255, s[i], s[i], s[i]);
            return true;
        case kFormatA8L8:
            for (uint32_t i = 0; i < n; ++i)
                d[i] = Argb(s[2 * i + 1], s[2 * i], s[2 * i], s[2 * i]);
            return true;
        case kFormatA4L4:
            for (uint32_t i = 0; i < n; ++i) {
                // The low nibble is luminance and the high nibble is alpha.
                uint32_t l = (s[i] & 15) * 17;
                d[i] = Argb((s[i] >> 4) * 17, l, l, l);
            }
            return true;
        case kFormatL16:
            for (uint32_t i = 0; i < n; ++i) {
                // Keeps the high byte. Example: 0xFFFF gives 255, and 0x80FF gives 128.
                uint32_t l = Load16(s + 2 * i) >> 8;
                d[i] = Argb(255, l, l, l);
            }
            return true;
        case kFormatA2R10G10B10:
        case kFormatA2B10G10R10:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = Load32(s + 4 * i);
                // Each 10-bit field gives its top 8 bits (field bits 9..2). The 2-bit alpha at
                // bits 31..30, times 85, spans 0..255.
                uint32_t hi = v >> 22 & 255, mid = v >> 12 & 255, lo = v >> 2 & 255;
                uint32_t a = (v >> 30) * 85;
                // A2R10G10B10 keeps red in the high field, while A2B10G10R10 keeps it in the low
                // field.
                d[i] = format == kFormatA2R10G10B10 ? Argb(a, hi, mid, lo) : Argb(a, lo, mid, hi);
            }
            return true;
        case kFormatG16R16:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = Load32(s + 4 * i);
                // Red is the low 16 bits and green the high 16, and each keeps its top byte. Blue
                // and alpha both read as 255.
                d[i] = Argb(255, v >> 8 & 255, v >> 24, 255);
            }
            return true;
        case kFormatA16B16G16R16:
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t* p = s + 8 * i;
                // Channels are stored as little-endian 16-bit values in the order R, G, B, A. The
                // odd bytes are the high bytes, so they are the ones kept.
                d[i] = Argb(p[7], p[1], p[3], p[5]);
            }
            return true;
        default: return false;
    }
}

// This mirrors ReadRowArgb over the same formats. Unknown formats return false and leave d
// untouched.
bool WriteRowArgb(Format format, const uint32_t* s, uint8_t* d, uint32_t n) {
    switch (format) {
        case kFormatA8R8G8B8: std::memcpy(d, s, size_t(n) * 4); return true;
        case kFormatX8R8G8B8:
            // Only the stored word changes, and it gets alpha forced to 255.
            for (uint32_t i = 0; i < n; ++i) Store32(d + 4 * i, s[i] | 0xFF000000u);
            return true;
        case kFormatA8B8G8R8:
        case kFormatX8B8G8R8:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                uint32_t a = format == kFormatX8B8G8R8 ? 255 : v >> 24;
                // Swaps red and blue into storage order. The X variant stores alpha 255.
                Store32(d + 4 * i, a << 24 | (v & 255) << 16 | (v & 0xFF00) | (v >> 16 & 255));
            }
            return true;
        case kFormatR8G8B8:
            for (uint32_t i = 0; i < n; ++i) {
                // Stored blue, green, red. Alpha is dropped.
                d[3 * i] = uint8_t(s[i]);
                d[3 * i + 1] = uint8_t(s[i] >> 8);
                d[3 * i + 2] = uint8_t(s[i] >> 16);
            }
            return true;
        case kFormatR5G6B5:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                // Keeps the top 5, 6 and 5 bits. Example: 0xFF808080 gives r 16, g 32 and b 16,
                // which packs to 0x8410.
                Store16(d + 2 * i, (v >> 19 & 31) << 11 | (v >> 10 & 63) << 5 | (v >> 3 & 31));
            }
            return true;
        case kFormatX1R5G5B5:
        case kFormatA1R5G5B5:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                // Only the top bit of alpha survives, so any alpha from 128 to 255 stores as 1.
                // The X variant always stores 1.
                uint32_t a = format == kFormatX1R5G5B5 ? 1 : v >> 31;
                Store16(d + 2 * i,
                        a << 15 | (v >> 19 & 31) << 10 | (v >> 11 & 31) << 5 | (v >> 3 & 31));
            }
            return true;
        case kFormatA4R4G4B4:
        case kFormatX4R4G4B4:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                // Keeps the top nibble of each channel. The X variant stores 15.
                uint32_t a = format == kFormatX4R4G4B4 ? 15 : v >> 28;
                Store16(d + 2 * i,
                        a << 12 | (v >> 20 & 15) << 8 | (v >> 12 & 15) << 4 | (v >> 4 & 15));
            }
            return true;
        case kFormatR3G3B2:
        case kFormatA8R3G3B2:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                // Keeps the top 3, 3 and 2 bits of red, green and blue. The A8 variant puts the
                // alpha byte above them.
                uint32_t c = (v >> 21 & 7) << 5 | (v >> 13 & 7) << 2 | (v >> 6 & 3);
                if (format == kFormatR3G3B2)
                    d[i] = uint8_t(c);
                else
                    Store16(d + 2 * i, (v >> 24) << 8 | c);
            }
            return true;
        case kFormatA8:
            // Colour is dropped and only the alpha byte is stored.
            for (uint32_t i = 0; i < n; ++i) d[i] = uint8_t(s[i] >> 24);
            return true;
        case kFormatL8:
        case kFormatA8L8:
        case kFormatA4L4:
        case kFormatL16:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                // Luminance by the usual weights, rounded.
                uint32_t l =
                    ((v >> 16 & 255) * 77 + (v >> 8 & 255) * 150 + (v & 255) * 29 + 128) >> 8;
                // The weights add up to 256, so white stays at 255: (255 * 256 + 128) >> 8 = 255.
                // A4L4 keeps the top nibbles of alpha and luminance. L16 repeats the byte, so 255
                // becomes 65535.
                if (format == kFormatL8)
                    d[i] = uint8_t(l);
                else if (format == kFormatA8L8)
                    Store16(d + 2 * i, (v >> 24) << 8 | l);
                else if (format == kFormatA4L4)
                    d[i] = uint8_t((v >> 28) << 4 | l >> 4);
                else
                    Store16(d + 2 * i, l * 257);
            }
            return true;
        case kFormatA2R10G10B10:
        case kFormatA2B10G10R10:
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v = s[i];
                // Scales 8 bits to 10 with truncation: 255 gives 1023, and 128 gives 513. Alpha
                // keeps the top 2 bits of the alpha byte.
                uint32_t r = (v >> 16 & 255) * 1023 / 255, g = (v >> 8 & 255) * 1023 / 255,
                         b = (v & 255) * 1023 / 255, a = (v >> 30);
                uint32_t w = format == kFormatA2R10G10B10 ? (a << 30 | r << 20 | g << 10 | b)
                                                          : (a << 30 | b << 20 | g << 10 | r);
                Store32(d + 4 * i, w);
            }
            return true;
        case kFormatG16R16:
            for (uint32_t i = 0; i < n; ++i)
                Store32(d + 4 * i, (s[i] >> 8 & 255) * 257 << 16 | (s[i] >> 16 & 255) * 257);
            return true;
        case kFormatA16B16G16R16:
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t* p = d + 8 * i;
                uint32_t v = s[i];
                // Stores R, G, B, A in that order. Multiplying by 257 repeats each byte, so 255
                // becomes 65535.
                Store16(p, (v >> 16 & 255) * 257);
                Store16(p + 2, (v >> 8 & 255) * 257);
                Store16(p + 4, (v & 255) * 257);
                Store16(p + 6, (v >> 24) * 257);
            }
            return true;
        default: return false;
    }
}

namespace {

// The colour half of every DXT block. Four-colour mode always, except DXT1 with c0 <= c1,
// which has three colours and transparent black.
void DecodeColorBlock(const uint8_t* b, bool dxt1, uint32_t out[16]) {
    // Bytes 0..1 and 2..3 are the two 565 endpoints, and bytes 4..7 hold sixteen 2-bit indices.
    uint32_t c0 = Load16(b), c1 = Load16(b + 2);
    uint32_t p[4];
    p[0] = Expand565(c0);
    p[1] = Expand565(c1);
    // Takes a weighted average per channel, truncated, and the result is always opaque. Example:
    // with red 255 and 0, mix(2, 1, 3) gives 170 and mix(1, 2, 3) gives 85.
    auto mix = [&](int w0, int w1, int div) {
        uint32_t r = 0;
        for (int sh = 0; sh < 24; sh += 8)
            r |= (((p[0] >> sh & 255) * w0 + (p[1] >> sh & 255) * w1) / div) << sh;
        return r | 0xFF000000u;
    };
    // The endpoints are compared as raw 16-bit values, not as expanded colours.
    if (!dxt1 || c0 > c1) {
        p[2] = mix(2, 1, 3);
        p[3] = mix(1, 2, 3);
    } else {
        p[2] = mix(1, 1, 2);
        p[3] = 0;
    }
    uint32_t idx = Load32(b + 4);
    // Pixel i uses bits 2i..2i+1, with the low bits first, so the output is in row-major order
    // starting at the top-left.
    for (int i = 0; i < 16; ++i) out[i] = p[idx >> (2 * i) & 3];
}

}  // namespace

// The block pointer must reach 8 bytes for DXT1 and 16 bytes for the other formats. The colour
// half of DXT2..DXT5 starts at byte 8.
void DecodeBlock(Format format, const uint8_t* b, uint32_t out[16]) {
    if (format == kFormatDxt1) {
        DecodeColorBlock(b, true, out);
        return;
    }
    DecodeColorBlock(b + 8, false, out);
    if (format == kFormatDxt2 || format == kFormatDxt3) {
        for (int i = 0; i < 16; ++i) {
            // Explicit 4-bit alpha, two pixels per byte, with the even pixel in the low nibble.
            // Multiplying by 17 maps 15 to 255.
            uint32_t a = (b[i / 2] >> (4 * (i & 1))) & 15;
            out[i] = (out[i] & 0xFFFFFFu) | (a * 17) << 24;
        }
        return;
    }
    // DXT4/DXT5 alpha: bytes 0 and 1 are the endpoints, and bytes 2..7 hold sixteen 3-bit indices.
    uint32_t a[8];
    a[0] = b[0];
    a[1] = b[1];
    if (a[0] > a[1]) {
        // Eight-value mode with six values between the endpoints. Example: endpoints 255 and 0
        // give a[2] = 1530 / 7 = 218 and a[7] = 255 / 7 = 36.
        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
        // Six-value mode: four values between the endpoints, then fixed values 0 and 255 at
        // indices 6 and 7.
        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    uint64_t bits = 0;
    // Assembles the 48 index bits little-endian, so pixel i's index is at bits 3i..3i+2.
    for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0xFFFFFFu) | a[bits >> (3 * i) & 7] << 24;
}

// pitch is in bytes per block row and dstPitch is in words. Edge blocks are clipped to width and
// height. Example: width 6 gives two block columns, and the second one writes only x = 4 and 5.
void DecodeCompressed(Format format, const uint8_t* src, int32_t pitch, uint32_t width,
                      uint32_t height, uint32_t* dst, uint32_t dstPitch) {
    uint32_t bb = BlockBytes(format);
    uint32_t block[16];
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            DecodeBlock(format, src + size_t(by) * pitch + bx * bb, block);
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    dst[size_t(by * 4 + y) * dstPitch + bx * 4 + x] = block[y * 4 + x];
        }
    }
}

}  // namespace nk::render
