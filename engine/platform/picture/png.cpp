// PNG through libpng's simplified interface, which turns palette, grey, 16-bit
// and transparency-chunk pictures into 8-bit BGRA and reports every fault as a
// failed call (no jumps through our frames).
#include <png.h>

#include "engine/platform/picture/codecs.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture::detail {

namespace {

struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

bool Begin(std::span<const uint8_t> data, PngImage& png) {
    if (!png_image_begin_read_from_memory(&png.image, data.data(), data.size())) return false;
    return SizeAllowed(png.image.width, png.image.height);
}

}  // namespace

bool PngInfo(std::span<const uint8_t> data, Info& info) {
    PngImage png;
    if (!Begin(data, png)) return false;
    info.width = int(png.image.width);
    info.height = int(png.image.height);
    info.format = FileFormat::kPng;
    bool alpha = png.image.format & PNG_FORMAT_FLAG_ALPHA;
    bool colour = png.image.format & PNG_FORMAT_FLAG_COLOR;
    info.pixelFormat = alpha ? (colour ? render::kFormatA8R8G8B8 : render::kFormatA8L8)
                             : (colour ? render::kFormatX8R8G8B8 : render::kFormatL8);
    return true;
}

bool PngDecode(std::span<const uint8_t> data, Bitmap& out) {
    PngImage png;
    if (!Begin(data, png)) return false;
    // Deflate packs at most 1032 bytes into one, and every row holds a filter byte and
    // at least a bit a pixel: a file too short for that is refused before the pixels
    // are allocated.
    const uint64_t leastRaw = uint64_t(png.image.height) * (1 + (png.image.width + 7) / 8);
    if (uint64_t(data.size()) * 1032 < leastRaw) return false;
    png.image.format = PNG_FORMAT_BGRA;
    Bitmap result(int(png.image.width), int(png.image.height));
    if (!png_image_finish_read(&png.image, nullptr, result.pixels.data(), 0, nullptr)) return false;
    out = std::move(result);
    return true;
}

// RGB when every pixel is opaque, RGBA otherwise.
bool PngEncode(const Bitmap& image, std::vector<uint8_t>& out) {
    bool opaque = true;
    for (uint32_t p : image.pixels) opaque = opaque && (p >> 24) == 0xFF;
    std::vector<uint8_t> rgb;
    const void* src = image.pixels.data();
    PngImage png;
    png.image.width = image.width;
    png.image.height = image.height;
    png.image.format = opaque ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
    if (opaque) {
        rgb.reserve(image.pixels.size() * 3);
        for (uint32_t p : image.pixels) Put8(rgb, p), Put8(rgb, p >> 8), Put8(rgb, p >> 16);
        src = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png.image, size, 0, src, 0, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, src, 0, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace nk::picture::detail
