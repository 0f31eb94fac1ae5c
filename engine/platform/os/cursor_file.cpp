// ".cur" and ".ico" files: a directory of images, each a device-independent
// bitmap of doubled height (colour rows, then a 1-bit transparency mask).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/os/cursor.h"

namespace nk::os {

namespace {

// U16 and U32 do no bounds checks, so every read must first be covered by Has; Has compares count
// against size - offset so no sum can overflow.
struct Reader {
    const uint8_t* data;
    size_t size;
    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint16_t U16(size_t o) const { return static_cast<uint16_t>(data[o] | data[o + 1] << 8); }
    uint32_t U32(size_t o) const {
        return static_cast<uint32_t>(data[o]) | static_cast<uint32_t>(data[o + 1]) << 8 |
               static_cast<uint32_t>(data[o + 2]) << 16 | static_cast<uint32_t>(data[o + 3]) << 24;
    }
};

struct Entry {
    int width, height, hotX, hotY;
    uint32_t bytes, offset;
};

// Rows are padded to 4 bytes: width 33 at 24 bits is 99 bytes, rounded up to 100; width 5 at 1 bit
// takes 4.
size_t RowBytes(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

bool DecodeImage(const Reader& file, const Entry& entry, CursorImage& out) {
    // Requiring the 40 header bytes inside the entry covers every header field read below.
    if (!file.Has(entry.offset, entry.bytes) || entry.bytes < 40) return false;
    Reader r{file.data + entry.offset, entry.bytes};
    uint32_t headerSize = r.U32(0);
    if (headerSize < 40 || headerSize > r.size) return false;  // PNG images land here too
    int32_t width = static_cast<int32_t>(r.U32(4));
    int32_t height2 = static_cast<int32_t>(r.U32(8));
    int bits = r.U16(14);
    uint32_t compression = r.U32(16);
    uint32_t colorsUsed = r.U32(32);
    // These limits keep width times height and the row offsets far from overflow; the stored
    // height is doubled to cover colour and mask rows.
    if (width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || compression != 0)
        return false;
    int height = height2 / 2;
    if (height <= 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

    size_t palette = headerSize;
    // A paletted image takes colorsUsed entries, or 2^bits when that is zero; 24- and 32-bit
    // images have no palette.
    size_t paletteCount = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    if (paletteCount > 256) return false;
    size_t colour = palette + paletteCount * 4;
    size_t colourRow = RowBytes(width, bits);
    size_t maskRow = RowBytes(width, 1);
    size_t mask = colour + colourRow * height;
    // The colour block starts right after the palette, so this check also keeps every palette read
    // in bounds; the mask may be absent.
    if (!r.Has(colour, colourRow * height)) return false;
    bool hasMask = r.Has(mask, maskRow * height);

    out.width = width;
    out.height = height;
    out.hotX = std::min(entry.hotX, width - 1);
    out.hotY = std::min(entry.hotY, height - 1);
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = r.data + colour + colourRow * (height - 1 - y);  // bottom-up
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bits <= 8) {
                int perByte = 8 / bits;
                // Packed pixels fill each byte from its high bits: at 4 bits, x = 3 is the low
                // nibble of byte 1 (shift 8 - 4 * 2 = 0). An index past the palette leaves a
                // transparent pixel.
                int shift = 8 - bits * (x % perByte + 1);
                size_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
                if (index < paletteCount) {
                    const uint8_t* q = r.data + palette + index * 4;
                    // Palette entries and direct pixels are stored blue, green, red.
                    argb = 0xFF000000u | q[2] << 16 | q[1] << 8 | q[0];
                }
            } else {
                const uint8_t* p = row + x * (bits / 8);
                uint32_t a = bits == 32 ? p[3] : 0xFF;
                // A 32-bit image whose alpha is zero everywhere counts as having no alpha and
                // takes its transparency from the mask.
                anyAlpha |= bits == 32 && a != 0;
                argb = a << 24 | p[2] << 16 | p[1] << 8 | p[0];
            }
            out.pixels[static_cast<size_t>(y) * width + x] = argb;
        }
    }
    // Without its own alpha the image takes its transparency from the mask.
    if (!anyAlpha && hasMask) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = r.data + mask + maskRow * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                // Mask bits run from the high bit of each byte; a set bit marks a transparent
                // pixel.
                bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
                uint32_t& px = out.pixels[static_cast<size_t>(y) * width + x];
                // Transparent pixels with a colour would invert the screen there;
                // the nearest we can show is opaque black.
                if (transparent)
                    px = (px & 0xFFFFFF) ? 0xFF000000u : 0;
                else
                    px |= 0xFF000000u;
            }
        }
    } else if (!anyAlpha) {
        for (auto& px : out.pixels) px |= 0xFF000000u;
    }
    return true;
}

}  // namespace

bool ParseCursorFile(const uint8_t* data, size_t size, CursorImage& out) {
    Reader file{data, size};
    if (!data || !file.Has(0, 6)) return false;
    uint16_t type = file.U16(2);
    uint16_t count = file.U16(4);
    // The header needs a zero reserved word, type 1 for icons or 2 for cursors, and at least one
    // 16-byte directory entry.
    if (file.U16(0) != 0 || (type != 1 && type != 2) || count == 0) return false;
    if (!file.Has(6, static_cast<size_t>(count) * 16)) return false;

    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        size_t o = 6 + static_cast<size_t>(i) * 16;
        Entry e{};
        // A size byte of 0 means 256; only cursor entries carry a hotspot, so icons use 0, 0.
        e.width = file.data[o] ? file.data[o] : 256;
        e.height = file.data[o + 1] ? file.data[o + 1] : 256;
        e.hotX = type == 2 ? file.U16(o + 4) : 0;
        e.hotY = type == 2 ? file.U16(o + 6) : 0;
        e.bytes = file.U32(o + 8);
        e.offset = file.U32(o + 12);
        entries.push_back(e);
    }
    // The image nearest to the usual 32 x 32 cursor first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Distance is |w - 32| + |h - 32|: 48 x 48 and 16 x 16 both score 32, and the stable sort
        // keeps their file order.
        return std::abs(a.width - 32) + std::abs(a.height - 32) <
               std::abs(b.width - 32) + std::abs(b.height - 32);
    });
    // The first entry that decodes wins; DecodeImage writes out only after its checks pass, and
    // out is emptied if none decodes.
    for (const Entry& e : entries)
        if (DecodeImage(file, e, out)) return true;
    out = CursorImage{};
    return false;
}

}  // namespace nk::os
