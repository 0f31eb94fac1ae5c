// Resizing (point and area-average), cropping, the colour key and mip chains.
#include <algorithm>
#include <cmath>

#include "engine/platform/picture/picture.h"

namespace nk::picture {

namespace {

// The source pixels one destination pixel covers along an axis, with the share of
// each (shares add up to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// The source interval for destination pixel i is [i·scale, (i+1)·scale). Each source pixel gets
// its overlap with that interval divided by scale, so the weights sum to 1. Example with src 3 and
// dst 2 (scale 1.5): pixel 0 covers 0..1.5, giving first 0 and weights 0.667, 0.333. Pixel 1
// covers 1.5..3, giving first 1 and weights 0.333, 0.667.
std::vector<Span> AreaSpans(int src, int dst) {
    std::vector<Span> spans(dst);
    double scale = double(src) / dst;
    for (int i = 0; i < dst; ++i) {
        double lo = i * scale, hi = (i + 1) * scale;
        // ceil(hi) - 1 leaves out the pixel that starts exactly at hi. The clamp to src - 1 keeps
        // floating rounding from reaching past the last pixel.
        int first = int(lo), last = std::min(src - 1, int(std::ceil(hi)) - 1);
        spans[i].first = first;
        for (int s = first; s <= last; ++s) {
            double overlap = std::min(hi, double(s + 1)) - std::max(lo, double(s));
            // Rounding can make the overlap slightly negative; clamping it to 0 keeps the weights
            // non-negative.
            spans[i].weights.push_back(float(std::max(0.0, overlap) / scale));
        }
    }
    return spans;
}

// Adds 0.5 and truncates to round each channel, clamps it to 0..255, and puts c[k] in bits
// 8k..8k+7. For example, 127.6 becomes 128.
uint32_t ToPixel(const float c[4]) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= uint32_t(std::clamp(c[k] + 0.5f, 0.f, 255.f)) << (8 * k);
    return out;
}

// Works in two separable passes. The intermediate buffer holds width × src.height pixels as
// floats, so the column pass works on unrounded row sums.
Bitmap AreaResize(const Bitmap& src, int width, int height) {
    auto xs = AreaSpans(src.width, width), ys = AreaSpans(src.height, height);
    // Rows first into a float buffer (B, G, R, A per pixel), then columns.
    std::vector<float> rows(size_t(width) * src.height * 4);
    for (int y = 0; y < src.height; ++y) {
        const uint32_t* in = &src.at(0, y);
        float* out = &rows[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            float c[4] = {};
            const Span& s = xs[x];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                uint32_t p = in[s.first + k];
                for (int ch = 0; ch < 4; ++ch) c[ch] += float(p >> (8 * ch) & 255) * s.weights[k];
            }
            std::copy(c, c + 4, out + 4 * x);
        }
    }
    Bitmap dst(width, height);
    for (int y = 0; y < height; ++y) {
        const Span& s = ys[y];
        for (int x = 0; x < width; ++x) {
            float c[4] = {};
            for (size_t k = 0; k < s.weights.size(); ++k) {
                // This is the row-pass result for source row s.first + k at column x.
                const float* p = &rows[(size_t(s.first + k) * width + x) * 4];
                for (int ch = 0; ch < 4; ++ch) c[ch] += p[ch] * s.weights[k];
            }
            dst.at(x, y) = ToPixel(c);
        }
    }
    return dst;
}

// Each destination pixel takes the source pixel under its centre, floor((2x+1)·src/(2·dst)).
// Example, 4 to 3 wide: x = 0, 1, 2 read source 0, 2, 3. The products are done in int64 so large
// sizes cannot overflow.
Bitmap PointResize(const Bitmap& src, int width, int height) {
    Bitmap dst(width, height);
    std::vector<int> xs(width);
    for (int x = 0; x < width; ++x) xs[x] = int((int64_t(2 * x + 1) * src.width) / (2 * width));
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = &src.at(0, int((int64_t(2 * y + 1) * src.height) / (2 * height)));
        uint32_t* out = &dst.at(0, y);
        for (int x = 0; x < width; ++x) out[x] = in[xs[x]];
    }
    return dst;
}

