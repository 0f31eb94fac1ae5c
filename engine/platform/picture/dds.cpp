// DDS files: DXT1 to DXT5 and the plain formats the pixel layer knows (by masks,
// by a numeric format code, or by the extended header), with mip levels and cube
// maps. Written as one level, plain A8R8G8B8 (or any plain format) or DXT.
#include <algorithm>
#include <bit>

#include "engine/platform/picture/codecs.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture::detail {

namespace {

// Flag bits tested when reading and written by DdsEncode. The FourCC values compare as
// little-endian doublewords read from the file.
enum : uint32_t {
    kFlagCaps = 0x1,
    kFlagHeight = 0x2,
    kFlagWidth = 0x4,
    kFlagPitch = 0x8,
    kFlagPixelFormat = 0x1000,
    kFlagMipCount = 0x20000,
    kFlagLinearSize = 0x80000,
    kPfAlphaPixels = 0x1,
    kPfAlpha = 0x2,
    kPfFourCc = 0x4,
    kPfRgb = 0x40,
    kPfLuminance = 0x20000,
    kCapsTexture = 0x1000,
    kCapsComplex = 0x8,
    kCapsMipmap = 0x400000,
    kCaps2Cube = 0x200,
    kCaps2AllFaces = 0xFC00,
    kCaps2Volume = 0x200000,
    kFourCcDx10 = 0x30315844,  // "DX10"
};

// The magic plus the 124-byte header; an extended header, when present, takes 20 more bytes.
constexpr size_t kHeaderEnd = 128;

// dataOffset is where face 0, level 0 begins. levels is never more than the full chain for the
// size.
struct Header {
    int width = 0, height = 0;
    int levels = 1;
    int faces = 1;
    bool cube = false;
    uint32_t format = render::kFormatUnknown;
    size_t dataOffset = kHeaderEnd;
};

// Extended-header formats (by their numbers there) we can read.
uint32_t FromDxgi(uint32_t dxgi) {
    // Any code not listed gives kFormatUnknown, which makes ParseHeader reject the file.
    switch (dxgi) {
        case 71:
        case 72: return render::kFormatDxt1;
        case 74:
        case 75: return render::kFormatDxt3;
        case 77:
        case 78: return render::kFormatDxt5;
        case 28:
        case 29: return render::kFormatA8B8G8R8;
        case 87:
        case 91: return render::kFormatA8R8G8B8;
        case 88:
        case 93: return render::kFormatX8R8G8B8;
        case 85: return render::kFormatR5G6B5;
        case 86: return render::kFormatA1R5G5B5;
        case 115: return render::kFormatA4R4G4B4;
        case 24: return render::kFormatA2B10G10R10;
        case 35: return render::kFormatG16R16;
        case 11: return render::kFormatA16B16G16R16;
        case 65: return render::kFormatA8;
        default: return render::kFormatUnknown;
    }
}

bool ParseHeader(std::span<const uint8_t> data, Header& h) {
    ByteReader r(data);
    // Both the magic and the header size must match, or nothing else is read.
    if (r.u32() != 0x20534444 || r.u32() != 124) return false;  // "DDS ", header size
    uint32_t flags = r.u32();
    h.height = int(r.u32());
    h.width = int(r.u32());
    r.u32();  // pitch or linear size: recomputed from the format
    uint32_t depth = r.u32();
    uint32_t mips = r.u32();
    // Jumps over the reserved words to the pixel-format block. Failed reads are checked once,
    // after caps2.
    r.seek(76);
    r.u32();  // pixel-format size: some writers leave it 0
    uint32_t pf = r.u32();
    uint32_t fourCc = r.u32();
    Masks m;
    m.bits = int(r.u32());
    m.red = r.u32(), m.green = r.u32(), m.blue = r.u32(), m.alpha = r.u32();
    r.u32();  // caps
    uint32_t caps2 = r.u32();
    if (!r.ok() || h.width <= 0 || h.height <= 0 || !SizeAllowed(h.width, h.height)) return false;

    if (pf & kPfFourCc) {
        if (fourCc == kFourCcDx10) {
            r.seek(kHeaderEnd);
            h.format = FromDxgi(r.u32());
            uint32_t dimension = r.u32(), misc = r.u32(), arraySize = r.u32();
            r.u32();
            if (!r.ok() || dimension != 3 || arraySize > 1) return false;  // plain 2D only
            // A flag bit in the extended header marks a cube, which is treated as having all six
            // faces.
            if (misc & 0x4) caps2 |= kCaps2Cube | kCaps2AllFaces;
            h.dataOffset = kHeaderEnd + 20;
        } else if (fourCc == render::kFormatDxt1 || fourCc == render::kFormatDxt2 ||
                   fourCc == render::kFormatDxt3 || fourCc == render::kFormatDxt4 ||
                   fourCc == render::kFormatDxt5 || (fourCc < 256 && FormatSupported(fourCc))) {
            h.format = fourCc;
        }
    } else {
        // The alpha mask counts only when a flag says alpha is present.
        if (!(pf & (kPfAlphaPixels | kPfAlpha))) m.alpha = 0;
        if (pf & kPfLuminance) {
            m.luminance = true;
        } else if (!(pf & kPfRgb)) {
            // A block that is neither luminance, RGB nor alpha is rejected.
            if (!(pf & kPfAlpha)) return false;
            m.red = m.green = m.blue = 0;  // alpha only
        }
        h.format = FormatFromMasks(m);
    }
    if (h.format == render::kFormatUnknown) return false;

    if ((flags & kFlagMipCount) && mips > 1) {
        int full = FullMipCount(h.width, h.height);
        // A stored count larger than FullMipCount for the size is cut down to it.
        h.levels = mips > uint32_t(full) ? full : int(mips);
    }
    if (caps2 & kCaps2Cube) {
        // Faces are counted from the face bits that are set. A partial cube keeps that count but
        // is not reported as a cube, and cube faces must be square.
        h.faces = std::popcount(caps2 & kCaps2AllFaces);
        if (h.faces == 0 || h.width != h.height) return false;
        h.cube = h.faces == 6;
    }
    // A volume keeps its slices one after another in each level: only the first slice
    // of the top level is read.
    if ((caps2 & kCaps2Volume) && depth > 1) h.levels = 1, h.faces = 1;
    return true;
}

size_t LevelBytes(uint32_t format, int width, int height) {
    // Block formats count rows of 4-pixel blocks, so height 10 gives 3 block rows.
    size_t rows = FormatIsBlock(format) ? (height + 3) / 4 : height;
    return FormatRowBytes(format, width) * rows;
}

}  // namespace

