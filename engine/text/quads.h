// Inside the text module: laying a string out as glyph quads and drawing them
// through the one dynamic vertex buffer, fifty characters to a draw, for screen
// text and text placed in the world alike.
#pragma once
#include <cstring>

#include "engine/platform/render/render.h"
#include "engine/text/state.h"

namespace nk::text {

inline constexpr int kVerticesPerCharacter = 6;

// The vertex colour of glyphs: white when paper is set (the texture carries the
// colours), else the ink, never quite black so that black ink still shows.
uint32_t GlyphColour();

// Takes the core's ink and paper, building the texture again when they change
// what it holds.
void TakeColours();

// The caller's texture, vertex format, stream and shaders, put back after drawing.
struct SavedBindings {
    render::BaseTexture* texture = nullptr;
    uint32_t fvf = 0;
    render::VertexBuffer* stream = nullptr;
    uint32_t offset = 0, stride = 0;
    render::VertexShader* vertexShader = nullptr;
    render::PixelShader* pixelShader = nullptr;

    explicit SavedBindings(render::Device* device) {
        device->GetTexture(0, &texture);
        device->GetFVF(&fvf);
        device->GetStreamSource(0, &stream, &offset, &stride);
        device->GetVertexShader(&vertexShader);
        device->GetPixelShader(&pixelShader);
    }
    void Restore(render::Device* device) {
        device->SetTexture(0, texture);
        device->SetFVF(fvf);
        device->SetStreamSource(0, stream, offset, stride);
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
        if (texture) texture->Release();
        if (stream) stream->Release();
    }
};

// Where one character's quad goes, in pen units (pixels): its top-left corner
// and size, and the glyph with its texture rectangle.
struct GlyphQuad {
    float x, y, width, height;
    const Glyph* glyph;
};

// Walks the text from pen (x, y): characters 32..255 advance the pen by their
// width, a new line goes back to x one row lower, other characters are skipped.
// makeQuad(const GlyphQuad&, Vertex* six) writes each character's two triangles;
// they are drawn as triangle lists with the texture, format and stream set here.
// The caller has applied its drawing state.
template <typename Vertex, typename MakeQuad>
void DrawGlyphQuads(render::Device* device, uint32_t fvf, float x, float y, const char* text,
                    MakeQuad makeQuad) {
    static_assert(sizeof(Vertex) <= kBatchVertexBytes);
    TextState& s = State();
    const FontAtlas& atlas = s.atlas;
    const float extent = atlas.size / atlas.scale;
    device->SetTexture(0, s.texture);
    device->SetFVF(fvf);
    device->SetStreamSource(0, s.vertices, 0, sizeof(Vertex));
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);

    Vertex* v = nullptr;
    int count = 0;
    auto lock = [&] {
        void* bits = nullptr;
        bool locked = render::Succeeded(s.vertices->Lock(0, 0, &bits, render::kLockDiscard));
        v = locked ? static_cast<Vertex*>(bits) : nullptr;
        return locked;
    };
    auto flush = [&] {
        s.vertices->Unlock();
        if (count > 0) device->DrawPrimitive(render::kTriangleList, 0, count / 3);
        count = 0;
    };
    if (!lock()) return;
    float penX = x, penY = y;
    for (const char* p = text; *p; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        if (code == '\n') {
            penX = x;
            penY += atlas.lineHeight;
            continue;
        }
        if (code < 32) continue;
        const Glyph& g = atlas.glyphs[code];
        const GlyphQuad quad{penX, penY, (g.right - g.left) * extent, (g.bottom - g.top) * extent,
                             &g};
        makeQuad(quad, v + count);
        count += kVerticesPerCharacter;
        penX += g.width;
        if (count > kBatchVertices - kVerticesPerCharacter) {
            flush();
            if (!lock()) return;
        }
    }
    flush();
}

}  // namespace nk::text