// The common mip step: each pixel the rounded mean of a 2 × 2 square.
Bitmap Halve(const Bitmap& src) {
    // Resize calls this only when both source sides are exactly twice the target, so no row or
    // column is dropped by the integer halving.
    Bitmap dst(src.width / 2, src.height / 2);
    for (int y = 0; y < dst.height; ++y) {
        const uint32_t* a = &src.at(0, 2 * y);
        const uint32_t* b = &src.at(0, 2 * y + 1);
        uint32_t* out = &dst.at(0, y);
        for (int x = 0; x < dst.width; ++x) {
            uint32_t p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
            // Two channels at a time in 16-bit lanes.
            uint32_t lo =
                (p0 & 0xFF00FF) + (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF) + 0x20002;
            uint32_t hi = (p0 >> 8 & 0xFF00FF) + (p1 >> 8 & 0xFF00FF) + (p2 >> 8 & 0xFF00FF) +
                          (p3 >> 8 & 0xFF00FF) + 0x20002;
            // Each 16-bit lane holds the sum of four bytes (at most 1020) plus 2 for rounding, so
            // it never carries into the next lane. Shifting right by 2 divides by 4, and the mask
            // drops the bits the upper lane shifted down. Example: 10+11+12+13+2 = 48, and 48 >> 2
            // = 12.
            out[x] = (lo >> 2 & 0xFF00FF) | (hi >> 2 & 0xFF00FF) << 8;
        }
    }
    return dst;
}

}  // namespace

// The cases are tried in order. Empty input or a size below 1 gives an empty bitmap, and the same
// size gives a copy. Kind point uses point sampling. Any other filter uses the integer 2×2 path
// for an exact halving and the area average otherwise.
Bitmap Resize(const Bitmap& src, int width, int height, Filter filter) {
    if (width < 1 || height < 1 || src.empty()) return Bitmap{};
    if (width == src.width && height == src.height) return src;
    if (filter == Filter::kPoint) return PointResize(src, width, height);
    if (width * 2 == src.width && height * 2 == src.height) return Halve(src);
    return AreaResize(src, width, height);
}

// right and bottom are exclusive, and the rectangle must lie inside src because nothing here
// checks it.
Bitmap Crop(const Bitmap& src, int left, int top, int right, int bottom) {
    Bitmap dst(right - left, bottom - top);
    for (int y = 0; y < dst.height; ++y)
        std::copy_n(&src.at(left, top + y), dst.width, &dst.at(0, y));
    return dst;
}

// Matches all 32 bits, alpha included, and a matching pixel becomes fully transparent black.
void ApplyColorKey(Bitmap& image, uint32_t key) {
    for (uint32_t& p : image.pixels)
        if (p == key) p = 0;
}

// Halves both sides with floor, keeps each at least 1, and counts until both reach 1. Example: 8×2
// gives 8×2, 4×1, 2×1, 1×1, which is 4 levels.
int FullMipCount(int width, int height) {
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2), height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

// The chain does not include the top level, so it holds count - 1 bitmaps. A levels value of 0 or
// less asks for the full chain. Each level is built from the one before with the box filter, which
// takes the halving path when both sides are even.
std::vector<Bitmap> MipChain(const Bitmap& top, int levels) {
    int count = levels <= 0 ? FullMipCount(top.width, top.height)
                            : std::min(levels, FullMipCount(top.width, top.height));
    std::vector<Bitmap> chain;
    chain.reserve(count);  // `above` points into it
    const Bitmap* above = &top;
    for (int level = 1; level < count; ++level) {
        chain.push_back(Resize(*above, std::max(1, above->width / 2),
                               std::max(1, above->height / 2), Filter::kBox));
        above = &chain.back();
    }
    return chain;
}

}  // namespace nk::picture
