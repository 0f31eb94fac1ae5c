// Making images, deleting, rebuilding at a new size, and the conversions to and from
// packed memory.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/picture/pixels.h"
#include "engine/platform/picture/surfaces.h"

namespace nk {
namespace image {

using namespace render;

// The old image under this number is removed before anything is made, so a failed creation leaves
// the number empty. The returned texture belongs to the record that the bank holds, and it stays
// valid only while that record stays in the bank.
Texture* CreateImage(int image, int width, int height, uint32_t usage, Format format) {
    ImageState& s = State();
    Remove(image);
    auto rec = std::make_unique<ImageRecord>();
    // Usage 0 gives a managed texture. Any other usage puts the texture in the default pool.
    Pool pool = usage == 0 ? kPoolManaged : kPoolDefault;
    // An unknown format falls back to the module's chosen texture format. A zero or negative size,
    // or no device, fails with a message and a null result.
    if (width < 1 || height < 1 || !s.device ||
        picture::CreateFittedTexture(s.device, uint32_t(width), uint32_t(height), 1, usage,
                                     format == kFormatUnknown ? s.textureFormat : format, pool,
                                     &rec->texture) != kOk) {
        Message("Failed to create new image");
        return nullptr;
    }
    SurfaceDesc d{};
    rec->texture->GetLevelDesc(0, &d);
    rec->width = width, rec->height = height;
    rec->depth = DepthOfFormat(d.format);
    // The scales give the fraction of the texture that the picture covers. For example, 300 wide
    // in a 512-wide texture gives 0.5859375, and 512 in 512 gives 1.
    rec->uScale = Cover(width, d.width), rec->vScale = Cover(height, d.height);
    Texture* texture = rec->texture;
    // From here on the bank owns the record and its texture.
    s.bank.Add(image, std::move(rec));
    NotifyChanged();
    return texture;
}

// The surface that TopLevel hands out is released here, whether or not the read succeeds.
bool ReadTopLevel(const ImageRecord& r, const Rect* rect, picture::Bitmap& out) {
    Surface* top = r.TopLevel();
    if (!top) return false;
    bool ok = picture::ReadSurface(top, rect, out) == kOk;
    top->Release();
    return ok;
}

namespace {
// Zero is excluded by the first test. For example, 8 & 7 is 0, so 8 is a power of two; 12 & 11 is
// 8, so 12 is not.
bool IsPow2(uint32_t v) { return v && !(v & (v - 1)); }
}  // namespace

// Rebuilds the texture at the new size and stretches the picture's visible part over the whole new
// level. The record keeps the picture's own width and height.
void StretchImageTexture(int image, int newWidth, int newHeight) {
    ImageRecord* r = State().bank.Find(image);
    if (!r || !r->texture) return;
    SurfaceDesc d{};
    r->texture->GetLevelDesc(0, &d);
    // A texture that is already a power of two in both directions and is fully covered by the
    // picture needs no rebuild.
    if (IsPow2(d.width) && IsPow2(d.height) && r->uScale == 1.0f && r->vScale == 1.0f) return;
    const int width = r->width, height = r->height;
    // Only the part the picture covers is read, clamped to the texture's size.
    Rect area{0, 0, std::min<int>(width, int(d.width)), std::min<int>(height, int(d.height))};
    picture::Bitmap picture;
    if (!ReadTopLevel(*r, &area, picture)) return;
    // CreateImage removes the old record, so the old pointer is stale until it is looked up again
    // below.
    Texture* texture = CreateImage(image, newWidth, newHeight, 0, kFormatUnknown);
    if (!texture) return;
    r = State().bank.Find(image);
    Surface* top = r->TopLevel();
    if (top) {
        // A null rectangle fills the whole new level. The fill uses the box filter and no colour
        // key.
        picture::WriteSurface(top, nullptr, picture, picture::Filter::kBox, 0);
        top->Release();
    }
    // The picture now spans the texture, so both scales are 1. The width and height are put back
    // because CreateImage set them to the new size.
    r->uScale = r->vScale = 1.0f;
    r->width = width, r->height = height;
}

// The size is clamped to the texture's top level, and the depth comes from the record.
bool PackedImageSize(int image, int* width, int* height, int* depth) {
    ImageRecord* r = State().bank.Find(image);
    if (!r || !r->texture || !width || !height || !depth) return false;
    SurfaceDesc d{};
    r->texture->GetLevelDesc(0, &d);
    *width = std::min<int>(r->width, int(d.width));
    *height = std::min<int>(r->height, int(d.height));
    *depth = r->depth;
    return true;
}

// The caller's buffer must hold width × height × depth / 8 bytes, as PackedImageSize reports them.
bool CopyPackedImage(int image, uint8_t* pixels) {
    int w = 0, h = 0, depth = 0;
    if (!pixels || !PackedImageSize(image, &w, &h, &depth) || w < 1 || h < 1) return false;
    Texture* texture = State().bank.Find(image)->texture;
    SurfaceDesc d{};
    texture->GetLevelDesc(0, &d);
    Rect area{0, 0, w, h};
    LockedRect locked{};
    if (texture->LockRect(0, &locked, &area, kLockReadOnly) != kOk) return false;
    // Rows as the texture holds them, cut to what one row of the texture has.
    const size_t row = size_t(w) * depth / 8;
    // When a texture row is shorter than a packed row, the rest is zero-filled. For example, at
    // width 10 and depth 32 a row is 40 bytes; if FormatRowBytes gives 20, then 20 bytes are
    // copied and 20 are zeroed.
    const size_t have = std::min(row, picture::FormatRowBytes(d.format, w));
    // Each row is copied on its own because the lock's pitch can exceed the packed row.
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels + row * y, static_cast<uint8_t*>(locked.bits) + size_t(locked.pitch) * y,
                    have);
        std::memset(pixels + row * y + have, 0, row - have);
    }
    texture->UnlockRect(0);
    return true;
}

