// Bitmaps to and from packed rows, for the memory-block module.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/services.h"
#include "engine/bitmap/state.h"
#include "engine/platform/render/formats.h"
#include "engine/platform/render/render.h"

namespace nk::bitmap {
namespace {

// Depth 16 maps to R5G6B5 and any other depth to 32-bit X8R8G8B8; MemoryToBitmap only passes 16 or
// 32.
render::Format PackedFormat(int depth) {
    return depth == 16 ? render::kFormatR5G6B5 : render::kFormatX8R8G8B8;
}

}  // namespace

// Any mode other than 1 frees a buffer this function returned earlier (allocated with new[]) and
// nulls *data; it succeeds even when *data is already null.
bool BitmapToMemory(int number, uint8_t** data, int* width, int* height, int* depth, int* bytes,
                    int mode) {
    if (!data) return false;
    if (mode != 1) {
        delete[] * data;
        *data = nullptr;
        return true;
    }
    BitmapRecord* record = State().bank.Lookup(number, 0);
    render::Surface* surface = record ? SurfaceOf(*record) : nullptr;
    if (!surface) return false;
    const int w = static_cast<int>(surface->GetWidth()), h = static_cast<int>(surface->GetHeight());
    // Formats of unknown depth give 0 and fail before anything is allocated.
    const int d = DepthOfFormat(surface->GetFormat());
    // Rows are packed without padding, whatever the locked pitch: 640 pixels at depth 32 gives
    // 2560 bytes.
    const size_t rowBytes = static_cast<size_t>(w) * d / 8;
    render::LockedRect locked{};
    if (d == 0 || render::Failed(surface->LockRect(&locked, nullptr, render::kLockReadOnly)))
        return false;
    auto buffer = std::make_unique<uint8_t[]>(rowBytes * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(
            buffer.get() + rowBytes * y,
            static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
            rowBytes);
    surface->UnlockRect();
    *data = buffer.release();
    if (width) *width = w;
    if (height) *height = h;
    if (depth) *depth = d;
    if (bytes) *bytes = static_cast<int>(rowBytes * h);
    return true;
}

void MemoryToBitmap(int depth, int number, int width, int height, const uint8_t* data,
                    int64_t bytes) {
    BitmapState& s = State();
    if (!s.bank.InRange(number, 0)) return;
    if (!data || width <= 0 || height <= 0 || (depth != 16 && depth != 32)) return;
    BitmapRecord* record = s.bank.Find(number);
    // A numbered bitmap of another size or depth is recreated, and CreateBitmap makes it current;
    // the screen is never recreated, only written within its own size.
    if (number > 0 &&
        (!record || record->width != width || record->height != height || record->depth != depth)) {
        CreateBitmap(number, width, height);
        record = s.bank.Find(number);
    }
    render::Surface* surface = record ? SurfaceOf(*record) : nullptr;
    if (!surface) return;
    const render::Format packed = PackedFormat(depth);
    const size_t rowBytes = static_cast<size_t>(width) * depth / 8;
    const int columns = std::min<int>(width, surface->GetWidth());
    // Rows stop at the smallest of height, surface height and whole rows in bytes. With width 100
    // at depth 32 (400 bytes a row) and 1000 bytes, 2 rows are written; rowBytes is at least 2, so
    // the division is safe.
    const int rows = static_cast<int>(std::min<int64_t>(
        {int64_t{height}, int64_t{surface->GetHeight()}, bytes / static_cast<int64_t>(rowBytes)}));
    render::LockedRect locked{};
    if (render::Failed(surface->LockRect(&locked, nullptr, 0))) return;
    // One row of ARGB is reused for every row, clipped to the surface width, while the source
    // still advances by full rowBytes.
    std::unique_ptr<uint32_t[]> argb(new uint32_t[columns]);
    for (int y = 0; y < rows; ++y) {
        render::ReadRowArgb(packed, data + rowBytes * y, argb.get(), columns);
        render::WriteRowArgb(
            surface->GetFormat(), argb.get(),
            static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch, columns);
    }
    surface->UnlockRect();
}

// This affects only bitmaps made afterwards, and SetUpScreen turns it off again.
void SetSystemMemoryBitmaps(bool on) { State().systemMemory = on; }

}  // namespace nk::bitmap
