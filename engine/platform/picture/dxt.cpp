// The DXT1 to DXT5 block encoder (the render device decodes blocks). It fits a line
// through the block's colours (principal axis), takes the extreme projections as end
// points, refines them once by least squares against the chosen indices, and picks
// the nearest palette entry for each pixel.
#include <algorithm>
#include <cmath>

#include "engine/platform/picture/pixels.h"

namespace nk::picture {

namespace {

struct Rgb {
    float r, g, b;
};

uint32_t Expand565(uint16_t c) {
    uint32_t r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

uint16_t To565(float r, float g, float b) {
    auto q = [](float v, int max) {
        int i = int(std::lround(std::clamp(v, 0.f, 255.f) * max / 255.f));
        return std::clamp(i, 0, max);
    };
    return uint16_t(q(r, 31) << 11 | q(g, 63) << 5 | q(b, 31));
}

uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
        out |= (((a >> s & 255) * wa + (b >> s & 255) * wb) / (wa + wb)) << s;
    return out;
}

// The four colours (RGB only) a colour block can give.
void Palette(uint16_t c0, uint16_t c1, bool fourColour, uint32_t pal[4]) {
    pal[0] = Expand565(c0);
    pal[1] = Expand565(c1);
    if (fourColour) {
        pal[2] = Mix(pal[0], pal[1], 2, 1);
        pal[3] = Mix(pal[0], pal[1], 1, 2);
    } else {
        pal[2] = Mix(pal[0], pal[1], 1, 1);
        pal[3] = 0;
    }
}

int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) {
        int e = int(a >> s & 255) - int(b >> s & 255);
        d += e * e;
    }
    return d;
}

// Orders the end points for the mode: c0 > c1 gives four colours, c0 <= c1 three
// and transparent.
void Order(uint16_t& c0, uint16_t& c1, bool four) {
    if (four ? c0 < c1 : c0 > c1) std::swap(c0, c1);
}

// The nearest palette index of every pixel (3 for pixels that do not take part).
uint32_t FitIndices(const Block px, const bool use[16], uint16_t c0, uint16_t c1, bool four) {
    uint32_t pal[4];
    Palette(c0, c1, four, pal);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 3;
        if (use[i]) {
            int bestD = 1 << 30;
            for (int k = 0; k < (four ? 4 : 3); ++k) {
                int d = Distance(px[i], pal[k]);
                if (d < bestD) bestD = d, best = k;
            }
        }
        indices |= uint32_t(best) << (2 * i);
    }
    return indices;
}

int FitError(const Block px, const bool use[16], uint16_t c0, uint16_t c1, bool four,
             uint32_t indices) {
    uint32_t pal[4];
    Palette(c0, c1, four, pal);
    int e = 0;
    for (int i = 0; i < 16; ++i)
        if (use[i]) e += Distance(px[i], pal[indices >> (2 * i) & 3]);
    return e;
}

Rgb Channels(uint32_t p) { return {float(p >> 16 & 255), float(p >> 8 & 255), float(p & 255)}; }

// The end points along the principal axis of the colours that take part.
void AxisEnds(const Block px, const bool use[16], int n, Rgb& e0, Rgb& e1) {
    Rgb mean{0, 0, 0};
    for (int i = 0; i < 16; ++i)
        if (use[i]) {
            Rgb c = Channels(px[i]);
            mean = {mean.r + c.r / n, mean.g + c.g / n, mean.b + c.b / n};
        }
    float cov[6] = {};  // rr rg rb gg gb bb
    for (int i = 0; i < 16; ++i) {
        if (!use[i]) continue;
        Rgb c = Channels(px[i]);
        float r = c.r - mean.r, g = c.g - mean.g, b = c.b - mean.b;
        cov[0] += r * r, cov[1] += r * g, cov[2] += r * b;
        cov[3] += g * g, cov[4] += g * b, cov[5] += b * b;
    }
    Rgb axis{1, 1, 1};
    for (int it = 0; it < 8; ++it) {
        Rgb next{cov[0] * axis.r + cov[1] * axis.g + cov[2] * axis.b,
                 cov[1] * axis.r + cov[3] * axis.g + cov[4] * axis.b,
                 cov[2] * axis.r + cov[4] * axis.g + cov[5] * axis.b};
        float len = std::max({std::fabs(next.r), std::fabs(next.g), std::fabs(next.b)});
        if (len < 1e-6f) break;
        axis = {next.r / len, next.g / len, next.b / len};
    }
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < 16; ++i) {
        if (!use[i]) continue;
        Rgb c = Channels(px[i]);
        float t = (c.r - mean.r) * axis.r + (c.g - mean.g) * axis.g + (c.b - mean.b) * axis.b;
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    float len2 = axis.r * axis.r + axis.g * axis.g + axis.b * axis.b;
    auto at = [&](float t) {
        t /= len2;
        return Rgb{mean.r + axis.r * t, mean.g + axis.g * t, mean.b + axis.b * t};
    };
    e0 = at(hi), e1 = at(lo);
}

