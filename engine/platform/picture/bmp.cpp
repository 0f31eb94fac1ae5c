// BMP files and packed DIBs (the same header without the 14-byte file header):
// 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bit-field masks, top-down rows,
// and the JPEG or PNG payloads a BMP header may wrap.
#include <bit>
#include <cstdlib>

#include "engine/platform/picture/codecs.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture::detail {

namespace {

enum : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6
};

struct Header {
    bool dib = false;  // no file header
    uint32_t headerSize = 0;
    int width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    uint32_t imageSize = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    size_t paletteOffset = 0;
    int paletteCount = 0;
    int paletteEntry = 4;  // bytes per palette entry (3 in the old core header)
    size_t pixelOffset = 0;
};

bool KnownHeaderSize(uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

// Fills h from a BMP file or a packed DIB and checks that the bits and compression can be decoded.
// Returns false on truncated data, an unknown header size, a size SizeAllowed rejects, an unusable
// combination, or a pixel offset past the data.
bool ParseHeader(std::span<const uint8_t> data, Header& h) {
    ByteReader r(data);
    size_t start = 0;
    uint32_t fileOffset = 0;
    // With the signature, the pixel offset stored at byte 10 of the file header is kept and the
    // info header starts at byte 14. Without it the info header starts at byte 0 and the data is
    // treated as a packed DIB.
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        r.seek(10);
        fileOffset = r.u32();
        start = 14;
    } else {
        h.dib = true;
    }
    h.headerSize = r.u32();
    if (!r.ok() || !KnownHeaderSize(h.headerSize)) return false;
    int64_t height;
    // The 12-byte header stores 16-bit sizes and 3-byte palette entries. Height goes through
    // int16_t so that a negative value keeps its sign.
    if (h.headerSize == 12) {
        h.width = r.u16();
        height = int16_t(r.u16());
        r.u16();  // planes
        h.bits = r.u16();
        h.paletteEntry = 3;
    } else {
        h.width = r.i32();
        height = r.i32();
        r.u16();  // planes
        h.bits = r.u16();
        h.compression = r.u32();
        h.imageSize = r.u32();
        r.skip(8);  // resolution
        uint32_t used = r.u32();
        r.skip(4);  // important colours
        // The colours-used count only matters up to 8 bits. Further down, 0 or a count above
        // 2^bits is replaced by the full palette.
        if (h.bits <= 8) h.paletteCount = used;
        // A 52-byte header holds the red, green and blue masks right after the first 40 bytes, and
        // 56 bytes or more add the alpha mask.
        if (h.headerSize >= 52) {
            for (int i = 0; i < (h.headerSize >= 56 ? 4 : 3); ++i) h.masks[i] = r.u32();
        }
    }
    if (!r.ok()) return false;
    // A negative height marks rows stored top row first; for example -100 gives topDown and height
    // 100.
    h.topDown = height < 0;
    h.height = int(std::llabs(height));
    if (!SizeAllowed(h.width, h.height)) return false;

    size_t afterHeader = start + h.headerSize;
    // With a 12- or 40-byte header the bit-field masks follow the header as 3 or 4 doublewords, so
    // the palette start moves past them. For example, a 40-byte header in a file with kBitFields
    // has its masks at 54 to 65, and afterHeader becomes 66.
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        if (h.headerSize < 52) {
            int n = h.compression == kAlphaBitFields ? 4 : 3;
            if (!r.seek(afterHeader)) return false;
            for (int i = 0; i < n; ++i) h.masks[i] = r.u32();
            if (!r.ok()) return false;
            afterHeader += 4 * n;
        }
        if (h.bits != 16 && h.bits != 32) return false;
    } else {
        // Without bit fields the masks of a larger header carry no meaning.
        if (h.bits == 16) {
            // Plain 16 bits is read as 5-5-5 with the top bit ignored, and 24 or 32 bits as 8-bit
            // channels with no alpha mask. A plain 32-bit file therefore decodes fully opaque,
            // because a zero alpha Channel yields 255.
            h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F, h.masks[3] = 0;
        } else if (h.bits == 24 || h.bits == 32) {
            h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF, h.masks[3] = 0;
        }
    }
    // RLE streams are accepted only bottom-up and only at their own bit depth. JPEG and PNG
    // payloads pass with any bits value.
    switch (h.compression) {
        case kRgb:
            if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 &&
                h.bits != 32)
                return false;
            break;
        case kRle8:
            if (h.bits != 8 || h.topDown) return false;
            break;
        case kRle4:
            if (h.bits != 4 || h.topDown) return false;
            break;
        case kBitFields:
        case kAlphaBitFields:
        case kJpeg:
        case kPng: break;
        default: return false;
    }
    h.paletteOffset = afterHeader;
    if (h.bits <= 8 && h.compression != kJpeg && h.compression != kPng) {
        // For example, 8 bits with colours-used 0 gives 256 entries, and 4 bits with a count of
        // 300 gives 16.
        if (h.paletteCount <= 0 || h.paletteCount > (1 << h.bits)) h.paletteCount = 1 << h.bits;
    } else {
        h.paletteCount = 0;
    }
    // For example, an 8-bit file with a 40-byte header and a full palette ends its palette at 14 +
    // 40 + 256 * 4 = 1078.
    size_t paletteEnd = afterHeader + size_t(h.paletteCount) * h.paletteEntry;
    // Some writers leave the offset 0 or point it inside the header: take the end of the
    // palette then, as a packed DIB always does.
    h.pixelOffset = (h.dib || fileOffset < paletteEnd) ? paletteEnd : fileOffset;
    // Only the start of the pixel data is checked here; each decoder checks the extent it reads.
    return h.pixelOffset <= data.size();
}