bool DdsInfo(std::span<const uint8_t> data, Info& info) {
    Header h;
    if (!ParseHeader(data, h)) return false;
    info.width = h.width;
    info.height = h.height;
    info.mipLevels = h.levels;
    info.cubeMap = h.cube;
    info.format = FileFormat::kDds;
    info.pixelFormat = h.format;
    return true;
}

bool DdsDecode(std::span<const uint8_t> data, Layers& out, bool topOnly) {
    Header h;
    if (!ParseHeader(data, h)) return false;
    // Every level of every face must be present before any pixel is decoded.
    size_t perFace = 0;
    // perFace is the size of all levels of one face, which is also the distance between faces.
    // Each level halves the size but never goes below 1 pixel.
    for (int level = 0; level < h.levels; ++level)
        perFace +=
            LevelBytes(h.format, std::max(1, h.width >> level), std::max(1, h.height >> level));
    int faces = topOnly ? 1 : h.faces;
    int levels = topOnly ? 1 : h.levels;
    // With topOnly, only face 0's top level must be present.
    size_t needed = topOnly ? LevelBytes(h.format, h.width, h.height) : perFace * h.faces;
    if (h.dataOffset > data.size() || data.size() - h.dataOffset < needed) return false;

    out.faces.assign(faces, {});
    for (int face = 0; face < faces; ++face) {
        size_t offset = h.dataOffset + perFace * face;
        for (int level = 0; level < levels; ++level) {
            int w = std::max(1, h.width >> level), hh = std::max(1, h.height >> level);
            Bitmap bitmap;
            // The rows are packed with no padding, so the pitch is just FormatRowBytes for the
            // level's width.
            if (!UnpackPixels(h.format, data.data() + offset, FormatRowBytes(h.format, w), w, hh,
                              bitmap))
                return false;
            out.faces[face].push_back(std::move(bitmap));
            offset += LevelBytes(h.format, w, hh);
        }
    }
    return true;
}

