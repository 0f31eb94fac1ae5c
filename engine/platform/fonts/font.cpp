// Fonts on FreeType: sizing in the Windows manner (negative heights are em
// heights, positive ones cell heights, cell metrics from the OS/2 "win" values),
// glyphs rendered and kept per code point, measuring and drawing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/platform/fonts/fonts.h"
#include "engine/platform/fonts/resolve.h"

namespace nk::fonts {
namespace {

// The raster original "Fixedsys" is 8 x 15 with 3 pixels of internal leading;
// DejaVu Sans Mono at 13 pixels per em gives the same cell.
constexpr int kRasterCell = 15;
constexpr int kRasterLeading = 3;
constexpr int kRasterEm = 13;
constexpr int kDefaultEm = 16;

// The function-local static runs FreeType's initialisation once, on the first call. If that fails,
// null is kept and every later Create fails.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    return library;
}

// One rendered glyph, cached per code point by Impl::GlyphOf.
struct Glyph {
    int advance = 0;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline
    int width = 0, rows = 0;
    // Row-major, so the sample at (x, y) is at y * width + x.
    std::vector<uint8_t> coverage;  // width * rows, 0..255
};

// std::lround rounds halves away from zero, for example 7 / 2 gives 4.
int RoundDiv(long value, long divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) / divisor));
}

}  // namespace

// glyphs is mutable so that const measuring and drawing can fill the cache, and Impl owns face,
// which its destructor frees.
struct Font::Impl {
    FT_Face face = nullptr;
    int ascent = 0, descent = 0;
    std::string family;
    bool mono = false;
    bool emboldens = false, slants = false;
    int charset = kCharsetAnsi;
    mutable std::unordered_map<char32_t, Glyph> glyphs;

    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    // Each code point is rendered on first use. References stay valid because an unordered_map
    // never moves its elements.
    const Glyph& GlyphOf(char32_t code) const {
        auto it = glyphs.find(code);
        if (it != glyphs.end()) return it->second;
        return glyphs.emplace(code, Render(code)).first->second;
    }

    Glyph Render(char32_t code) const {
        Glyph g;
        if (code < 32) return g;  // control characters take no room and show nothing
        FT_UInt index = FT_Get_Char_Index(face, code);
        // Outlines are loaded instead of embedded bitmaps, so the synthetic bold and slant below
        // have an outline to work on.
        FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        // If loading fails, the empty glyph is cached, so the character has zero width and draws
        // nothing.
        if (FT_Load_Glyph(face, index, flags) != 0) return g;
        FT_GlyphSlot slot = face->glyph;
        // The bold and slant are applied before the advance is read, so any change they make to
        // the slot's advance is counted.
        if (emboldens) FT_GlyphSlot_Embolden(slot);
        if (slants) FT_GlyphSlot_Oblique(slot);
        // The advance is in 26.6 fixed point, and adding 32 rounds it to the nearest pixel: for
        // example 613 gives 645 >> 6 = 10.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            return g;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
        for (int y = 0; y < g.rows; ++y) {
            // Rows step by the bitmap's pitch, which can be wider than its width.
            const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Mono bitmaps pack eight pixels a byte, most significant bit first, and each bit
                // expands to 0 or 255. For example x = 10 reads bit 5 of byte 1.
                uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                : row[x];
                g.coverage[static_cast<size_t>(y) * g.width + x] = v;
            }
        }
        return g;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Create(const FontRequest& request) {
    FT_Library library = Library();
    if (!library) return nullptr;
    // Weights of 600 and above count as bold here.
    bool bold = request.weight >= 600;
    FaceFile file = Resolve(request.name, bold, request.italic, request.charset);
    if (file.path.empty()) return nullptr;

    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(library, file.path.c_str(), file.index, &impl->face) != 0) return nullptr;
    FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face)) return nullptr;
    impl->family = file.family.empty() ? (face->family_name ? face->family_name : "") : file.family;
    // Bold and slant are synthesised only when the resolved file lacks that style.
    impl->emboldens = bold && !file.hasBold;
    impl->slants = request.italic && !file.hasItalic;
    impl->charset = request.charset;
    impl->mono = file.rasterLike;

    // Cell metrics in font units: the OS/2 "win" extents when the face has them.
    long unitAscent = face->ascender, unitDescent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        unitAscent = os2->usWinAscent;
        unitDescent = os2->usWinDescent;
    }
    long units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // The cell is kept at least 1 so that RoundDiv never divides by zero.
    long unitCell = std::max(1L, unitAscent + unitDescent);

    int em = kDefaultEm;
    int cell = 0;  // fixed cell height when asked for one
    if (file.rasterLike) {
        // The wanted cell is derived from the request and then snapped to whole multiples of 15:
        // -12 gives 15, so em 13 and cell 15; 30 gives factor 2, em 26 and cell 30; 20 and 0 both
        // give factor 1.
        int wanted = request.height > 0 ? request.height : -request.height + kRasterLeading;
        int factor = std::max(1, wanted / kRasterCell);
        em = kRasterEm * factor;
        cell = kRasterCell * factor;
    } else if (request.height < 0) {
        em = -request.height;
    } else if (request.height > 0) {
        cell = request.height;
        // The em height is scaled so the cell matches: for example, height 20 with 2048 units and
        // a unit cell of 2400 gives em 17.
        em = std::max(1, RoundDiv(static_cast<long>(request.height) * units, unitCell));
    }
    em = std::clamp(em, 1, 4096);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return nullptr;
    impl->ascent = RoundDiv(unitAscent * em, units);
    impl->descent = RoundDiv(unitDescent * em, units);
    // With a fixed cell, the descent takes up the rest, so Height() equals the cell (cell 15,
    // ascent 12 gives descent 3), but never below 0.
    if (cell > 0) impl->descent = std::max(0, cell - impl->ascent);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::Ascent() const { return impl_->ascent; }
