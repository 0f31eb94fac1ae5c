// The frame's particle pass: every visible system in creation order, each advanced by its own
// step as it is drawn.
#include "engine/image/services.h"
#include "engine/particles/sparks.h"
#include "engine/particles/state.h"

namespace nk::particles {

namespace {

using namespace render;

// Source and destination blend of ghost modes -1 to 5.
constexpr uint32_t kGhostBlend[7][2] = {
    {kBlendOne, kBlendInvSrcColor},      {kBlendOne, kBlendInvSrcColor},
    {kBlendDestColor, kBlendSrcColor},   {kBlendSrcColor, kBlendOne},
    {kBlendSrcAlpha, kBlendSrcAlpha},    {kBlendSrcColor, kBlendDestColor},
    {kBlendSrcAlpha, kBlendInvSrcAlpha},
};

// States shared by every system. Lighting and culling are off, and the depth test stays on with
// depth writes off, so particles are hidden by scene geometry but leave the depth buffer
// unchanged. Sampling is point with wrapped addressing, diffuse comes from the vertex colour, and
// stage 1 is disabled.
void SetCommonStates(Device& d, bool fog) {
    d.SetRenderState(kRsFogColor, 0);
    d.SetRenderState(kRsFillMode, kFillSolid);
    d.SetRenderState(kRsLighting, 0);
    d.SetRenderState(kRsCullMode, kCullNone);
    d.SetRenderState(kRsFogEnable, fog);
    d.SetRenderState(kRsZEnable, 1);
    d.SetRenderState(kRsZWriteEnable, 0);
    d.SetSamplerState(0, kSampAddressU, kAddressWrap);
    d.SetSamplerState(0, kSampAddressV, kAddressWrap);
    d.SetSamplerState(0, kSampMagFilter, kFilterPoint);
    d.SetSamplerState(0, kSampMinFilter, kFilterPoint);
    d.SetSamplerState(0, kSampMipFilter, kFilterPoint);
    d.SetRenderState(kRsColorVertex, 1);
    d.SetRenderState(kRsDiffuseMaterialSource, kMcsColor1);
    d.SetTextureStageState(0, kTssTexCoordIndex, 0);
    d.SetTextureStageState(1, kTssColorOp, kTopDisable);
    d.SetTextureStageState(1, kTssAlphaOp, kTopDisable);
}

// A texture, or any snow system, modulates texture by diffuse; otherwise only the diffuse colour
// is used. Without ghosting, blending is off. A transparency of 0 or more overrides the ghost
// mode, with alpha taken from the texture factor. A mode of -1 to 5 picks table row mode + 1, so
// -1 is row 0. Any other mode turns blending on but leaves the blend factors as last set.
void SetSystemStates(Device& d, const ParticleEmitterRecord& e, BaseTexture* texture) {
    d.SetTransform(kTransformWorld, &e.block.world);
    d.SetTexture(0, texture);
    const bool textured = texture || e.snow;
    d.SetTextureStageState(0, kTssColorOp, textured ? kTopModulate : kTopSelectArg1);
    d.SetTextureStageState(0, kTssColorArg1, textured ? kTaTexture : kTaDiffuse);
    d.SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d.SetTextureStageState(0, kTssAlphaOp, textured ? kTopModulate : kTopSelectArg1);
    d.SetTextureStageState(0, kTssAlphaArg1, textured ? kTaTexture : kTaDiffuse);
    d.SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    if (!e.ghost) {
        d.SetRenderState(kRsAlphaBlendEnable, 0);
        return;
    }
    d.SetRenderState(kRsAlphaBlendEnable, 1);
    if (e.transparency >= 0) {
        d.SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        d.SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        d.SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        d.SetTextureStageState(0, kTssAlphaArg1, kTaTFactor);
        d.SetRenderState(kRsTextureFactor, TextureFactor(e));
    } else if (e.ghostMode >= -1 && e.ghostMode <= 5) {
        d.SetRenderState(kRsSrcBlend, kGhostBlend[e.ghostMode + 1][0]);
        d.SetRenderState(kRsDestBlend, kGhostBlend[e.ghostMode + 1][1]);
    }
}

}  // namespace

// The percent becomes the alpha byte over white: 50 gives int(127.5) = 127, so 0x7FFFFFFF; 100
// gives 0xFFFFFFFF.
uint32_t TextureFactor(const ParticleEmitterRecord& e) {
    return uint32_t(int(e.transparency / 100 * 255)) << 24 | 0xFFFFFF;
}

// Fog colour, fog enable and the depth test are saved and restored afterwards. Depth writes are
// always left on and blending off, whatever they were before.
void DrawAll() {
    State& s = S();
    Device* d = s.device;
    if (!d || s.systems.Empty()) return;
    uint32_t fogColour = 0, fogOn = 0, depthTest = 0;
    d->GetRenderState(kRsFogColor, &fogColour);
    d->GetRenderState(kRsFogEnable, &fogOn);
    d->GetRenderState(kRsZEnable, &depthTest);
    // Fog only while the program has it on: its mode stays set after FogOff.
    SetCommonStates(*d, s.link.core && s.link.core->fogAvailable);
    for (auto& [number, record] : s.systems) {
        ParticleEmitterRecord& e = *record;
        // Hidden systems are neither drawn nor advanced, so they stay frozen until shown.
        if (!e.visible) continue;
        BaseTexture* texture = image::ImageTexture(e.image);
        SetSystemStates(*d, e, texture);
        if (e.snow) {
            // The triangle count joins the frame's polygon count only when core data is linked.
            // Snow then advances by a fixed 0.005 s with its emissions as flakes per second, so
            // the frame shows positions from before that step.
            const int triangles = e.snowstorm->Render(*d, texture);
            if (s.link.core) s.link.core->polygonCounter += triangles;
            e.snowstorm->Advance(0.005f, float(e.emissions));
        } else {
            // Sparks are advanced before being drawn, the reverse of snow.
            AdvanceSparks(e, core::SharedCRandom());
            DrawSparks(e, *d);
        }
    }
    d->SetRenderState(kRsFogColor, fogColour);
    d->SetRenderState(kRsFogEnable, fogOn);
    d->SetRenderState(kRsZEnable, depthTest);
    d->SetRenderState(kRsZWriteEnable, 1);
    d->SetRenderState(kRsAlphaBlendEnable, 0);
}

}  // namespace nk::particles
