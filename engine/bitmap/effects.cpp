// Changes made to a bitmap's pixels in place: mirror, flip, fade and blur.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/state.h"
#include "engine/platform/render/render.h"

namespace nk {
namespace bitmap {
namespace {

struct Pixels {
    uint8_t* bits;
    int pitch, width, height, bytes;
    uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(y) * pitch; }
};

// Runs work on the bitmap's pixels locked, when they are 2 or 4 bytes each.
template <typename Work>
void WithPixels(const BitmapRecord& record, Work work) {
    render::Surface* surface = SurfaceOf(record);
    if (!surface) return;
    const int bytes = static_cast<int>(render::BytesPerPixel(surface->GetFormat()));
    if (bytes != 2 && bytes != 4) return;
    render::LockedRect locked{};
    if (render::Failed(surface->LockRect(&locked, nullptr, 0))) return;
    work(Pixels{static_cast<uint8_t*>(locked.bits), locked.pitch,
                static_cast<int>(surface->GetWidth()), static_cast<int>(surface->GetHeight()),
                bytes});
    surface->UnlockRect();
}

// Pixels are 2 or 4 bytes (WithPixels sees to it); fixed-size copies compile to
// plain loads and stores.
uint32_t Get(const Pixels& p, const uint8_t* row, int x) {
    if (p.bytes == 4) {
        uint32_t v;
        std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 2, 2);
    return v;
}

void Put(const Pixels& p, uint8_t* row, int x, uint32_t v) {
    if (p.bytes == 4) {
        std::memcpy(row + static_cast<ptrdiff_t>(x) * 4, &v, 4);
    } else {
        const auto low = static_cast<uint16_t>(v);
        std::memcpy(row + static_cast<ptrdiff_t>(x) * 2, &low, 2);
    }
}

// The fields of a pixel: a kept top field, then red, green and blue.
struct Field {
    int shift;
    uint32_t mask;
};
struct Layout {
    Field fields[4];  // kept, red, green, blue
};

Layout LayoutOf(render::Format format) {
    switch (format) {
        // Red fills the top five bits of these: there is no top field to keep.
        case render::kFormatR5G6B5: return {{{16, 0}, {11, 31}, {5, 63}, {0, 31}}};
        case render::kFormatX1R5G5B5:
        case render::kFormatA1R5G5B5: return {{{15, 1}, {10, 31}, {5, 31}, {0, 31}}};
        case render::kFormatA4R4G4B4:
        case render::kFormatX4R4G4B4: return {{{12, 15}, {8, 15}, {4, 15}, {0, 15}}};
        default: return {{{24, 0xFF}, {16, 0xFF}, {8, 0xFF}, {0, 0xFF}}};
    }
}

}  // namespace
}  // namespace bitmap

void MirrorBitmap(int number) {
    bitmap::BitmapRecord* record = bitmap::State().bank.Lookup(number, 0);
    if (!record) return;
    bitmap::WithPixels(*record, [](const bitmap::Pixels& p) {
        for (int y = 0; y < p.height; ++y) {
            uint8_t* row = p.Row(y);
            for (int i = 0; i < p.width / 2; ++i) {
                const uint32_t a = Get(p, row, i), b = Get(p, row, p.width - 1 - i);
                Put(p, row, i, b);
                Put(p, row, p.width - 1 - i, a);
            }
        }
    });
    record->mirrored ^= 1;
}

void FlipBitmap(int number) {
    bitmap::BitmapRecord* record = bitmap::State().bank.Lookup(number, 0);
    if (!record) return;
    bitmap::WithPixels(*record, [](const bitmap::Pixels& p) {
        const size_t bytes = static_cast<size_t>(p.width) * p.bytes;
        std::vector<uint8_t> row(bytes);
        for (int i = 0; i < p.height / 2; ++i) {
            std::memcpy(row.data(), p.Row(i), bytes);
            std::memcpy(p.Row(i), p.Row(p.height - 1 - i), bytes);
            std::memcpy(p.Row(p.height - 1 - i), row.data(), bytes);
        }
    });
    record->flipped ^= 1;
}

