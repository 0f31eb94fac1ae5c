// Picture files: information, decoding to 32-bit ARGB, resizing, colour key,
// mip chains, and encoding, for BMP, DIB, JPEG, PNG, TGA and DDS.
//
// Pixels are 32-bit ARGB words (alpha in the top byte), which in memory on a
// little-endian machine are the bytes B, G, R, A: the render device's
// A8R8G8B8 layout. Rows run top first with no padding.
//
// Every reader works on a byte buffer it never reads past, checks every size
// against the buffer before it allocates, and refuses pictures larger than the
// pixel limit below. A truncated or corrupt file gives false, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nk::picture {

// File formats, with the numbers the engine's picture-information record uses.
enum class FileFormat : int {
    kBmp = 0,
    kJpeg = 1,
    kTga = 2,
    kPng = 3,
    kDds = 4,
    kDib = 6,
    kUnknown = -1,
};

// Sampling used when a picture is drawn into a size other than its own.
enum class Filter {
    kPoint,  // nearest source pixel
    kBox,    // area average (the engine's default filter)
};

// Pixel words whose new elements are left unset by resize: a decoder that writes every
// pixel it makes would otherwise pay a pass over the memory first. Everything else
// states its fill (Bitmap's size constructor, assign).
template <class T>
struct UnfilledAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using Pixels = std::vector<uint32_t, UnfilledAllocator<uint32_t>>;

// A picture in memory: width × height ARGB words, top row first.
struct Bitmap {
    int width = 0;
    int height = 0;
    Pixels pixels;

    Bitmap() = default;
    Bitmap(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const uint32_t& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool empty() const { return pixels.empty(); }
};

// What a file's header tells without decoding its pixels.
struct Info {
    int width = 0;
    int height = 0;
    int mipLevels = 1;     // levels stored in the file (DDS), else 1
    bool cubeMap = false;  // a DDS cube map with all six faces
    FileFormat format = FileFormat::kUnknown;
    uint32_t pixelFormat = 0;  // the render-device format code closest to the file's own pixels
};

// Every face of a DDS file with all its stored levels: faces[face][level].
// A plain texture has one face; a cube map six, in the order +X, -X, +Y, -Y, +Z, -Z.
struct Layers {
    std::vector<std::vector<Bitmap>> faces;
};

// Largest width or height and largest pixel count any reader accepts.
constexpr int kMaxDimension = 16384;
// Pixels a single picture may hold; tests and fuzzers lower it (testing.h) to stay small.
size_t MaxPixels();
// Whether a width × height picture is within the limits (both at least 1).
bool SizeAllowed(int64_t width, int64_t height);

// --- Reading ---

// The format of the data by its content (magic numbers; TGA by a plausible header).
FileFormat Identify(std::span<const uint8_t> data);
// The header of the picture. False when the data is not a picture we read.
bool ReadInfo(std::span<const uint8_t> data, Info& info);
// The top level of the picture (the first face of a cube map). False on any fault;
// out is then empty.
bool Decode(std::span<const uint8_t> data, Bitmap& out);
// Every face and level of a DDS file. False when the data is not a sound DDS file.
bool DecodeLayers(std::span<const uint8_t> data, Layers& out);

// The bytes of one stored level of a DDS file as the file keeps them (rows of
// pixels or of 4 x 4 blocks in Info::pixelFormat, packed), for copying straight
// into a texture of that format. False when the file lacks that face or level.
bool StoredLevel(std::span<const uint8_t> data, int face, int level,
                 std::span<const uint8_t>& bytes);

// --- Working on pixels ---

// The picture drawn into width × height with the filter (a copy when the size is the same).
Bitmap Resize(const Bitmap& src, int width, int height, Filter filter);
// The rectangle (left, top, right, bottom) of src, which must lie inside it.
Bitmap Crop(const Bitmap& src, int left, int top, int right, int bottom);
// Every pixel equal to key (all 32 bits) becomes 0x00000000.
void ApplyColorKey(Bitmap& image, uint32_t key);
// Levels below the top, each half the size of the one above (at least 1),
// made with the box filter; `levels` counts the top (0 means the full chain).
std::vector<Bitmap> MipChain(const Bitmap& top, int levels);
// The number of levels of a full chain for this size.
int FullMipCount(int width, int height);

// --- Writing ---

struct SaveOptions {
    uint32_t ddsFormat = 21;  // DDS: A8R8G8B8 (21) or a DXT code (see pixels.h)
    int jpegQuality = 90;
};
// The picture encoded in the format. False when the format cannot be written.
bool Encode(FileFormat format, const Bitmap& image, std::vector<uint8_t>& out,
            const SaveOptions& options = {});

}  // namespace nk::picture