// One channel of a masked pixel widened to 8 bits. A mask with holes is read as
// the span it covers.
struct Channel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        // Mask 0x03E0 gives shift 5 and bits 5; a mask with holes such as 0x0F0F gives shift 0 and
        // bits 12.
        shift = std::countr_zero(m);
        bits = 32 - std::countl_zero(m) - shift;
    }
    uint32_t operator()(uint32_t v, uint32_t missing) const {
        // A channel without a mask returns the caller's default, which BmpDecode sets to 255 for
        // alpha and 0 for colours.
        return mask ? WidenChannel((v & mask) >> shift, bits) : missing;
    }
};

bool ReadPalette(std::span<const uint8_t> data, const Header& h, std::vector<uint32_t>& pal) {
    ByteReader r(data);
    // All 256 entries start as opaque black, so a pixel index beyond paletteCount still reads a
    // defined colour.
    pal.assign(256, 0xFF000000);
    if (!r.seek(h.paletteOffset)) return false;
    for (int i = 0; i < h.paletteCount; ++i) {
        const uint8_t* e = r.bytes(h.paletteEntry);
        if (!e) return false;
        // Entries are stored blue, green, red. The fourth byte of a 4-byte entry is consumed but
        // ignored, and alpha is forced to 255.
        pal[i] = Argb(255, e[2], e[1], e[0]);
    }
    return true;
}

// Rows are padded to whole 4-byte words; for example, width 3 at 24 bits is 9 bytes, rounded up to
// 12.
size_t RowStride(const Header& h) { return (size_t(h.width) * h.bits + 31) / 32 * 4; }

