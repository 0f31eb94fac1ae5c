// Inside the text module: the font texture's picture and glyph table, built on
// the CPU from the fonts layer before it goes into a device texture.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/fonts/fonts.h"

namespace nk::text {

// Where a character sits in the font texture and how much room it takes.
struct Glyph {
    float left = 0, top = 0, right = 0, bottom = 0;  // fractions of the texture size
    int width = 0;                                   // drawn width in pixels (advance)
    int height = 0;                                  // glyph (cell) height in pixels
};

struct FontChoice {
    std::string name;
    int size = 12;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int rememberedCharset = 0;
    bool operator==(const FontChoice&) const = default;
};

struct FontAtlas {
    FontChoice choice;              // what it was built for
    int limit = 0;                  // the device's largest texture when it was built
    int size = 0;                   // the texture is size x size
    float scale = 1.0f;             // below 1 when the device's textures are too small for the font
    std::vector<uint32_t> picture;  // size * size pixels, white glyphs on black
    std::array<Glyph, 256> glyphs{};  // 32..255 filled
    int lineHeight = 0;
    std::unique_ptr<fonts::Font> font;
};

// Makes the font for the choice and renders characters 32..255 into a square
// picture, left to right in rows. maxTextureSize is the device's limit. Null font
// in the result when no font can be made.
FontAtlas BuildAtlas(const FontChoice& choice, int maxTextureSize);

// Font texture texels from the picture, 4 bits a channel with alpha on top; the
// picture's brightness is the alpha. With paper 0 a texel with ink is white (the
// vertex colour tints it), else empty; with paper set it carries the ink colour,
// and the background is empty, or the paper colour, fully covering, when opaque.
void FillTexels4444(const FontAtlas& atlas, uint32_t ink, uint32_t paper, bool opaque,
                    uint8_t* bits, int pitch);
// The same rules at 8 bits a channel, for a device that offers no 16-bit format.
void FillTexels8888(const FontAtlas& atlas, uint32_t ink, uint32_t paper, bool opaque,
                    uint8_t* bits, int pitch);

}  // namespace nk::text
