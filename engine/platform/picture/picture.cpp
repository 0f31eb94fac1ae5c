// Dispatch by file format, and the size limits.
#include "engine/platform/picture/picture.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/platform/picture/codecs.h"

namespace nk::picture {

using namespace detail;

namespace {
// 64 Mpixels (256 MB of ARGB) is far beyond any game picture and still allocatable.
std::atomic<size_t> gMaxPixels{size_t(1) << 26};

// Checks the length first, so memcmp never reads past a buffer shorter than the magic.
bool StartsWith(std::span<const uint8_t> data, const char* magic, size_t n) {
    return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
}
}  // namespace

// The limit is atomic so SetMaxPixels may change it while other threads read it; each later
// SizeAllowed call sees the new value.
size_t MaxPixels() { return gMaxPixels; }
void SetMaxPixels(size_t pixels) { gMaxPixels = pixels; }

// Each side must be 1 to kMaxDimension, and the product, taken in 64 bits, must not pass the pixel
// limit: 16384 × 16384 passes the side test but gives 268435456 pixels, above the default
// 67108864, so it is refused.
bool SizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension &&
           uint64_t(width) * uint64_t(height) <= gMaxPixels;
}

// Formats with a fixed signature are tried first; DIB is judged by LooksLikeDib and TGA, last,
// only by whether TgaInfo accepts the header.
FileFormat Identify(std::span<const uint8_t> data) {
    if (StartsWith(data, "DDS ", 4)) return FileFormat::kDds;
    if (StartsWith(data, "\x89PNG\r\n\x1a\n", 8)) return FileFormat::kPng;
    if (StartsWith(data, "\xFF\xD8\xFF", 3)) return FileFormat::kJpeg;
    if (StartsWith(data, "BM", 2)) return FileFormat::kBmp;
    if (LooksLikeDib(data)) return FileFormat::kDib;
    Info info;
    if (TgaInfo(data, info)) return FileFormat::kTga;
    return FileFormat::kUnknown;
}

bool ReadInfo(std::span<const uint8_t> data, Info& info) {
    info = Info{};
    bool ok = false;
    switch (Identify(data)) {
        case FileFormat::kBmp:
        case FileFormat::kDib: ok = BmpInfo(data, info); break;
        case FileFormat::kTga: ok = TgaInfo(data, info); break;
        case FileFormat::kPng: ok = PngInfo(data, info); break;
        case FileFormat::kJpeg: ok = JpegInfo(data, info); break;
        case FileFormat::kDds: ok = DdsInfo(data, info); break;
        case FileFormat::kUnknown: break;
    }
    // A reader that fails may have filled some fields; they are wiped so a false result always
    // leaves a default Info.
    if (!ok) info = Info{};
    return ok;
}

bool Decode(std::span<const uint8_t> data, Bitmap& out) try {
    out = Bitmap{};
    bool ok = false;
    switch (Identify(data)) {
        case FileFormat::kBmp:
        case FileFormat::kDib: ok = BmpDecode(data, out); break;
        case FileFormat::kTga: ok = TgaDecode(data, out); break;
        case FileFormat::kPng: ok = PngDecode(data, out); break;
        case FileFormat::kJpeg: ok = JpegDecode(data, out); break;
        case FileFormat::kDds: {
            Layers layers;
            ok = DdsDecode(data, layers, true);
            // Only the top level of the first face is kept; the other faces and levels are dropped
            // with layers.
            if (ok) out = std::move(layers.faces[0][0]);
            break;
        }
        case FileFormat::kUnknown: break;
    }
    if (!ok) out = Bitmap{};
    return ok;
} catch (const std::bad_alloc&) {
    // Sizes are checked against the file before anything is allocated; a picture
    // within the limits can still find the memory taken.
    out = Bitmap{};
    return false;
}

bool DecodeLayers(std::span<const uint8_t> data, Layers& out) try {
    out = Layers{};
    if (Identify(data) != FileFormat::kDds) return false;
    if (!DdsDecode(data, out, false)) {
        out = Layers{};
        return false;
    }
    return true;
} catch (const std::bad_alloc&) {
    out = Layers{};
    return false;
}

bool StoredLevel(std::span<const uint8_t> data, int face, int level,
                 std::span<const uint8_t>& bytes) {
    // The DDS check comes first, so DdsStoredLevel only ever sees data that starts with the DDS
    // signature.
    return Identify(data) == FileFormat::kDds && DdsStoredLevel(data, face, level, bytes);
}

bool Encode(FileFormat format, const Bitmap& image, std::vector<uint8_t>& out,
            const SaveOptions& options) {
    out.clear();
    // The pixel count must match the size, since each encoder walks width × height words.
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != size_t(image.width) * image.height)
        return false;
    switch (format) {
        case FileFormat::kBmp: return BmpEncode(image, true, out);
        case FileFormat::kDib: return BmpEncode(image, false, out);
        case FileFormat::kPng: return PngEncode(image, out);
        case FileFormat::kJpeg: return JpegEncode(image, options.jpegQuality, out);
        case FileFormat::kDds: return DdsEncode(image, options.ddsFormat, out);
        // TGA and kUnknown land here: there is no writer for them.
        default: return false;
    }
}

}  // namespace nk::picture