void FadeBitmap(int number, int percent) {
    bitmap::BitmapRecord* record = bitmap::State().bank.Lookup(number, 0);
    if (!record) return;
    record->fade = percent;
    render::Surface* surface = bitmap::SurfaceOf(*record);
    if (percent < 0 || percent > 100 || !surface) return;
    const bitmap::Layout layout = bitmap::LayoutOf(surface->GetFormat());
    const bitmap::Field& kept = layout.fields[0];
    // trunc(value * f) for every value a colour field can hold, worked out once.
    const float f = percent / 100.0f;
    std::vector<uint32_t> scaled[3];
    const bitmap::Field colours[3] = {layout.fields[1], layout.fields[2], layout.fields[3]};
    for (int c = 0; c < 3; ++c) {
        scaled[c].resize(colours[c].mask + 1);
        for (uint32_t v = 0; v <= colours[c].mask; ++v)
            scaled[c][v] = static_cast<uint32_t>(v * f) << colours[c].shift;
    }
    bitmap::WithPixels(*record, [&](const bitmap::Pixels& p) {
        for (int y = 0; y < p.height; ++y) {
            uint8_t* row = p.Row(y);
            for (int x = 0; x < p.width; ++x) {
                const uint32_t v = Get(p, row, x);
                uint32_t out = (v >> kept.shift & kept.mask) << kept.shift;
                for (int c = 0; c < 3; ++c)
                    out |= scaled[c][v >> colours[c].shift & colours[c].mask];
                Put(p, row, x, out);
            }
        }
    });
}

void BlurBitmap(int number, int size) {
    bitmap::BitmapRecord* record = bitmap::State().bank.Lookup(number, 0);
    render::Surface* surface = record ? bitmap::SurfaceOf(*record) : nullptr;
    if (!surface || size < 0 || size > 9) return;
    const bitmap::Layout layout = bitmap::LayoutOf(surface->GetFormat());
    const int from = -(size / 2), to = std::max(size - 1 - size / 2, from);
    bitmap::WithPixels(*record, [&](const bitmap::Pixels& p) {
        const size_t width = static_cast<size_t>(p.width), stride = width + 1;
        std::vector<uint32_t> result(width * p.height, 0);
        // Each field's sums over every rectangle from the top-left corner, so a
        // window's sum is four lookups whatever its size. The sums may wrap: the
        // difference of four is a window's sum, far below 2^32, and comes out exact.
        std::vector<uint32_t> sums(stride * (p.height + 1), 0);
        for (const bitmap::Field& field : layout.fields) {
            for (int y = 0; y < p.height; ++y) {
                const uint8_t* row = p.Row(y);
                uint32_t run = 0;
                for (size_t x = 0; x < width; ++x) {
                    run += Get(p, row, static_cast<int>(x)) >> field.shift & field.mask;
                    sums[(y + 1) * stride + x + 1] = sums[y * stride + x + 1] + run;
                }
            }
            for (int y = 0; y < p.height; ++y) {
                const size_t top = std::max(y + from, 0),
                             bottom = std::min(y + to, p.height - 1) + 1;
                for (int x = 0; x < p.width; ++x) {
                    // The window's pixels that lie inside the bitmap.
                    const size_t left = std::max(x + from, 0),
                                 right = std::min(x + to, p.width - 1) + 1;
                    const uint32_t sum = sums[bottom * stride + right] -
                                         sums[top * stride + right] - sums[bottom * stride + left] +
                                         sums[top * stride + left];
                    const auto count = static_cast<uint32_t>((bottom - top) * (right - left));
                    result[y * width + x] |= sum / count << field.shift;
                }
            }
        }
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) Put(p, p.Row(y), x, result[y * width + x]);
    });
}

}  // namespace nk
