/*
 * Moves pictures between Bitmaps and render-device surfaces. FitTexture and TextureFormatFor pick
 * a size and format from the device's caps, and CreateFittedTexture joins them. WriteSurface
 * applies the key, resizes and packs under a lock through WithLock. ReadSurface unpacks under a
 * lock, decoding block surfaces whole and then cropping, and falls back to a system-memory copy
 * for a render target it cannot lock. CopySurface, FillLevels and SaveSurface are built on these
 * two. The only shared state is gPow2Only, which FitTexture reads.
 */
#include "engine/platform/picture/surfaces.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/os/files.h"
#include "engine/platform/picture/pixels.h"

namespace nk::picture {

using namespace render;

namespace {

// Set by SetPow2OnlyForTesting and read by FitTexture. While it is true, a device's conditional
// non-power-of-two support is ignored.
std::atomic<bool> gPow2Only{false};

// Returns the smallest power of two that is at least v. Both 0 and 1 give 1, and 100 gives 128.
uint32_t NextPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

Rect Whole(Surface* s) { return Rect{0, 0, int32_t(s->GetWidth()), int32_t(s->GetHeight())}; }

// The rectangle must be non-empty, with right and bottom exclusive and within the surface. The
// unsigned casts are reached only after right > left >= 0 has been checked.
bool Inside(const Rect& r, Surface* s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           uint32_t(r.right) <= s->GetWidth() && uint32_t(r.bottom) <= s->GetHeight();
}

// Locks the rectangle and hands its rows to fn(bits, pitch); DXT surfaces are locked whole.
template <typename Fn>
Result WithLock(Surface* s, const Rect& r, uint32_t flags, Fn&& fn) {
    // Block formats can only be locked whole, so a partial rectangle is refused. When fn returns
    // false, the surface is still unlocked and the call reports kErrInvalidCall.
    bool block = FormatIsBlock(s->GetFormat());
    bool whole = r.left == 0 && r.top == 0 && uint32_t(r.right) == s->GetWidth() &&
                 uint32_t(r.bottom) == s->GetHeight();
    if (block && !whole) return kErrInvalidCall;
    LockedRect locked{};
    Result res = s->LockRect(&locked, block ? nullptr : &r, flags);
    if (res != kOk) return res;
    bool ok = fn(static_cast<uint8_t*>(locked.bits), size_t(locked.pitch));
    s->UnlockRect();
    return ok ? kOk : kErrInvalidCall;
}

}  // namespace

void SetPow2OnlyForTesting(bool on) { gPow2Only = on; }

// A null device leaves the caps zeroed, which means no rounding and no cap. Example on a pow2
// device with conditional support: 100×60 with 1 level stays 100×60. With levels 0 it becomes
// 128×64 with 8 levels. A requested count above the full chain is cut to the full chain.
TextureSize FitTexture(Device* device, uint32_t width, uint32_t height, uint32_t levels) {
    Caps caps{};
    if (device) device->GetDeviceCaps(&caps);
    bool pow2 = caps.textureCaps & kTextureCapsPow2;
    bool conditional = (caps.textureCaps & kTextureCapsNonPow2Conditional) && !gPow2Only;
    TextureSize t{std::max(1u, width), std::max(1u, height), levels};
    if (pow2 && (!conditional || levels != 1))
        t.width = NextPow2(t.width), t.height = NextPow2(t.height);
    if (caps.maxTextureWidth) t.width = std::min(t.width, caps.maxTextureWidth);
    if (caps.maxTextureHeight) t.height = std::min(t.height, caps.maxTextureHeight);
    uint32_t full = uint32_t(FullMipCount(int(t.width), int(t.height)));
    t.levels = (levels == 0 || levels > full) ? full : levels;
    return t;
}

Format TextureFormatFor(Device* device, Format format) {
    System* system = nullptr;
    // The format is checked as a texture for adapter 0's hardware device in the current display
    // mode. The System reference from GetSystem is released before the result is used.
    if (device && device->GetSystem(&system) == kOk && system) {
        DisplayMode mode{};
        device->GetDisplayMode(0, &mode);
        Result r =
            system->CheckDeviceFormat(0, kDeviceHardware, mode.format, 0, kResourceTexture, format);
        system->Release();
        if (r == kOk) return format;
    }
    return kFormatA8R8G8B8;  // every picture converts to it without loss
}

Result CreateFittedTexture(Device* device, uint32_t width, uint32_t height, uint32_t levels,
                           uint32_t usage, Format format, Pool pool, Texture** texture) {
    if (!device || !texture) return kErrInvalidCall;
    TextureSize t = FitTexture(device, width, height, levels);
    return device->CreateTexture(t.width, t.height, t.levels, usage,
                                 TextureFormatFor(device, format), pool, texture);
}

// Keys a copy so that src is never changed. The key is applied before resizing because averaged
// pixels would no longer equal the key exactly. The bitmap is then resized to the rectangle and
// packed under the lock.
Result WriteSurface(Surface* dest, const Rect* destRect, const Bitmap& src, Filter filter,
                    uint32_t colorKey) {
    if (!dest || src.empty()) return kErrInvalidCall;
    Rect r = destRect ? *destRect : Whole(dest);
    if (!Inside(r, dest) || !FormatSupported(dest->GetFormat())) return kErrInvalidCall;
    const Bitmap* pixels = &src;
    Bitmap keyed;
    if (colorKey) {
        keyed = src;
        ApplyColorKey(keyed, colorKey);
        pixels = &keyed;
    }
    Bitmap sized;
    if (pixels->width != r.right - r.left || pixels->height != r.bottom - r.top) {
        sized = Resize(*pixels, r.right - r.left, r.bottom - r.top, filter);
        pixels = &sized;
    }
    return WithLock(dest, r, 0, [&](uint8_t* bits, size_t pitch) {
        return PackPixels(dest->GetFormat(), *pixels, bits, pitch);
    });
}

Result ReadSurface(Surface* src, const Rect* rect, Bitmap& out) {
    if (!src) return kErrInvalidCall;
    Rect r = rect ? *rect : Whole(src);
    if (!Inside(r, src) || !FormatSupported(src->GetFormat())) return kErrInvalidCall;
    // A block surface is locked and decoded whole into `all` and then cropped to r. Any other
    // surface is decoded straight into out.
    bool block = FormatIsBlock(src->GetFormat());
    Bitmap all;
    Result res =
        WithLock(src, block ? Whole(src) : r, kLockReadOnly, [&](uint8_t* bits, size_t pitch) {
            return block ? UnpackPixels(src->GetFormat(), bits, pitch, int(src->GetWidth()),
                                        int(src->GetHeight()), all)
                         : UnpackPixels(src->GetFormat(), bits, pitch, r.right - r.left,
                                        r.bottom - r.top, out);
        });
    if (res == kOk && block) out = Crop(all, r.left, r.top, r.right, r.bottom);
    // The recursive read uses the same rectangle on the system-memory copy. If the copy cannot be
    // created, the lock failure is returned.
    if (res != kOk && (src->GetUsage() & kUsageRenderTarget) && src->GetDevice()) {
        // A back buffer or render target made without the lockable flag is read
        // through a copy in system memory.
        Device* device = src->GetDevice();
        Surface* copy = nullptr;
        if (device->CreateOffscreenPlainSurface(src->GetWidth(), src->GetHeight(), src->GetFormat(),
                                                kPoolSystemMem, &copy) != kOk)
            return res;
        if (device->GetRenderTargetData(src, copy) == kOk) res = ReadSurface(copy, &r, out);
        copy->Release();
    }
    return res;
}

// Goes through an ARGB Bitmap, so the key is compared with the read-back ARGB values and the
// filter scales to destRect.
Result CopySurface(Surface* dest, const Rect* destRect, Surface* src, const Rect* srcRect,
                   Filter filter, uint32_t colorKey) {
    Bitmap pixels;
    Result r = ReadSurface(src, srcRect, pixels);
    return r == kOk ? WriteSurface(dest, destRect, pixels, filter, colorKey) : r;
}

namespace {

// Copies a level as the file stores it when the surface has the file's format and the
// level's size: block formats go in without being decoded and encoded again.
bool CopyStored(Surface* s, std::span<const uint8_t> dds, const Info& info, int face, int level) {
    std::span<const uint8_t> bytes;
    // Every one of these conditions must hold, or the caller falls back to decoding and encoding.
    // This includes the size check, which uses the file's size shifted by the level and kept at
    // least 1.
    if (dds.empty() || s->GetFormat() != info.pixelFormat || level >= info.mipLevels ||
        s->GetWidth() != std::max(1u, uint32_t(info.width) >> level) ||
        s->GetHeight() != std::max(1u, uint32_t(info.height) >> level) ||
        !StoredLevel(dds, face, level, bytes))
        return false;
    // A row size of 0 means the format gives no row size here, so the level is not copied.
    const size_t row = FormatRowBytes(s->GetFormat(), int(s->GetWidth()));
    if (row == 0) return false;
    return WithLock(s, Whole(s), 0, [&](uint8_t* bits, size_t pitch) {
               // The number of rows copied comes from the stored byte count, not the surface
               // height. Each row is placed at the lock's pitch.
               for (size_t y = 0; y * row < bytes.size(); ++y)
                   std::copy_n(bytes.data() + y * row, row, bits + y * pitch);
               return true;
           }) == kOk;
}

}  // namespace

Result FillLevels(BaseTexture* texture, CubeFace face, std::vector<Bitmap> levels, Filter topFilter,
                  uint32_t colorKey, std::span<const uint8_t> dds, int ddsFace) {
    if (!texture || levels.empty() || levels[0].empty()) return kErrInvalidCall;
    Info info;
    // A colour key changes pixels, so the stored bytes would be wrong. The DDS is dropped when a
    // key is given or when the data is not a DDS file.
    if (colorKey || !ReadInfo(dds, info) || info.format != FileFormat::kDds) dds = {};
    if (colorKey)
        for (Bitmap& level : levels) ApplyColorKey(level, colorKey);
    bool cube = texture->GetType() == kResourceCubeTexture;
    uint32_t count = texture->GetLevelCount();
    Bitmap made;                       // a level drawn here
    // above may point into levels or at made. Reassigning made is safe because Resize finishes
    // reading *above before its result replaces made.
    const Bitmap* above = &levels[0];  // the level above the next one
    for (uint32_t i = 0; i < count; ++i) {
        Surface* s = nullptr;
        Result r = cube ? static_cast<CubeTexture*>(texture)->GetCubeMapSurface(face, i, &s)
                        : static_cast<Texture*>(texture)->GetSurfaceLevel(i, &s);
        if (r != kOk) return r;
        int w = int(s->GetWidth()), h = int(s->GetHeight());
        // A caller's level is used only when it matches the surface size exactly. Otherwise the
        // level is drawn.
        const bool given = i < levels.size() && levels[i].width == w && levels[i].height == h;
        const Bitmap* level;
        if (given) {
            level = &levels[i];
        } else {
            // Levels 0 and 1 come from the picture and deeper levels from the level above.
            // Example: a 256×256 picture without level 1 gets a 128×128 level 1 halved from the
            // picture.
            made = Resize(i <= 1 ? levels[0] : *above, w, h, i == 0 ? topFilter : Filter::kBox);
            level = &made;
        }
        // Stored bytes are tried only for given levels. Otherwise the level is written at its
        // exact size, so the filter is never used, and with key 0 because the key has already been
        // applied.
        if (!(given && CopyStored(s, dds, info, ddsFace, int(i))))
            r = WriteSurface(s, nullptr, *level, Filter::kPoint, 0);
        // The surface is released before a write failure is returned.
        s->Release();
        if (r != kOk) return r;
        above = level;
    }
    return kOk;
}

// Returns false on the first failing step: read, encode or write.
bool SaveSurface(const std::string& path, FileFormat format, Surface* surface, const Rect* rect,
                 const SaveOptions& options) {
    Bitmap pixels;
    if (ReadSurface(surface, rect, pixels) != kOk) return false;
    std::vector<uint8_t> file;
    return Encode(format, pixels, file, options) && os::WriteFile(path, file);
}

}  // namespace nk::picture
