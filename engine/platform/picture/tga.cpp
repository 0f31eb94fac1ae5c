// TGA files: colour-mapped, true-colour and grey, uncompressed or RLE, 8, 15/16,
// 24 and 32 bits, with the origin in either corner row.
#include "engine/platform/picture/codecs.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture::detail {

namespace {

// The 18 bytes of the TGA header.
struct Header {
    int idLength = 0;
    int mapType = 0;
    int type = 0;  // 1 mapped, 2 true colour, 3 grey; +8 when RLE
    int mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 0, height = 0;
    int bits = 0;
    int alphaBits = 0;
    bool rightToLeft = false;
    bool topDown = false;
};

// ok() is checked once, after every field has been read.
bool ParseHeader(std::span<const uint8_t> data, Header& h) {
    ByteReader r(data);
    h.idLength = r.u8();
    h.mapType = r.u8();
    h.type = r.u8();
    h.mapFirst = r.u16();
    h.mapLength = r.u16();
    h.mapBits = r.u8();
    r.u16(), r.u16();  // origin on screen
    h.width = r.u16();
    h.height = r.u16();
    h.bits = r.u8();
    int descriptor = r.u8();
    if (!r.ok()) return false;
    // The low 4 bits count alpha bits, bit 4 is right-to-left and bit 5 is top-down. Bits 6 and 7
    // must be clear.
    h.alphaBits = descriptor & 15;
    h.rightToLeft = descriptor & 0x10;
    h.topDown = descriptor & 0x20;
    if (h.mapType > 1 || (descriptor & 0xC0)) return false;
    // The type with bit 3 cleared must equal its low 3 bits, so only 1–3 and 9–11 pass. For
    // example, 10 passes as base 2, 4 fails as base 4, and 18 fails because 18 & ~8 is 18.
    int base = h.type & 7;
    if ((h.type & ~8) != base || base < 1 || base > 3) return false;
    if (base == 1) {
        // A colour-mapped picture without its map has no colours to give.
        if (h.mapType != 1 || h.bits != 8 || h.mapLength == 0 || h.mapFirst > 255) return false;
        if (h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32) return false;
    } else if (base == 2) {
        if (h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
    } else {
        if (h.bits != 8 && h.bits != 16) return false;
    }
    // A map is read even for true-colour and grey pictures, so its entry size must be valid too.
    if (h.mapType == 1 && h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32)
        return false;
    return SizeAllowed(h.width, h.height);
}

// A 15/16, 24 or 32-bit little-endian BGR(A) value as ARGB; alpha only when the file has it.
uint32_t TrueColour(const uint8_t* p, int bits, bool alpha) {
    // 15- and 16-bit values are 5-5-5 with the top bit as alpha when alpha is asked for. Example:
    // 0x7FFF is opaque white when alpha is off and alpha 0 when it is on.
    switch (bits) {
        case 15:
        case 16: {
            uint32_t v = p[0] | p[1] << 8;
            uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            return Argb(alpha && !(v & 0x8000) ? 0 : 255, WidenChannel(r, 5), WidenChannel(g, 5),
                        WidenChannel(b, 5));
        }
        case 24: return Argb(255, p[2], p[1], p[0]);
        default: return Argb(alpha ? p[3] : 255, p[2], p[1], p[0]);
    }
}

}  // namespace

bool TgaInfo(std::span<const uint8_t> data, Info& info) {
    Header h;
    if (!ParseHeader(data, h)) return false;
    info.width = h.width;
    info.height = h.height;
    info.format = FileFormat::kTga;
    // The descriptor's alpha bit count decides alpha. Grey with 16 bits is reported as A8L8, the
    // second byte being alpha.
    bool alpha = h.alphaBits > 0;
    switch (h.type & 7) {
        case 1: info.pixelFormat = 41; break;
        case 3: info.pixelFormat = h.bits == 16 ? render::kFormatA8L8 : render::kFormatL8; break;
        default:
            info.pixelFormat = h.bits == 24 ? render::kFormatR8G8B8
                               : h.bits == 32
                                   ? (alpha ? render::kFormatA8R8G8B8 : render::kFormatX8R8G8B8)
                                   : (alpha ? render::kFormatA1R5G5B5 : render::kFormatX1R5G5B5);
    }
    return true;
}

bool TgaDecode(std::span<const uint8_t> data, Bitmap& out) {
    Header h;
    if (!ParseHeader(data, h)) return false;
    ByteReader r(data);
    r.seek(18);
    if (!r.skip(h.idLength)) return false;

    int base = h.type & 7;
    bool alpha = h.alphaBits > 0;
    // An index the map does not cover reads as opaque black.
    std::vector<uint32_t> palette(256, 0xFF000000);
    if (h.mapType == 1) {
        // 15-bit entries take 2 bytes, like 16-bit ones.
        int entry = (h.mapBits + 7) / 8;
        const uint8_t* map = r.bytes(size_t(entry) * h.mapLength);
        if (!map) return false;
        // Index i of the pixels names entry i - first of the stored map.
        for (int i = 0; i < h.mapLength && h.mapFirst + i < 256; ++i)
            palette[h.mapFirst + i] =
                TrueColour(map + entry * i, h.mapBits, alpha || h.mapBits == 32);
    }

    int pixelBytes = (h.bits + 7) / 8;
    size_t count = size_t(h.width) * h.height;
    std::vector<uint8_t> raw;  // the pixels as stored, unpacked from RLE
    const uint8_t* pixels;
    if (h.type & 8) {
        // A packet covers at most 128 pixels: a stream too short for the picture is
        // refused before the buffer is made.
        if (r.left() < (count + 127) / 128 * (1 + pixelBytes)) return false;
        raw.resize(count * pixelBytes);
        size_t done = 0;
        while (done < count) {
            uint8_t packet = r.u8();
            // The low 7 bits give 1..128 pixels. The high bit marks a run with one stored value;
            // otherwise the pixels are stored literally.
            size_t n = (packet & 0x7F) + 1;
            if (n > count - done) n = count - done;  // a run may not cross the picture's end
            if (packet & 0x80) {
                const uint8_t* v = r.bytes(pixelBytes);
                if (!v) return false;
                for (size_t i = 0; i < n; ++i)
                    std::memcpy(&raw[(done + i) * pixelBytes], v, pixelBytes);
            } else {
                const uint8_t* v = r.bytes(n * pixelBytes);
                if (!v) return false;
                std::memcpy(&raw[done * pixelBytes], v, n * pixelBytes);
            }
            if (!r.ok()) return false;
            done += n;
        }
        pixels = raw.data();
    } else {
        pixels = r.bytes(count * pixelBytes);
        if (!pixels) return false;
    }

    out = Bitmap(h.width, h.height);
    for (int y = 0; y < h.height; ++y) {
        // A bottom-up file stores the last row first. With height 4, y = 0 reads stored row 3.
        const uint8_t* row =
            pixels + size_t(h.topDown ? y : h.height - 1 - y) * h.width * pixelBytes;
        uint32_t* dst = &out.at(0, y);
        for (int x = 0; x < h.width; ++x) {
            const uint8_t* p = row + size_t(h.rightToLeft ? h.width - 1 - x : x) * pixelBytes;
            if (base == 1)
                dst[x] = palette[p[0]];
            else if (base == 3)
                dst[x] = Argb(pixelBytes == 2 ? p[1] : 255, p[0], p[0], p[0]);
            else
                dst[x] = TrueColour(p, h.bits, alpha);
        }
    }
    return true;
}

}  // namespace nk::picture::detail
