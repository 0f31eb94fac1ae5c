// The sprite pass, the immediate draws and the backdrop hooks.
#include <algorithm>

#include "engine/image/services.h"
#include "engine/platform/render/render.h"
#include "engine/sprite/state.h"

namespace nk::sprite {

namespace {

// Pre-transformed positions with rhw, one diffuse colour and one texture coordinate pair per
// vertex.
constexpr uint32_t kSpriteFvf =
    render::kFvfXyzRhw | render::kFvfDiffuse | render::kFvfTex1;  // 0x144

// Fixed-function state for 2D quads, with no shader, lighting, fog, culling, depth test or depth
// writes. Blending uses source alpha. Texture times diffuse for both colour and alpha lets the
// diffuse and alpha settings tint and fade the texture. Filtering is linear or point by the filter
// setting, with no mip level.
void SetPassState(render::Device* d, bool smooth) {
    using namespace render;
    d->SetVertexShader(nullptr);
    d->SetFVF(kSpriteFvf);
    d->SetRenderState(kRsAlphaTestEnable, 0);
    d->SetRenderState(kRsFillMode, kFillSolid);
    d->SetRenderState(kRsDitherEnable, 0);
    d->SetRenderState(kRsLighting, 0);
    d->SetRenderState(kRsCullMode, kCullNone);
    d->SetRenderState(kRsFogEnable, 0);
    d->SetRenderState(kRsZWriteEnable, 0);
    d->SetRenderState(kRsZEnable, 0);
    d->SetRenderState(kRsColorVertex, 1);
    d->SetRenderState(kRsDiffuseMaterialSource, kMcsColor1);
    d->SetRenderState(kRsSpecularMaterialSource, kMcsMaterial);
    d->SetRenderState(kRsAmbientMaterialSource, kMcsMaterial);
    d->SetRenderState(kRsEmissiveMaterialSource, kMcsMaterial);
    d->SetRenderState(kRsSpecularEnable, 0);
    d->SetRenderState(kRsMultisampleAntialias, 0);
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    const uint32_t filter = smooth ? kFilterLinear : kFilterPoint;
    d->SetSamplerState(0, kSampMagFilter, filter);
    d->SetSamplerState(0, kSampMinFilter, filter);
    d->SetSamplerState(0, kSampMipFilter, kFilterNone);
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
}

}  // namespace

void DrawQueue() {
    SpriteState& st = State();
    // The first queued sprite's device draws the whole queue; an empty queue sets no state.
    render::Device* d = st.queue.empty() ? nullptr : st.queue.front().device;
    if (d) {
        SetPassState(d, st.smoothFiltering);
        bool blending = true;
        for (const QueuedSprite& s : st.queue) {
            if (!s.visible) continue;
            // Blending starts on and changes only when a sprite's transparent flag differs from
            // the current state, so a run of like sprites costs no state change.
            if ((s.transparent != 0) != blending) {
                blending = s.transparent != 0;
                d->SetRenderState(render::kRsAlphaBlendEnable, blending ? 1 : 0);
            }
            // A sprite with an image number takes that image's texture at draw time; image 0 uses
            // the texture held in the entry.
            render::BaseTexture* texture = s.image != 0 ? image::ImageTexture(s.image) : s.texture;
            d->SetTexture(0, texture);
            // Two triangles from the four strip-ordered vertices, passed from memory.
            d->DrawPrimitiveUP(render::kTriangleStrip, 2, s.vertices, sizeof(Vertex));
        }
        // Blending goes off and the depth test back on for whatever draws next.
        d->SetRenderState(render::kRsAlphaBlendEnable, 0);
        d->SetRenderState(render::kRsZEnable, 1);
    }
    // The queue is emptied whether or not anything was drawn.
    st.queue.clear();
}

void SpritePass() {
    SpriteState& st = State();
    st.queue.clear();
    // Priorities 0 up to the highest, in creation order within a priority: the bank's
    // order, sorted by priority without disturbing it (one walk, not one a priority).
    std::vector<const SpriteRecord*>& order = st.passOrder;
    order.clear();
    for (auto& [number, s] : st.bank)
        if (s->priority >= 0 && s->priority <= st.highestPriority) order.push_back(s.get());
    auto byPriority = [](const SpriteRecord* a, const SpriteRecord* b) {
        return a->priority < b->priority;
    };
    // Skips the sort when the bank order already runs by priority. Negative priorities were left
    // out above.
    if (!std::is_sorted(order.begin(), order.end(), byPriority))
        std::stable_sort(order.begin(), order.end(), byPriority);
    for (const SpriteRecord* s : order) st.queue.push_back(Queued(*s));
    DrawQueue();
}

void PreFrame() {
    SpriteState& st = State();
    render::Device* d = CurrentDevice();
    if (!d) return;
    // The back buffer and a same-sized system-memory copy are made once and kept. If making them
    // fails, they stay unset and the next frame tries again.
    if (!st.systemCopy) {
        if (d->GetBackBuffer(0, 0, render::kBackBufferTypeMono, &st.backBuffer) != render::kOk)
            return;
        if (d->CreateOffscreenPlainSurface(st.backBuffer->GetWidth(), st.backBuffer->GetHeight(),
                                           st.backBuffer->GetFormat(), render::kPoolSystemMem,
                                           &st.systemCopy) != render::kOk) {
            st.systemCopy = nullptr;
            return;
        }
    }
    // In mode 1 each rendered frame is copied to system memory so Backdrop can put it back.
    if (st.backdropMode == 1) d->GetRenderTargetData(st.backBuffer, st.systemCopy);
}

void Backdrop() {
    SpriteState& st = State();
    render::Device* d = CurrentDevice();
    if (!d) return;
    // Mode 1 writes the saved copy back over the back buffer. Mode 2 clears to the core's backdrop
    // colour, and only while sprites exist. Mode 0 does nothing.
    if (st.backdropMode == 1 && st.systemCopy && st.backBuffer) {
        d->UpdateSurface(st.systemCopy, nullptr, st.backBuffer, nullptr);
    } else if (st.backdropMode == 2 && !st.bank.Empty() && st.link.core) {
        d->Clear(0, nullptr, render::kClearTarget, st.link.core->backdropColour, 1.0f, 0);
    }
}

void ReleaseBackdropSurfaces() {
    SpriteState& st = State();
    if (st.systemCopy) st.systemCopy->Release();
    if (st.backBuffer) st.backBuffer->Release();
    // Nulling both surfaces makes PreFrame create them again on its next call.
    st.systemCopy = nullptr;
    st.backBuffer = nullptr;
}

}  // namespace nk::sprite