// Mode 1 allocates and fills a buffer. Any other mode frees *pixels with delete[] and nulls it,
// which is how a caller gives the buffer back.
void ImageToMemory(int image, int* width, int* height, int* depth, uint8_t** pixels, uint32_t* size,
                   int mode) {
    if (mode != 1) {
        if (pixels) {
            delete[] * pixels;
            *pixels = nullptr;
        }
        return;
    }
    if (!pixels || !size || !PackedImageSize(image, width, height, depth)) return;
    *pixels = nullptr;
    *size = 1;
    if (*width < 1 || *height < 1) return;
    // For example, 64 × 32 at depth 32 gives 8192 bytes.
    const size_t bytes = size_t(*width) * *height * *depth / 8;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]);  // every byte is written
    // On failure the unique_ptr frees the buffer.
    if (!CopyPackedImage(image, buffer.get())) return;
    *size = uint32_t(bytes);
    *pixels = buffer.release();
}

// Images that hold no 2D texture are left alone. One with a different width, height or depth is
// made again, as A1R5G5B5 for depth 16 and A8R8G8B8 for any other depth.
void MemoryToImage(int image, int width, int height, int depth, const uint8_t* pixels) {
    ImageState& s = State();
    ImageRecord* r = s.bank.Find(image);
    if (r && !r->texture) return;
    if (r && (r->width != width || r->height != height || r->depth != depth))
        Remove(image), r = nullptr;
    if (!r) {
        Format f = depth == 16 ? kFormatA1R5G5B5 : kFormatA8R8G8B8;
        if (!CreateImage(image, width, height, 0, f)) return;
        r = s.bank.Find(image);
    }
    // A null pixel pointer still leaves the image made, only unfilled.
    if (!pixels || width < 1 || height < 1) return;
    SurfaceDesc d{};
    r->texture->GetLevelDesc(0, &d);
    Rect area{0, 0, std::min<int>(width, int(d.width)), std::min<int>(height, int(d.height))};
    LockedRect locked{};
    if (r->texture->LockRect(0, &locked, &area, 0) != kOk) return;
    // The packed rows are copied as far as a row of the texture reaches.
    size_t row = size_t(width) * std::max(depth, 0) / 8;
    // Each copy is limited to the bytes a texture row holds across the locked width.
    size_t room = picture::FormatRowBytes(d.format, area.right);
    for (int y = 0; y < area.bottom; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(locked.pitch) * y, pixels + row * y,
                    std::min(row, room));
    r->texture->UnlockRect(0);
    NotifyChanged();
}

}  // namespace image

// Only a number that Lookup finds is removed.
void DeleteImage(int image) {
    if (!image::State().bank.Lookup(image)) return;
    image::Remove(image);
}

}  // namespace nk
