// Rows of pixel formats to ARGB and back. Every plain format is described by its
// size and its channel masks, so one masked path serves them all; A8R8G8B8, the
// format almost everything uses, is a straight copy.
#include "engine/platform/picture/pixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nk::picture {

namespace {

struct Layout {
    uint32_t format;
    int bytes;
    uint64_t red, green, blue, alpha;
    bool luminance;  // the red mask holds a grey level
};

constexpr Layout kLayouts[] = {
    {kFmtR8G8B8, 3, 0xFF0000, 0xFF00, 0xFF, 0, false},
    {kFmtA8R8G8B8, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false},
    {kFmtX8R8G8B8, 4, 0xFF0000, 0xFF00, 0xFF, 0, false},
    {kFmtR5G6B5, 2, 0xF800, 0x07E0, 0x001F, 0, false},
    {kFmtX1R5G5B5, 2, 0x7C00, 0x03E0, 0x001F, 0, false},
    {kFmtA1R5G5B5, 2, 0x7C00, 0x03E0, 0x001F, 0x8000, false},
    {kFmtA4R4G4B4, 2, 0x0F00, 0x00F0, 0x000F, 0xF000, false},
    {kFmtR3G3B2, 1, 0xE0, 0x1C, 0x03, 0, false},
    {kFmtA8, 1, 0, 0, 0, 0xFF, false},
    {kFmtA8R3G3B2, 2, 0xE0, 0x1C, 0x03, 0xFF00, false},
    {kFmtX4R4G4B4, 2, 0x0F00, 0x00F0, 0x000F, 0, false},
    {kFmtA2B10G10R10, 4, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, false},
    {kFmtA8B8G8R8, 4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false},
    {kFmtX8B8G8R8, 4, 0xFF, 0xFF00, 0xFF0000, 0, false},
    {kFmtG16R16, 4, 0xFFFF, 0xFFFF0000, 0, 0, false},
    {kFmtA2R10G10B10, 4, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, false},
    {kFmtA16B16G16R16, 8, 0xFFFF, 0xFFFF0000, 0xFFFF00000000, 0xFFFF000000000000, false},
    {kFmtL8, 1, 0xFF, 0, 0, 0, true},
    {kFmtA8L8, 2, 0xFF, 0, 0, 0xFF00, true},
    {kFmtA4L4, 1, 0x0F, 0, 0, 0xF0, true},
    {kFmtL16, 2, 0xFFFF, 0, 0, 0, true},
};

const Layout* Find(uint32_t format) {
    for (const Layout& l : kLayouts)
        if (l.format == format) return &l;
    return nullptr;
}

bool IsDxt(uint32_t f) {
    return f == kFmtDxt1 || f == kFmtDxt2 || f == kFmtDxt3 || f == kFmtDxt4 || f == kFmtDxt5;
}

uint32_t Get(uint64_t v, uint64_t mask, uint32_t missing) {
    if (!mask) return missing;
    int shift = std::countr_zero(mask);
    return WidenChannel((v & mask) >> shift, std::popcount(mask));
}

uint64_t Put(uint32_t v8, uint64_t mask) {
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    uint64_t max = mask >> shift;
    return ((v8 * max + 127) / 255) << shift;
}

uint32_t Unpack(const Layout& l, const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < l.bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    uint32_t a = Get(v, l.alpha, 255);
    if (l.luminance) {
        uint32_t g = Get(v, l.red, 0);
        return a << 24 | g << 16 | g << 8 | g;
    }
    return a << 24 | Get(v, l.red, 0) << 16 | Get(v, l.green, 0) << 8 | Get(v, l.blue, 0);
}

void Pack(const Layout& l, uint32_t argb, uint8_t* p) {
    uint32_t a = argb >> 24, r = argb >> 16 & 255, g = argb >> 8 & 255, b = argb & 255;
    uint64_t v;
    if (l.luminance) {
        v = Put((r * 54 + g * 183 + b * 19 + 128) >> 8, l.red) | Put(a, l.alpha);
    } else {
        v = Put(r, l.red) | Put(g, l.green) | Put(b, l.blue) | Put(a, l.alpha);
        // Padding bits of the X formats read back as opaque elsewhere; keep them set.
        if (!l.alpha && l.bytes == 4 && l.format != kFmtG16R16) v |= 0xFF000000;
    }
    for (int i = 0; i < l.bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

void ForEachBlock(int width, int height, auto&& fn) {
    for (int by = 0; by < (height + 3) / 4; ++by)
        for (int bx = 0; bx < (width + 3) / 4; ++bx) fn(bx, by);
}

}  // namespace

bool FormatSupported(uint32_t format) { return Find(format) || IsDxt(format); }

int FormatBits(uint32_t format) {
    if (const Layout* l = Find(format)) return l->bytes * 8;
    if (format == kFmtDxt1) return 4;
    return IsDxt(format) ? 8 : 0;
}

bool FormatIsBlock(uint32_t format) { return IsDxt(format); }

size_t FormatRowBytes(uint32_t format, int width) {
    if (const Layout* l = Find(format)) return size_t(width) * l->bytes;
    if (IsDxt(format)) return size_t((width + 3) / 4) * (format == kFmtDxt1 ? 8 : 16);
    return 0;
}

bool FormatHasAlpha(uint32_t format) {
    if (const Layout* l = Find(format)) return l->alpha != 0;
    return IsDxt(format);
}

bool FormatMasks(uint32_t format, Masks& out) {
    const Layout* l = Find(format);
    if (!l || l->bytes > 4) return false;
    out = Masks{l->bytes * 8, uint32_t(l->red), uint32_t(l->green), uint32_t(l->blue),
                uint32_t(l->alpha), l->luminance};
    return true;
}

uint32_t FormatFromMasks(const Masks& m) {
    for (const Layout& l : kLayouts) {
        Masks k;
        if (FormatMasks(l.format, k) && k.bits == m.bits && k.red == m.red && k.green == m.green &&
            k.blue == m.blue && k.alpha == m.alpha && k.luminance == m.luminance)
            return l.format;
    }
    return kFmtUnknown;
}

bool UnpackPixels(uint32_t format, const void* src, size_t pitch, int width, int height,
                  Bitmap& out) {
    const auto* base = static_cast<const uint8_t*>(src);
    out = Bitmap(width, height);
    if (IsDxt(format)) {
        int blockBytes = format == kFmtDxt1 ? 8 : 16;
        ForEachBlock(width, height, [&](int bx, int by) {
            Block px;
            DecodeDxtBlock(format, base + by * pitch + size_t(bx) * blockBytes, px);
            for (int y = 0; y < 4 && by * 4 + y < height; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
                    out.at(bx * 4 + x, by * 4 + y) = px[y * 4 + x];
        });
        return true;
    }
    const Layout* l = Find(format);
    if (!l) {
        out = Bitmap{};
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = base + y * pitch;
        uint32_t* dst = &out.at(0, y);
        if (format == kFmtA8R8G8B8) {
            std::memcpy(dst, row, size_t(width) * 4);
        } else if (format == kFmtX8R8G8B8) {
            std::memcpy(dst, row, size_t(width) * 4);
            for (int x = 0; x < width; ++x) dst[x] |= 0xFF000000;
        } else {
            for (int x = 0; x < width; ++x) dst[x] = Unpack(*l, row + x * l->bytes);
        }
    }
    return true;
}

bool PackPixels(uint32_t format, const Bitmap& image, void* dst, size_t pitch) {
    auto* base = static_cast<uint8_t*>(dst);
    const int width = image.width, height = image.height;
    if (IsDxt(format)) {
        int blockBytes = format == kFmtDxt1 ? 8 : 16;
        ForEachBlock(width, height, [&](int bx, int by) {
            // Blocks that stick out past the edge repeat the edge pixels.
            Block px;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    px[y * 4 + x] = image.at(std::min(bx * 4 + x, width - 1),
                                             std::min(by * 4 + y, height - 1));
            EncodeDxtBlock(format, px, base + by * pitch + size_t(bx) * blockBytes);
        });
        return true;
    }
    const Layout* l = Find(format);
    if (!l) return false;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = base + y * pitch;
        const uint32_t* src = &image.at(0, y);
        if (format == kFmtA8R8G8B8) {
            std::memcpy(row, src, size_t(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) Pack(*l, src[x], row + x * l->bytes);
        }
    }
    return true;
}

}  // namespace nk::picture