// Decodes an RLE stream into palette indices, bottom row first, as the file stores them.
bool DecodeRle(std::span<const uint8_t> data, const Header& h, std::vector<uint8_t>& idx) {
    // Zero-filled, so pixels that a delta or an early end skips keep palette index 0.
    idx.assign(size_t(h.width) * h.height, 0);
    ByteReader r(data);
    r.seek(h.pixelOffset);
    bool four = h.compression == kRle4;
    int64_t x = 0, y = 0;
    // Writes past the row end or above the last row are dropped, but x still advances.
    auto put = [&](uint8_t v) {
        if (x < h.width && y < h.height) idx[size_t(y) * h.width + x] = v;
        ++x;
    };
    while (y < h.height) {
        if (r.left() < 2) return false;
        uint8_t count = r.u8(), value = r.u8();
        // Each step reads a pair: a nonzero count is an encoded run, and a zero count introduces
        // an escape chosen by value.
        if (count > 0) {
            // In RLE4 a run alternates the high and low nibble; count 5 with value 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            // End of bitmap: any rows not reached stay at index 0.
            break;
        } else if (value == 2) {
            // The delta moves right and up the image, since y counts rows from the bottom.
            x += r.u8();
            y += r.u8();
        } else {
            // Absolute mode holds value literal indices, two per byte in RLE4, padded to an even
            // byte count. For example, RLE4 with value 5 takes 3 bytes and reads 4.
            size_t bytes = four ? (value + 1) / 2 : value;
            const uint8_t* run = r.bytes(bytes + (bytes & 1));
            if (!run) run = r.bytes(bytes);  // the last run may lack its pad byte
            if (!run) return false;
            for (int i = 0; i < value; ++i)
                put(four ? ((i & 1) ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
        }
        // A delta escape read past the end fails the reader silently; the failure is caught here.
        if (!r.ok()) return false;
    }
    return true;
}

// Passes the bytes from the pixel offset to the end, or the header's image size when that is
// nonzero and smaller, to the PNG or JPEG decoder. A decoded picture whose size differs from the
// BMP header is rejected.
bool DecodeEmbedded(std::span<const uint8_t> data, const Header& h, Bitmap& out) {
    size_t size = data.size() - h.pixelOffset;
    if (h.imageSize && h.imageSize < size) size = h.imageSize;
    auto inner = data.subspan(h.pixelOffset, size);
    bool ok = h.compression == kPng ? PngDecode(inner, out) : JpegDecode(inner, out);
    return ok && out.width == h.width && out.height == h.height;
}

}  // namespace

bool LooksLikeDib(std::span<const uint8_t> data) {
    Header h;
    // Only data of at least 16 bytes, without the BM signature, that parses as a complete header
    // counts as a DIB.
    return data.size() >= 16 && !(data[0] == 'B' && data[1] == 'M') && ParseHeader(data, h);
}

bool BmpInfo(std::span<const uint8_t> data, Info& info) {
    Header h;
    if (!ParseHeader(data, h)) return false;
    info.width = h.width;
    info.height = h.height;
    info.format = h.dib ? FileFormat::kDib : FileFormat::kBmp;
    if (h.bits <= 8)
        info.pixelFormat = 41;  // palettised
    else if (h.bits == 16)
        info.pixelFormat = h.masks[3]            ? render::kFormatA1R5G5B5
                           : h.masks[1] == 0x7E0 ? render::kFormatR5G6B5
                                                 : render::kFormatX1R5G5B5;
    else if (h.bits == 24)
        info.pixelFormat = render::kFormatR8G8B8;
    else
        info.pixelFormat = h.masks[3] ? render::kFormatA8R8G8B8 : render::kFormatX8R8G8B8;
    return true;
}

bool BmpDecode(std::span<const uint8_t> data, Bitmap& out) {
    Header h;
    if (!ParseHeader(data, h)) return false;
    if (h.compression == kJpeg || h.compression == kPng) return DecodeEmbedded(data, h, out);

    std::vector<uint32_t> pal;
    if (h.bits <= 8 && !ReadPalette(data, h, pal)) return false;

    if (h.compression == kRle4 || h.compression == kRle8) {
        std::vector<uint8_t> idx;
        if (!DecodeRle(data, h, idx)) return false;
        out = Bitmap(h.width, h.height);
        for (int y = 0; y < h.height; ++y) {
            // The index buffer holds the bottom row first, so output row y takes stored row
            // h.height - 1 - y.
            const uint8_t* row = &idx[size_t(h.height - 1 - y) * h.width];
            for (int x = 0; x < h.width; ++x) out.at(x, y) = pal[row[x]];
        }
        return true;
    }

    size_t stride = RowStride(h);
    // For example, width 3 at 24 bits has stride 12 and a last row of 9 bytes, so 2 rows need 12 +
    // 9 = 21 bytes after pixelOffset.
    size_t lastRow = (size_t(h.width) * h.bits + 7) / 8;  // the final row may lack its padding
    if (h.pixelOffset + stride * (h.height - 1) + lastRow > data.size()) return false;
    const uint8_t* base = data.data() + h.pixelOffset;
    Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    out = Bitmap(h.width, h.height);
    for (int y = 0; y < h.height; ++y) {
        const uint8_t* row = base + stride * (h.topDown ? y : h.height - 1 - y);
        uint32_t* dst = &out.at(0, y);
        for (int x = 0; x < h.width; ++x) {
            switch (h.bits) {
                // The most significant bit is the leftmost pixel; in the 4-bit case the high
                // nibble comes first.
                case 1: dst[x] = pal[row[x >> 3] >> (7 - (x & 7)) & 1]; break;
                case 4: dst[x] = pal[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4]; break;
                case 8: dst[x] = pal[row[x]]; break;
                case 24: dst[x] = Argb(255, row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
                default: {
                    // 16- and 32-bit pixels are assembled little-endian and then split by the
                    // masks that ParseHeader set.
                    uint32_t v = h.bits == 16
                                     ? uint32_t(row[2 * x] | row[2 * x + 1] << 8)
                                     : uint32_t(row[4 * x]) | row[4 * x + 1] << 8 |
                                           row[4 * x + 2] << 16 | uint32_t(row[4 * x + 3]) << 24;
                    dst[x] = Argb(alpha(v, 255), red(v, 0), green(v, 0), blue(v, 0));
                }
            }
        }
    }
    return true;
}

// 24-bit when every pixel is opaque; otherwise 32-bit with an alpha mask, so the
// transparency of a colour-keyed picture survives a save and a load.
bool BmpEncode(const Bitmap& image, bool fileHeader, std::vector<uint8_t>& out) {
    bool opaque = true;
    for (uint32_t p : image.pixels) opaque = opaque && (p >> 24) == 0xFF;
    int bits = opaque ? 24 : 32;
    // 24-bit output uses the 40-byte header. 32-bit output uses the 108-byte header to carry the
    // masks and colour space.
    uint32_t headerSize = opaque ? 40 : 108;
    size_t stride = (size_t(image.width) * bits + 31) / 32 * 4;
    size_t pixelBytes = stride * image.height;
    size_t offset = (fileHeader ? 14 : 0) + headerSize;
    // The total must fit the 32-bit file-size field of the file header.
    if (offset + pixelBytes > 0xFFFFFFFFu) return false;
    out.reserve(offset + pixelBytes);
    if (fileHeader) {
        Put8(out, 'B'), Put8(out, 'M');
        Put32(out, uint32_t(offset + pixelBytes));
        Put32(out, 0);
        Put32(out, uint32_t(offset));
    }
    Put32(out, headerSize);
    Put32(out, image.width);
    // A positive height tells readers that rows are stored bottom-up, which matches the loop
    // below.
    Put32(out, image.height);  // bottom row first
    Put16(out, 1);
    Put16(out, bits);
    // Bit fields with an alpha mask make BmpDecode take alpha from the top byte when the file is
    // read back.
    Put32(out, opaque ? kRgb : kBitFields);
    Put32(out, uint32_t(pixelBytes));
    Put32(out, 2835), Put32(out, 2835);  // 72 dpi
    Put32(out, 0), Put32(out, 0);
    if (!opaque) {
        Put32(out, 0x00FF0000), Put32(out, 0x0000FF00), Put32(out, 0x000000FF),
            Put32(out, 0xFF000000);
        Put32(out, 0x73524742);                      // colour space "sRGB"
        for (int i = 0; i < 12; ++i) Put32(out, 0);  // end points and gamma, unused for sRGB
    }
    // Each row is written as B, G, R and, when not opaque, the alpha byte. It is then zero-padded
    // to the stride.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint32_t* row = &image.at(0, y);
        size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = row[x];
            Put8(out, p), Put8(out, p >> 8), Put8(out, p >> 16);
            if (!opaque) Put8(out, p >> 24);
        }
        out.resize(start + stride, 0);
    }
    return true;
}

}  // namespace nk::picture::detail
