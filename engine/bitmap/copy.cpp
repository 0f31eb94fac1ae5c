// Copies between bitmaps, whole or by rectangle, scaled by nearest sampling.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/state.h"
#include "engine/platform/render/formats.h"
#include "engine/platform/render/render.h"

namespace nk {
namespace bitmap {
namespace {

// Holds a surface locked for as long as the object lives; surface is set only after LockRect
// succeeds, so the destructor unlocks only a lock that was actually taken, and a failed lock
// leaves bits null.
struct Locked {
    render::Surface* surface = nullptr;
    uint8_t* bits = nullptr;
    int pitch = 0, width = 0, height = 0, bytes = 0;
    render::Format format = render::kFormatUnknown;

    explicit Locked(render::Surface* s) {
        render::LockedRect rect{};
        if (!s || render::Failed(s->LockRect(&rect, nullptr, 0))) return;
        surface = s;
        bits = static_cast<uint8_t*>(rect.bits);
        pitch = rect.pitch;
        width = static_cast<int>(s->GetWidth());
        height = static_cast<int>(s->GetHeight());
        format = s->GetFormat();
        bytes = static_cast<int>(render::BytesPerPixel(format));
    }
    ~Locked() {
        if (surface) surface->UnlockRect();
    }
    // No bounds check: callers clip x and y to both surfaces first.
    uint8_t* At(int x, int y) const {
        return bits + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * bytes;
    }
};

// Each destination pixel takes the source pixel at the same fraction of its
// rectangle. Only the part of the destination rectangle on the surface is
// walked, so a huge rectangle costs no more than the surface.
void ScaledCopy(render::Surface* from, const render::Rect& source, render::Surface* to,
                const render::Rect& dest) {
    // Differences are taken in 64 bits, so extreme int corners such as INT32_MIN to INT32_MAX
    // cannot overflow.
    const int64_t sw = int64_t{source.right} - source.left,
                  sh = int64_t{source.bottom} - source.top;
    const int64_t dw = int64_t{dest.right} - dest.left, dh = int64_t{dest.bottom} - dest.top;
    // Empty or inverted rectangles copy nothing.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    Locked src(from), dst(to);
    if (!src.bits || !dst.bits) return;
    // Only 2- and 4-byte pixels are handled; any other format copies nothing.
    if ((src.bytes != 2 && src.bytes != 4) || (dst.bytes != 2 && dst.bytes != 4)) return;
    const bool sameFormat = src.format == dst.format;
    // The destination rectangle is clipped to the surface before the loops.
    const int64_t top = std::max<int64_t>(dest.top, 0),
                  bottom = std::min<int64_t>(dest.bottom, dst.height);
    const int64_t left = std::max<int64_t>(dest.left, 0),
                  right = std::min<int64_t>(dest.right, dst.width);
    for (int64_t ty = top; ty < bottom; ++ty) {
        // With source rows 0..100 and destination rows 0..50 (sh 100, dh 50), destination row 10
        // reads source row 0 + 10*100/50 = 20, so every other row is taken.
        const int64_t sy = source.top + (ty - dest.top) * sh / dh;
        // A destination pixel whose source falls off the source surface keeps its old value.
        if (sy < 0 || sy >= src.height) continue;
        for (int64_t tx = left; tx < right; ++tx) {
            const int64_t sx = source.left + (tx - dest.left) * sw / dw;
            if (sx < 0 || sx >= src.width) continue;
            const uint8_t* in = src.At(static_cast<int>(sx), static_cast<int>(sy));
            uint8_t* out = dst.At(static_cast<int>(tx), static_cast<int>(ty));
            // Matching formats copy the raw bytes; otherwise the pixel passes through a 32-bit
            // ARGB value.
            if (sameFormat) {
                std::memcpy(out, in, src.bytes);
            } else {
                uint32_t argb = 0;
                render::ReadRowArgb(src.format, in, &argb, 1);
                render::WriteRowArgb(dst.format, &argb, out, 1);
            }
        }
    }
}

}  // namespace
}  // namespace bitmap

void CopyBitmap(int from, int to) {
    bitmap::BitmapRecord* source = bitmap::State().bank.Lookup(from, 0);
    if (!source) return;
    bitmap::BitmapRecord* dest = bitmap::State().bank.Lookup(to, 0);
    render::Device* device = bitmap::Device();
    // Copying a bitmap onto itself does nothing.
    if (!dest || from == to || !device) return;
    render::Surface* a = bitmap::SurfaceOf(*source);
    render::Surface* b = bitmap::SurfaceOf(*dest);
    if (!a || !b) return;
    // For a 640x480 source and a 320x200 destination, part is 0,0,320,200 on both sides, so
    // nothing is scaled.
    render::Rect part{0, 0, static_cast<int>(std::min(a->GetWidth(), b->GetWidth())),
                      static_cast<int>(std::min(a->GetHeight(), b->GetHeight()))};
    device->StretchRect(a, &part, b, &part, render::kFilterNone);
}

void CopyBitmap(int from, int left, int top, int right, int bottom, int to, int toLeft, int toTop,
                int toRight, int toBottom) {
    bitmap::BitmapRecord* source = bitmap::State().bank.Lookup(from, 0);
    if (!source) return;
    bitmap::BitmapRecord* dest = bitmap::State().bank.Lookup(to, 0);
    render::Device* device = bitmap::Device();
    if (!dest || !device) return;
    render::Surface* a = bitmap::SurfaceOf(*source);
    render::Surface* b = bitmap::SurfaceOf(*dest);
    if (!a || !b) return;
    // Within one surface the copy reads from a copy of it, taken first.
    render::Surface* copy = nullptr;
    // Source and destination share a surface, which includes any two numbers that resolve to the
    // back buffer; if the snapshot cannot be made, nothing is copied.
    if (a == b) {
        if (render::Failed(device->CreateRenderTarget(a->GetWidth(), a->GetHeight(), a->GetFormat(),
                                                      render::kMultisampleNone, 0, true, &copy)))
            return;
        device->StretchRect(a, nullptr, copy, nullptr, render::kFilterNone);
        a = copy;
    }
    const render::Rect sourceRect{left, top, right, bottom};
    const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
    // Only the widths are compared: when they match, toBottom is ignored. For example, source
    // 10,10,110,60 to 0,0,100 gives destination 0,0,100,50.
    if (width == int64_t{toRight} - toLeft) {
        // Unscaled: the source's own size at the destination's corner (a bottom past
        // the int range lies off the surface, where the device refuses the copy).
        const int64_t destBottom = toTop + height;
        if (destBottom >= INT32_MIN && destBottom <= INT32_MAX) {
            const render::Rect destRect{toLeft, toTop, toRight, static_cast<int>(destBottom)};
            device->StretchRect(a, &sourceRect, b, &destRect, render::kFilterNone);
        }
    } else {
        bitmap::ScaledCopy(a, sourceRect, b, render::Rect{toLeft, toTop, toRight, toBottom});
    }
    // copy is non-null only when the snapshot was taken above.
    if (copy) copy->Release();
}

}  // namespace nk