// Least-squares end points for the chosen indices. False when the indices do not
// pin them down (all pixels on one index).
bool RefitEnds(const Block px, const bool use[16], uint32_t indices, bool four, Rgb& e0, Rgb& e1) {
    static const float kW4[4] = {1, 0, 2 / 3.f, 1 / 3.f};
    static const float kW3[4] = {1, 0, 0.5f, 0};
    const float* w = four ? kW4 : kW3;
    float aa = 0, ab = 0, bb = 0;
    Rgb ax{0, 0, 0}, bx{0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        if (!use[i]) continue;
        float a = w[indices >> (2 * i) & 3], b = 1 - a;
        Rgb c = Channels(px[i]);
        aa += a * a, ab += a * b, bb += b * b;
        ax = {ax.r + a * c.r, ax.g + a * c.g, ax.b + a * c.b};
        bx = {bx.r + b * c.r, bx.g + b * c.g, bx.b + b * c.b};
    }
    float det = aa * bb - ab * ab;
    if (std::fabs(det) < 1e-3f) return false;
    e0 = {(ax.r * bb - bx.r * ab) / det, (ax.g * bb - bx.g * ab) / det,
          (ax.b * bb - bx.b * ab) / det};
    e1 = {(bx.r * aa - ax.r * ab) / det, (bx.g * aa - ax.g * ab) / det,
          (bx.b * aa - ax.b * ab) / det};
    return true;
}

// Writes the 8-byte colour block. `use` marks the pixels that take part (DXT1
// transparent pixels do not); `transparent` asks for the three-colour mode.
void EncodeColour(const Block px, const bool use[16], bool transparent, uint8_t* out) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += use[i];
    bool four = !transparent;
    uint16_t c0 = 0, c1 = 0;
    uint32_t indices = 0xFFFFFFFF;  // every pixel transparent
    if (n > 0) {
        Rgb e0, e1;
        AxisEnds(px, use, n, e0, e1);
        c0 = To565(e0.r, e0.g, e0.b), c1 = To565(e1.r, e1.g, e1.b);
        Order(c0, c1, four);
        // Equal ends read as the three-colour mode in DXT1: index 0 is safe either way.
        indices = (four && c0 == c1) ? 0 : FitIndices(px, use, c0, c1, four);
        if (!(four && c0 == c1) && RefitEnds(px, use, indices, four, e0, e1)) {
            uint16_t r0 = To565(e0.r, e0.g, e0.b), r1 = To565(e1.r, e1.g, e1.b);
            Order(r0, r1, four);
            if (!(four && r0 == r1)) {
                uint32_t refit = FitIndices(px, use, r0, r1, four);
                if (FitError(px, use, r0, r1, four, refit) <
                    FitError(px, use, c0, c1, four, indices))
                    c0 = r0, c1 = r1, indices = refit;
            }
        }
    }
    out[0] = uint8_t(c0), out[1] = uint8_t(c0 >> 8);
    out[2] = uint8_t(c1), out[3] = uint8_t(c1 >> 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(indices >> (8 * i));
}

void AlphaPalette(uint8_t a0, uint8_t a1, uint8_t pal[8]) {
    pal[0] = a0, pal[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) pal[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (int i = 1; i < 5; ++i) pal[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
        pal[6] = 0, pal[7] = 255;
    }
}

void EncodeAlpha5(const Block px, uint8_t* out) {
    uint8_t lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i) {
        uint8_t a = px[i] >> 24;
        lo = std::min(lo, a), hi = std::max(hi, a);
    }
    out[0] = hi, out[1] = lo;
    uint8_t pal[8];
    AlphaPalette(hi, lo, pal);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        int a = px[i] >> 24, best = 0, bestD = 1 << 30;
        for (int k = 0; k < 8; ++k) {
            int d = std::abs(a - pal[k]);
            if (d < bestD) bestD = d, best = k;
        }
        bits |= uint64_t(best) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) out[2 + i] = uint8_t(bits >> (8 * i));
}

uint32_t Premultiply(uint32_t p) {
    uint32_t a = p >> 24, out = p & 0xFF000000;
    for (int s = 0; s < 24; s += 8) out |= ((p >> s & 255) * a + 127) / 255 << s;
    return out;
}

}  // namespace

void EncodeDxtBlock(uint32_t format, const Block in, uint8_t* block) {
    bool use[16];
    if (format == render::kFormatDxt1) {
        bool transparent = false;
        for (int i = 0; i < 16; ++i) {
            use[i] = (in[i] >> 24) >= 128;
            transparent = transparent || !use[i];
        }
        EncodeColour(in, use, transparent, block);
        return;
    }
    Block px;
    bool premultiplied = format == render::kFormatDxt2 || format == render::kFormatDxt4;
    for (int i = 0; i < 16; ++i) {
        px[i] = premultiplied ? Premultiply(in[i]) : in[i];
        use[i] = true;
    }
    if (format == render::kFormatDxt2 || format == render::kFormatDxt3) {
        for (int i = 0; i < 8; ++i) {
            uint32_t a0 = ((px[2 * i] >> 24) + 8) / 17, a1 = ((px[2 * i + 1] >> 24) + 8) / 17;
            block[i] = uint8_t(a0 | a1 << 4);
        }
    } else {
        EncodeAlpha5(px, block);
    }
    EncodeColour(px, use, false, block + 8);
}

}  // namespace nk::picture