int Font::Descent() const { return impl_->descent; }
int Font::Height() const { return impl_->ascent + impl_->descent; }
const std::string& Font::Family() const { return impl_->family; }

// The bytes are decoded in the font's character set, then the cached advances are summed.
Extent Font::Measure(const char* text, size_t length) const {
    Extent e{0, Height()};
    for (char32_t code : Decode(text, length, impl_->charset))
        e.width += impl_->GlyphOf(code).advance;
    return e;
}

void Font::Draw(Canvas& canvas, int x, int y, const char* text, size_t length, uint32_t ink,
                uint32_t back, bool opaque) const {
    if (!canvas.pixels || canvas.width <= 0 || canvas.height <= 0) return;
    std::u32string codes = Decode(text, length, impl_->charset);
    auto rowOf = [&](int py) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(canvas.pixels) +
                                           static_cast<ptrdiff_t>(py) * canvas.pitch);
    };
    // Every glyph is fetched to sum the width, and the fill is clipped to the canvas.
    if (opaque) {
        int width = 0;
        for (char32_t code : codes) width += impl_->GlyphOf(code).advance;
        int x0 = std::max(0, x), x1 = std::min(canvas.width, x + width);
        int y0 = std::max(0, y), y1 = std::min(canvas.height, y + Height());
        for (int py = y0; py < y1; ++py) {
            uint32_t* row = rowOf(py);
            for (int px = x0; px < x1; ++px) row[px] = (row[px] & 0xFF000000u) | (back & 0xFFFFFFu);
        }
    }
    // Glyph tops are offsets above the baseline, which lies ascent below the cell's top.
    int baseline = y + impl_->ascent;
    int pen = x;
    for (char32_t code : codes) {
        const Glyph& g = impl_->GlyphOf(code);
        int gx = pen + g.left, gy = baseline - g.top;
        for (int row = 0; row < g.rows; ++row) {
            int py = gy + row;
            if (py < 0 || py >= canvas.height) continue;
            uint32_t* line = rowOf(py);
            for (int col = 0; col < g.width; ++col) {
                int px = gx + col;
                if (px < 0 || px >= canvas.width) continue;
                uint32_t a = g.coverage[static_cast<size_t>(row) * g.width + col];
                if (a == 0) continue;
                uint32_t dst = line[px];
                uint32_t out = dst & 0xFF000000u;
                // Blue, green and red each move toward the ink in proportion to coverage: d = 0, s
                // = 255 and a = 128 give (32640 + 127) / 255 = 128.
                for (int shift = 0; shift <= 16; shift += 8) {
                    int d = static_cast<int>((dst >> shift) & 0xFF);
                    int s = static_cast<int>((ink >> shift) & 0xFF);
                    int v = d + ((s - d) * static_cast<int>(a) + 127) / 255;
                    out |= static_cast<uint32_t>(v) << shift;
                }
                line[px] = out;
            }
        }
        // The pen advances even when the glyph was entirely clipped, so later characters keep
        // their places.
        pen += g.advance;
    }
}

}  // namespace nk::fonts
