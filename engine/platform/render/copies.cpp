// Copies between surfaces: same-format block copies, scaled and converted copies,
// fills.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/render/internal.h"

namespace nk::render {

using detail::Access;

namespace {

// Full-surface rectangle; right and bottom are exclusive, so a 64x48 surface gives {0,0,64,48}.
Rect Whole(const Surface* s) { return Rect{0, 0, int32_t(s->GetWidth()), int32_t(s->GetHeight())}; }

// Rejects empty or inverted rectangles, negative origins and edges past the surface. On a 64x64
// surface, {0,0,64,64} passes and {0,0,65,64} fails.
bool Inside(const Rect& r, const Surface* s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           uint32_t(r.right) <= s->GetWidth() && uint32_t(r.bottom) <= s->GetHeight();
}

// A surface qualifies only when it exists, is not lost and is not locked.
bool Usable(const Surface* s) { return s && !s->IsLost() && !Access::Locked(s); }

// Copies a rectangle between two surfaces of one format, byte for byte.
void CopyBlock(const Surface* src, const Rect& r, Surface* dst, int32_t dx, int32_t dy) {
    Format f = src->GetFormat();
    const uint8_t* s = Access::Bits(src);
    uint8_t* d = Access::Bits(dst);
    int32_t sp = Access::Pitch(src), dp = Access::Pitch(dst);
    if (IsCompressed(f)) {
        uint32_t bb = BlockBytes(f);
        // Compressed data moves in 4x4 blocks, so rows and widths round up to whole blocks: a
        // 10-pixel-wide rectangle copies (10+3)/4 = 3 blocks of BlockBytes each per block row.
        // Origins are divided by 4, so they must already be block-aligned.
        uint32_t rows = uint32_t(r.bottom - r.top + 3) / 4;
        uint32_t bytes = uint32_t(r.right - r.left + 3) / 4 * bb;
        for (uint32_t y = 0; y < rows; ++y)
            std::memcpy(d + size_t(dy / 4 + y) * dp + size_t(dx / 4) * bb,
                        s + size_t(r.top / 4 + y) * sp + size_t(r.left / 4) * bb, bytes);
    } else {
        uint32_t bpp = BytesPerPixel(f);
        size_t bytes = size_t(r.right - r.left) * bpp;
        // One memcpy per pixel row of width*bpp bytes; destination rows count from dy, source rows
        // from r.top.
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::memcpy(d + size_t(dy + y - r.top) * dp + size_t(dx) * bpp,
                        s + size_t(y) * sp + size_t(r.left) * bpp, bytes);
    }
    // Marks the destination as written after its bytes change.
    Access::Touch(dst);
}

// The source surface as ARGB rows (decoded for DXT).
const uint32_t* ArgbView(const Surface* s, uint32_t* pitchWords) {
    // pitchWords receives the row stride in 32-bit words, used below as src[y * spw + x].
    return Access::SampleView(s, pitchWords);
}

}  // namespace

Result Device::UpdateSurface(Surface* source, const Rect* sourceRect, Surface* dest,
                             const Point* destPoint) {
    // Both surfaces must be usable and of one format, going from system memory into the default
    // pool.
    if (!Usable(source) || !Usable(dest) || source->GetFormat() != dest->GetFormat())
        return kErrInvalidCall;
    if (source->GetPool() != kPoolSystemMem || dest->GetPool() != kPoolDefault)
        return kErrInvalidCall;
    Rect r = sourceRect ? *sourceRect : Whole(source);
    Point p = destPoint ? *destPoint : Point{0, 0};
    // The destination rectangle has the source's size, placed at the destination point (origin
    // when null).
    Rect d{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    if (!Inside(r, source) || !Inside(d, dest)) return kErrInvalidCall;
    // Compressed copies need every origin on a multiple of 4; the OR sets a low bit if any of them
    // is off, so left 8 passes and left 6 fails.
    if (IsCompressed(source->GetFormat()) && ((r.left | r.top | p.x | p.y) & 3))
        return kErrInvalidCall;
    // Queued drawing is flushed before the destination bytes are rewritten, so it runs before the
    // new contents land.
    Flush();
    CopyBlock(source, r, dest, p.x, p.y);
    return kOk;
}

Result Device::UpdateTexture(BaseTexture* source, BaseTexture* dest) {
    if (!source || !dest || source->GetType() != dest->GetType() ||
        source->GetPool() != kPoolSystemMem || dest->GetPool() != kPoolDefault ||
        Access::GetFormat(source) != Access::GetFormat(dest))
        return kErrInvalidCall;
    // Level lists are face-major: face f, level l sits at f * levelCount + l.
    const auto& sl = Access::Levels(source);
    const auto& dl = Access::Levels(dest);
    uint32_t faces = Access::Faces(source);
    uint32_t sn = source->GetLevelCount(), dn = dest->GetLevelCount();
    // The destination's top level matches some source level of the same size.
    uint32_t skip = 0;
    while (skip < sn && sl[skip]->GetWidth() != dl[0]->GetWidth()) ++skip;
    // Source levels larger than the destination's top level are skipped. A 256-wide 9-level source
    // into a 64-wide destination gives skip = 2. Both width and height of the matched level must
    // agree.
    if (skip == sn || sl[skip]->GetHeight() != dl[0]->GetHeight()) return kErrInvalidCall;
    Flush();
    // Copies every face, level by level, until either chain runs out.
    for (uint32_t f = 0; f < faces; ++f)
        for (uint32_t l = 0; l < dn && skip + l < sn; ++l)
            CopyBlock(sl[f * sn + skip + l], Whole(sl[f * sn + skip + l]), dl[f * dn + l], 0, 0);
    return kOk;
}

Result Device::GetRenderTargetData(Surface* renderTarget, Surface* dest) {
    // Readback needs a render-target source and a system-memory destination with identical format,
    // width and height.
    if (!Usable(renderTarget) || !Usable(dest) ||
        !(renderTarget->GetUsage() & kUsageRenderTarget) || dest->GetPool() != kPoolSystemMem ||
        renderTarget->GetFormat() != dest->GetFormat() ||
        renderTarget->GetWidth() != dest->GetWidth() ||
        renderTarget->GetHeight() != dest->GetHeight())
        return kErrInvalidCall;
    Flush();
    CopyBlock(renderTarget, Whole(renderTarget), dest, 0, 0);
    return kOk;
}

Result Device::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest,
                           const Rect* destRect, TextureFilter filter) {
    // The same surface with both rectangles null would copy onto itself in full, so it is refused.
    if (!Usable(source) || !Usable(dest) || (source == dest && !sourceRect && !destRect))
        return kErrInvalidCall;
    Rect sr = sourceRect ? *sourceRect : Whole(source);
    Rect dr = destRect ? *destRect : Whole(dest);
    if (!Inside(sr, source) || !Inside(dr, dest)) return kErrInvalidCall;
    Format sf = source->GetFormat(), df = dest->GetFormat();
    bool depth = IsDepthFormat(sf) || IsDepthFormat(df);
    int32_t sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    bool sameSize = sw == dw && sh == dh;
    // Depth copies allow no conversion and no scaling.
    if (depth && (sf != df || !sameSize)) return kErrInvalidCall;
    // Colour destinations only; the source may be colour or compressed.
    if (!depth && (!IsColorFormat(df) || !(IsColorFormat(sf) || IsCompressed(sf))))
        return kErrInvalidCall;
    // On one surface the rectangles must be disjoint: one lies wholly left, right, above or below
    // the other.
    if (source == dest &&
        !(sr.right <= dr.left || dr.right <= sr.left || sr.bottom <= dr.top || dr.bottom <= sr.top))
        return kErrInvalidCall;  // overlapping copies within one surface
    Flush();
    // Same size and format without compression is a raw byte copy.
    if (sameSize && sf == df && !IsCompressed(sf)) {
        CopyBlock(source, sr, dest, dr.left, dr.top);
        return kOk;
    }
    // Otherwise the source is read as ARGB, one destination row is built at a time and converted
    // by WriteRowArgb.
    uint32_t spw;
    const uint32_t* src = ArgbView(source, &spw);
    std::vector<uint32_t> row(static_cast<size_t>(dw));
    uint8_t* dbits = Access::Bits(dest);
    int32_t dp = Access::Pitch(dest);
    uint32_t bpp = BytesPerPixel(df);
    // Bilinear is used only when scaling, since at equal size each pixel centre falls on a texel
    // centre.
    bool linear = filter == kFilterLinear && !sameSize;
    for (int32_t y = 0; y < dh; ++y) {
        for (int32_t x = 0; x < dw; ++x) {
            if (!linear) {
                // Nearest texel to the pixel centre: (2x+1)*sw / (2*dw). With sw=4 and dw=2, x=0
                // maps to 1 and x=1 maps to 3. 64-bit products keep large rectangles from
                // overflowing.
                int32_t sx = sr.left + int32_t((int64_t(x) * 2 + 1) * sw / (2 * int64_t(dw)));
                int32_t sy = sr.top + int32_t((int64_t(y) * 2 + 1) * sh / (2 * int64_t(dh)));
                row[x] = src[size_t(sy) * spw + sx];
                continue;
            }
            // Bilinear between the four nearest texel centres, clamped to the rectangle.
            float fx = (x + 0.5f) * sw / dw - 0.5f, fy = (y + 0.5f) * sh / dh - 0.5f;
            int32_t x0 = int32_t(std::floor(fx)), y0 = int32_t(std::floor(fy));
            // Weights are in 1/256ths of the distance to the next texel.
            int32_t wx = int32_t((fx - x0) * 256.0f), wy = int32_t((fy - y0) * 256.0f);
            auto at = [&](int32_t px, int32_t py) {
                px = std::clamp(px, 0, sw - 1) + sr.left;
                py = std::clamp(py, 0, sh - 1) + sr.top;
                return src[size_t(py) * spw + px];
            };
            uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1),
                     p11 = at(x0 + 1, y0 + 1);
            uint32_t out = 0;
            // Each 8-bit channel is blended on its own: a and b are 8.8 fixed point, the product
            // is 8.16, and +32768 rounds before shifting back to 8 bits.
            for (int sh8 = 0; sh8 < 32; sh8 += 8) {
                int32_t a = (p00 >> sh8 & 255) * (256 - wx) + (p10 >> sh8 & 255) * wx;
                int32_t b = (p01 >> sh8 & 255) * (256 - wx) + (p11 >> sh8 & 255) * wx;
                out |= uint32_t((a * (256 - wy) + b * wy + 32768) >> 16) << sh8;
            }
            row[x] = out;
        }
        // Converted row written at dr.left in the destination's row y.
        WriteRowArgb(df, row.data(), dbits + size_t(dr.top + y) * dp + size_t(dr.left) * bpp,
                     uint32_t(dw));
    }
    Access::Touch(dest);
    return kOk;
}

Result Device::ColorFill(Surface* surface, const Rect* rect, uint32_t color) {
    // Fills need a usable surface in a colour format.
    if (!Usable(surface) || !IsColorFormat(surface->GetFormat())) return kErrInvalidCall;
    Rect r = rect ? *rect : Whole(surface);
    if (!Inside(r, surface)) return kErrInvalidCall;
    Flush();
    // One row of the ARGB colour, converted into the surface format for every line of the
    // rectangle.
    std::vector<uint32_t> row(size_t(r.right - r.left), color);
    uint32_t bpp = BytesPerPixel(surface->GetFormat());
    for (int32_t y = r.top; y < r.bottom; ++y)
        WriteRowArgb(
            surface->GetFormat(), row.data(),
            Access::Bits(surface) + size_t(y) * Access::Pitch(surface) + size_t(r.left) * bpp,
            uint32_t(row.size()));
    Access::Touch(surface);
    return kOk;
}

}  // namespace nk::render
