// Drawing text on the screen: quads from the font texture, fifty characters to a
// batch through the one dynamic vertex buffer; measuring from the glyph table.
#include <cstring>

#include "engine/platform/render/formats.h"
#include "engine/platform/render/render.h"
#include "engine/text/quads.h"
#include "engine/text/state.h"
#include "engine/text/text.h"

namespace nk {
namespace text {

// This is the vertex colour the texture is modulated by. With paper set, the texels already carry
// the colours, so white leaves them unchanged. Otherwise the ink tints the white glyphs. An ink of
// 0 would also have alpha 0 and blend the glyphs away, so an opaque near-black is used in its
// place.
uint32_t GlyphColour() {
    const TextState& s = State();
    return s.paper != 0 ? 0xFFFFFFFFu : (s.ink != 0 ? s.ink : 0xFF010101u);
}

// The texture carries the colours when paper is set, so a new paper, or a new ink
// over paper, means building it again.
void TakeColours() {
    TextState& s = State();
    CoreData* core = s.link.core;
    // Both differences are taken before the state copies are overwritten on the next lines.
    const bool inkChanged = core->inkColour != s.ink;
    const bool paperChanged = core->paperColour != s.paper;
    s.ink = core->inkColour;
    s.paper = core->paperColour;
    // Only draw mode 0 uses the texture. With no paper, a new ink changes only the vertex colour
    // and needs no rebuild. Mode 1 reads s.ink and s.paper directly at draw time.
    if (s.drawMode == 0 && (paperChanged || (inkChanged && s.paper != 0))) RebuildFontTexture();
}

namespace {

// These are pre-transformed screen vertices (x, y in pixels, rhw 1) with a diffuse colour and one
// texture coordinate, matching kTextFvf. The static_assert pins the 28-byte stride (seven 4-byte
// fields).
struct TextVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 28);

constexpr uint32_t kTextFvf = render::kFvfXyzRhw | render::kFvfDiffuse | render::kFvfTex1;

void DrawWithTexture(int x, int y, const char* text) {
    TextState& s = State();
    render::Device* device = Device();
    // When the device objects failed to build or do not exist yet, the text is skipped without any
    // message.
    if (!device || !s.texture || !s.vertices) return;
    const uint32_t colour = GlyphColour();
    // The caller's values of the states drawState sets are captured before those states are
    // applied, and are put back at the end. Reversing this order would capture the text state
    // itself.
    if (s.savedState) s.savedState->Capture();
    if (s.drawState) s.drawState->Apply();
    SavedBindings saved(device);
    // Pixel centres sit half a pixel into the quad, so each texel lands on one pixel.
    DrawGlyphQuads<TextVertex>(device, kTextFvf, static_cast<float>(x), static_cast<float>(y), text,
                               [colour](const GlyphQuad& q, TextVertex* out) {
                                   const Glyph& g = *q.glyph;
                                   const float left = q.x - 0.5f, top = q.y - 0.5f;
                                   const float right = left + q.width, bottom = top + q.height;
                                   // Two triangles make each quad: bottom-left, top-left,
                                   // bottom-right, then top-right, bottom-right, top-left. Culling
                                   // is off in the text state, so the winding of the triangles
                                   // does not matter.
                                   const TextVertex quad[kVerticesPerCharacter] = {
                                       {left, bottom, 0.9f, 1.0f, colour, g.left, g.bottom},
                                       {left, top, 0.9f, 1.0f, colour, g.left, g.top},
                                       {right, bottom, 0.9f, 1.0f, colour, g.right, g.bottom},
                                       {right, top, 0.9f, 1.0f, colour, g.right, g.top},
                                       {right, bottom, 0.9f, 1.0f, colour, g.right, g.bottom},
                                       {left, top, 0.9f, 1.0f, colour, g.left, g.top},
                                   };
                                   std::memcpy(out, quad, sizeof quad);
                               });
    saved.Restore(device);
    if (s.savedState) s.savedState->Apply();
}

}  // namespace

// The font renders straight into the locked render target. This path is used for draw mode 1 and
// for double-byte character sets, which the 32..255 glyph table cannot hold. If there is no
// target, no font, or the lock fails, nothing is drawn.
void DrawOnTarget(int x, int y, const char* text) {
    TextState& s = State();
    CoreData* core = s.link.core;
    render::Surface* target = core ? core->currentRenderTarget : nullptr;
    if (!target || !s.atlas.font) return;
    render::LockedRect locked{};
    if (render::Failed(target->LockRect(&locked, nullptr, 0))) return;
    const int width = static_cast<int>(target->GetWidth());
    const int height = static_cast<int>(target->GetHeight());
    const render::Format format = target->GetFormat();
    const bool direct = format == render::kFormatA8R8G8B8 || format == render::kFormatX8R8G8B8;
    // Other formats are drawn through a 32-bit copy of the surface.
    std::vector<uint32_t> copy;
    fonts::Canvas canvas{static_cast<uint32_t*>(locked.bits), width, height, locked.pitch};
    // The whole surface goes through the conversion on every call, row by row, whatever the size
    // of the text. It is read into a packed buffer (pitch width*4) and written back after drawing.
    if (!direct) {
        copy.resize(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            render::ReadRowArgb(format, static_cast<uint8_t*>(locked.bits) + row * locked.pitch,
                                copy.data() + static_cast<size_t>(row) * width, width);
        canvas = {copy.data(), width, height, width * 4};
    }
    s.atlas.font->Draw(canvas, x, y, text, std::strlen(text), s.ink, s.paper, s.opaque);
    if (!direct) {
        for (int row = 0; row < height; ++row)
            render::WriteRowArgb(format, copy.data() + static_cast<size_t>(row) * width,
                                 static_cast<uint8_t*>(locked.bits) + row * locked.pitch, width);
    }
    // Any lock that succeeded is released here, on the only path past the lock.
    target->UnlockRect();
}

}  // namespace text

void Text(int x, int y, const char* text) {
    text::TextState& s = text::State();
    if (!text || !s.link.core) return;
    // This must run before either path, because both read s.ink and s.paper.
    text::TakeColours();
    if (s.drawMode == 1 || s.doubleByte) {
        text::DrawOnTarget(x, y, text);
    } else {
        text::DrawWithTexture(x, y, text);
    }
}

void CenterText(int x, int y, const char* text) {
    if (!text) return;
    // x is the centre. For example, a width of 75 at x 100 starts at 100 - 37 = 63, since the
    // integer division rounds down.
    Text(x - TextWidth(text) / 2, y, text);
}

// This sums the advance widths from the atlas, already scaled back to unscaled pixels. Bytes below
// 32 have zeroed entries and add nothing, and before any atlas is built every entry is 0.
int TextWidth(const char* text) {
    if (!text) return 0;
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += text::State().atlas.glyphs[static_cast<unsigned char>(*p)].width;
    return width;
}

// The result is the tallest glyph in the text, not a sum, so an empty text gives 0.
int TextHeight(const char* text) {
    if (!text) return 0;
    int height = 0;
    for (const char* p = text; *p; ++p)
        height =
            std::max(height, text::State().atlas.glyphs[static_cast<unsigned char>(*p)].height);
    return height;
}

}  // namespace nk
