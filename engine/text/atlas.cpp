// The font texture's picture: characters 32..255 rendered white on black, one
// after another in rows, and the texels made from it for the current colours.
#include "engine/text/atlas.h"

#include <algorithm>

namespace nk::text {
namespace {

std::unique_ptr<fonts::Font> MakeFont(const FontChoice& choice, float scale) {
    fonts::FontRequest request;
    request.name = choice.name;
    request.weight = choice.bold ? fonts::kWeightBold : fonts::kWeightNormal;
    request.italic = choice.italic;
    if (choice.charset != 0) {
        request.height = choice.size;
        request.charset = choice.charset;
    } else {
        request.charset = choice.rememberedCharset;
        request.height =
            choice.rememberedCharset != 0
                ? static_cast<int>(choice.size * scale)
                : -fonts::MulDiv(choice.size, static_cast<int>(fonts::kPixelsPerInch * scale), 72);
    }
    return fonts::Font::Create(request);
}

// Places and renders every character at this texture size; false when they do
// not all fit.
bool Layout(FontAtlas& atlas, const FontChoice& choice) {
    const int size = atlas.size;
    atlas.picture.assign(static_cast<size_t>(size) * size, 0);
    atlas.glyphs = {};
    atlas.lineHeight = 0;
    fonts::Canvas canvas{atlas.picture.data(), size, size, size * 4};
    const int overhang = choice.italic ? choice.size / 3 + 5 : 0;
    // Ordinary fonts get extra room between glyphs, so nothing bleeds across.
    const int gap = 2 + (choice.charset == 0 ? 14 : 0);
    int x = 0, y = 0;
    for (int code = 32; code < 256; ++code) {
        const char ch = static_cast<char>(code);
        fonts::Extent extent = atlas.font->Measure(&ch, 1);
        const int cellWidth = extent.width + overhang;
        const int height = extent.height;
        if (x + cellWidth > size) {
            x = 0;
            y += height + 2;
        }
        if (y + height > size || cellWidth > size) return false;
        atlas.font->Draw(canvas, x + (choice.italic ? height / 8 : 0), y, &ch, 1, 0xFFFFFF, 0,
                         true);
        Glyph& g = atlas.glyphs[code];
        g.left = static_cast<float>(x) / size;
        g.top = static_cast<float>(y) / size;
        g.right = static_cast<float>(x + cellWidth) / size;
        g.bottom = static_cast<float>(y + height) / size;
        g.width = static_cast<int>(extent.width / atlas.scale);
        g.height = static_cast<int>(height / atlas.scale);
        atlas.lineHeight = std::max(atlas.lineHeight, g.height);
        x += cellWidth + gap;
    }
    return true;
}

uint32_t Top4(uint32_t colour, int shift) { return (colour >> (shift + 4)) & 0xF; }

// One texel as 8-bit channels (0xAARRGGBB) from the picture's brightness.
uint32_t Texel(uint32_t brightness, uint32_t ink, uint32_t paper, bool opaque) {
    if (paper == 0) return brightness ? (brightness << 24) | 0xFFFFFF : 0;
    if (!opaque) return brightness ? (brightness << 24) | (ink & 0xFFFFFF) : 0;
    // Opaque: the paper shows wherever the ink does not, edges mixed.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        int p = static_cast<int>((paper >> shift) & 0xFF),
            i = static_cast<int>((ink >> shift) & 0xFF);
        out |= static_cast<uint32_t>(p + (i - p) * static_cast<int>(brightness) / 255) << shift;
    }
    return out;
}

template <typename Store>
void Fill(const FontAtlas& atlas, uint32_t ink, uint32_t paper, bool opaque, uint8_t* bits,
          int pitch, Store store) {
    const int size = atlas.size;
    for (int y = 0; y < size; ++y) {
        const uint32_t* src = atlas.picture.data() + static_cast<size_t>(y) * size;
        uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < size; ++x) {
            // Coverage comes in 16 steps, the upper 4 bits of the rendered blue.
            uint32_t level = (src[x] & 0xFF) >> 4;
            store(row, x, Texel(level * 17, ink, paper, opaque));
        }
    }
}

}  // namespace

FontAtlas BuildAtlas(const FontChoice& choice, int maxTextureSize) {
    FontAtlas atlas;
    atlas.choice = choice;
    atlas.limit = maxTextureSize;
    atlas.font = MakeFont(choice, atlas.scale);
    if (!atlas.font || maxTextureSize <= 0) {
        atlas.font.reset();
        return atlas;
    }
    const char g = 'g';
    const int gHeight = atlas.font->Measure(&g, 1).height;
    const int wanted = gHeight < 16 ? 256 : gHeight <= 40 ? 512 : 1024;
    atlas.size = wanted;
    if (maxTextureSize < wanted) {
        atlas.size = maxTextureSize;
        atlas.scale = static_cast<float>(maxTextureSize) / wanted;
        atlas.font = MakeFont(choice, atlas.scale);
        if (!atlas.font) return atlas;
    }
    // With the spacing above, a small texture cannot hold all 224 characters of
    // some fonts; the texture then grows so that none of them is lost.
    while (!Layout(atlas, choice)) {
        if (atlas.size * 2 > maxTextureSize) break;
        atlas.size *= 2;
    }
    return atlas;
}

void FillTexels4444(const FontAtlas& atlas, uint32_t ink, uint32_t paper, bool opaque,
                    uint8_t* bits, int pitch) {
    Fill(atlas, ink, paper, opaque, bits, pitch, [](uint8_t* row, int x, uint32_t c) {
        auto texel = static_cast<uint16_t>(Top4(c, 24) << 12 | Top4(c, 16) << 8 | Top4(c, 8) << 4 |
                                           Top4(c, 0));
        reinterpret_cast<uint16_t*>(row)[x] = texel;
    });
}

void FillTexels8888(const FontAtlas& atlas, uint32_t ink, uint32_t paper, bool opaque,
                    uint8_t* bits, int pitch) {
    Fill(atlas, ink, paper, opaque, bits, pitch,
         [](uint8_t* row, int x, uint32_t c) { reinterpret_cast<uint32_t*>(row)[x] = c; });
}

}  // namespace nk::text
