// Whole areas of the current surface: clearing, boxes, gradients, area copies.
#include <algorithm>

#include "engine/drawing/drawing.h"
#include "engine/drawing/state.h"
#include "engine/platform/render/render.h"

namespace nk {

// Resets the core record's text cursor even without a device, then clears the whole target to the
// colour. Only the target is cleared, not depth or stencil.
void Cls(uint32_t colour) {
    CoreData* core = drawing::State().link.core;
    if (core) core->textCursorX = core->textCursorY = 0;
    if (render::Device* device = drawing::Device())
        device->Clear(0, nullptr, render::kClearTarget, colour, 0.0f, 0);
}

// Both the device and the core record are needed, since the fill is the core's ink. It is done as
// a one-rectangle clear, so the ink is written as is, with no blending.
void Box(int left, int top, int right, int bottom) {
    render::Device* device = drawing::Device();
    CoreData* core = drawing::State().link.core;
    if (!device || !core) return;
    render::Rect rect{left, top, right, bottom};
    device->Clear(1, &rect, render::kClearTarget, core->inkColour, 0.0f, 0);
}

void BoxGradient(int left, int top, int right, int bottom, uint32_t leftBottom, uint32_t leftTop,
                 uint32_t rightBottom, uint32_t rightTop) {
    using namespace render;
    render::Device* device = drawing::Device();
    if (!device) return;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    const float r = static_cast<float>(right), b = static_cast<float>(bottom);
    // In the order left-bottom, left-top, right-bottom, right-top, the strip makes two triangles
    // covering the box, and the corner colours are interpolated across it. The coordinates are
    // already in screen space (rhw 1), and with depth off the z of 10 is not tested.
    const Vertex strip[4] = {{l, b, 10.0f, 1.0f, leftBottom, 0, 0},
                             {l, t, 10.0f, 1.0f, leftTop, 0, 0},
                             {r, b, 10.0f, 1.0f, rightBottom, 0, 0},
                             {r, t, 10.0f, 1.0f, rightTop, 0, 0}};
    // Set on every call so earlier drawing cannot leak in. No culling means winding doesn't
    // matter, blending lets corner alpha show, and depth, lighting and fog are off, with colour
    // taken from the vertices.
    const uint32_t states[][2] = {
        {kRsCullMode, kCullNone},
        {kRsFillMode, kFillSolid},
        {kRsAlphaBlendEnable, 1},
        {kRsSrcBlend, kBlendSrcAlpha},
        {kRsDestBlend, kBlendInvSrcAlpha},
        {kRsZEnable, kZbFalse},
        {kRsZWriteEnable, 0},
        {kRsDitherEnable, 0},
        {kRsLighting, 0},
        {kRsSpecularEnable, 0},
        {kRsFogEnable, 0},
        {kRsMultisampleAntialias, 0},
        {kRsColorVertex, 1},
        {kRsDiffuseMaterialSource, kMcsColor1},
    };
    for (const auto& [state, value] : states) device->SetRenderState(state, value);
    device->SetSamplerState(0, kSampAddressU, kAddressClamp);
    device->SetSamplerState(0, kSampAddressV, kAddressClamp);
    device->SetSamplerState(0, kSampMagFilter, kFilterPoint);
    device->SetSamplerState(0, kSampMinFilter, kFilterPoint);
    device->SetSamplerState(0, kSampMipFilter, kFilterNone);
    // With no texture, stage 0 passes the vertex diffuse through for both colour and alpha.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
    device->SetTextureStageState(0, kTssColorArg1, kTaDiffuse);
    device->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    device->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    // This format must match Vertex: position with rhw, then colour, then one texture pair that
    // goes unused.
    device->SetFVF(kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
    device->DrawPrimitiveUP(kTriangleStrip, 2, strip, sizeof(Vertex));
}

void Line(int x1, int y1, int x2, int y2) {
    using namespace render;
    drawing::DrawingState& s = drawing::State();
    render::Device* device = drawing::Device();
    // Does nothing until the module's constructor has made the line buffer, or without a core
    // record for the ink.
    if (!device || !s.lineVertices || !s.link.core) return;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
    };
    Vertex* v = nullptr;
    // The whole buffer is locked, and a failed lock draws nothing. Only the first two of its four
    // vertex slots are filled.
    if (Failed(s.lineVertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0))) return;
    const uint32_t ink = s.link.core->inkColour;
    v[0] = {static_cast<float>(x1), static_cast<float>(y1), 0.0f, 1.0f, ink};
    v[1] = {static_cast<float>(x2), static_cast<float>(y2), 0.0f, 1.0f, ink};
    s.lineVertices->Unlock();
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(kFvfXyzRhw | kFvfDiffuse);
    device->SetStreamSource(0, s.lineVertices, 0, sizeof(Vertex));
    // Fog, blending and alpha test are turned off so the line comes out in the exact ink. Other
    // states stay as earlier drawing left them.
    device->SetRenderState(kRsFogEnable, 0);
    device->SetRenderState(kRsAlphaBlendEnable, 0);
    device->SetRenderState(kRsAlphaTestEnable, 0);
    device->DrawPrimitive(kLineList, 0, 1);
}

void CopyArea(int left, int top, int width, int height, int x, int y) {
    render::Device* device = drawing::Device();
    render::Surface* surface = drawing::Target();
    if (!device || !surface) return;
    const int surfaceWidth = static_cast<int>(surface->GetWidth());
    const int surfaceHeight = static_cast<int>(surface->GetHeight());
    // Only the right and bottom edges are clipped, and the source shrinks with the destination.
    // For example, on a 640-wide surface, x 600 and width 100 give dest 600..640 and a source 40
    // wide from left.
    render::Rect dest{x, y, std::min(x + width, surfaceWidth), std::min(y + height, surfaceHeight)};
    render::Rect source{left, top, left + (dest.right - dest.left), top + (dest.bottom - dest.top)};
    // An area empty after clipping, or a zero or negative size, copies nothing.
    if (dest.right <= dest.left || dest.bottom <= dest.top) return;
    // Through a copy of the whole surface, so overlapping areas read the old pixels.
    render::Surface* copy = nullptr;
    // The temporary target has the surface's size and format. If it cannot be made, nothing is
    // copied.
    if (render::Failed(device->CreateRenderTarget(surfaceWidth, surfaceHeight, surface->GetFormat(),
                                                  render::kMultisampleNone, 0, false, &copy)))
        return;
    // The area is copied back only after the whole surface was copied out; the temporary is
    // released either way.
    if (render::Succeeded(
            device->StretchRect(surface, nullptr, copy, nullptr, render::kFilterNone)))
        device->StretchRect(copy, &source, surface, &dest, render::kFilterNone);
    copy->Release();
}

}  // namespace nk