// Finds one stored level of one face and returns a view into data without decoding it, after
// checking its bytes are all present.
bool DdsStoredLevel(std::span<const uint8_t> data, int face, int level,
                    std::span<const uint8_t>& bytes) {
    Header h;
    if (!ParseHeader(data, h) || face < 0 || face >= h.faces || level < 0 || level >= h.levels)
        return false;
    size_t offset = h.dataOffset, perFace = 0, size = 0;
    for (int l = 0; l < h.levels; ++l) {
        size_t n = LevelBytes(h.format, std::max(1, h.width >> l), std::max(1, h.height >> l));
        if (l < level) offset += n;
        if (l == level) size = n;
        perFace += n;
    }
    offset += perFace * face;
    // Compared by subtraction so that a huge offset cannot wrap the sum.
    if (offset > data.size() || data.size() - offset < size) return false;
    bytes = data.subspan(offset, size);
    return true;
}

bool DdsEncode(const Bitmap& image, uint32_t format, std::vector<uint8_t>& out) {
    bool block = FormatIsBlock(format);
    Masks m;
    // Plain formats need their masks for the pixel-format block, and a format without masks is
    // refused.
    if (!block && !FormatMasks(format, m)) return false;
    size_t pitch = FormatRowBytes(format, image.width);
    size_t bytes = LevelBytes(format, image.width, image.height);
    out.reserve(kHeaderEnd + bytes);
    Put32(out, 0x20534444);
    Put32(out, 124);
    // Block formats declare a linear size and plain formats a pitch, matching the value written
    // after width.
    Put32(out, kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat |
                   (block ? kFlagLinearSize : kFlagPitch));
    Put32(out, image.height);
    Put32(out, image.width);
    Put32(out, uint32_t(block ? bytes : pitch));
    Put32(out, 0);  // depth
    Put32(out, 1);  // levels
    // Eleven reserved doublewords bring the pixel-format block to offset 76, where ParseHeader
    // looks for it.
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);
    if (block) {
        Put32(out, kPfFourCc);
        Put32(out, format);
        for (int i = 0; i < 5; ++i) Put32(out, 0);
    } else {
        // The flags are chosen by masks: luminance, then any colour mask, otherwise alpha only.
        // Alpha pixels are added when there is an alpha mask.
        uint32_t pf = m.luminance ? kPfLuminance : (m.red | m.green | m.blue) ? kPfRgb : kPfAlpha;
        if (m.alpha) pf |= kPfAlphaPixels;
        Put32(out, pf);
        Put32(out, 0);
        Put32(out, m.bits);
        Put32(out, m.red), Put32(out, m.green), Put32(out, m.blue), Put32(out, m.alpha);
    }
    Put32(out, kCapsTexture);
    // caps2 and the reserved words stay zero, so the file has no cube faces, volume or extra
    // levels.
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    size_t start = out.size();
    out.resize(start + bytes);
    // The pixel area is zero-filled first; the result is whatever PackPixels reports, with out
    // already grown.
    return PackPixels(format, image, out.data() + start, pitch);
}

}  // namespace nk::picture::detail
