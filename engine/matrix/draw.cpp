// Drawing the matrices in the main pass (late-pass flag 0) or the late pass (flag 1).
#include "engine/matrix/state.h"

namespace nk::matrix {

namespace {

using namespace render;

// True only on pass index 1 of draw mode 2; a null core counts as false, so without core data no
// pass is treated this way.
bool ReflectedPass(const CoreData* core) {
    return core && core->drawMode == 2 && core->passIndex == 1;
}

void SetBlend(Device* d, uint32_t source, uint32_t dest) {
    d->SetRenderState(kRsSrcBlend, source);
    d->SetRenderState(kRsDestBlend, dest);
}

// Blending is enabled for every mode; a mode outside 0..4 leaves the blend factors as the device
// already held them.
void ApplyGhost(Device* d, int mode) {
    static constexpr uint32_t kModes[5][2] = {{kBlendOne, kBlendInvSrcColor},
                                              {kBlendDestColor, kBlendSrcColor},
                                              {kBlendSrcColor, kBlendOne},
                                              {kBlendSrcAlpha, kBlendSrcAlpha},
                                              {kBlendSrcColor, kBlendDestColor}};
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    if (mode >= 0 && mode < 5) SetBlend(d, kModes[mode][0], kModes[mode][1]);
}

// Sets every state the matrix's flags control and draws its chunks. It then puts the filters back
// to linear, blending off, and depth test and writes on, so the next draw starts from those.
void DrawOne(Device* d, CoreData* core, MatrixRecord& m, uint32_t sceneAmbient, uint32_t sceneFog) {
    d->SetRenderState(kRsFillMode, m.wireframe ? kFillWireframe : kFillSolid);
    // On the pass ReflectedPass picks, clockwise faces are culled instead of counter-clockwise
    // ones.
    const uint32_t cull = ReflectedPass(core) ? kCullClockwise : kCullCounterClockwise;
    d->SetRenderState(kRsCullMode, m.culling ? cull : kCullNone);
    d->SetRenderState(kRsZEnable, m.depthTest ? 1 : 0);
    // Fog states are touched only when the core reports fog available; otherwise the device keeps
    // its fog settings.
    const bool fogged = core && core->fogAvailable;
    if (fogged) {
        d->SetRenderState(kRsFogEnable, m.fog ? 1 : 0);
        // A ghost adds to what lies behind it: fogged to black it fades out with distance.
        d->SetRenderState(kRsFogColor, m.fog && m.ghost ? 0 : sceneFog);
    }
    // Without the ambient flag the ambient colour is white, so the matrix takes full ambient light
    // rather than the scene's.
    d->SetRenderState(kRsAmbient, m.ambient ? sceneAmbient : 0xFFFFFFFF);
    if (m.transparency) {
        d->SetRenderState(kRsAlphaBlendEnable, 1);
        SetBlend(d, kBlendSrcAlpha, kBlendInvSrcAlpha);
        // Texels with alpha 0 fail the test and are discarded, so they neither blend nor write
        // depth, even with depth writes on below.
        d->SetRenderState(kRsAlphaTestEnable, 1);
        d->SetRenderState(kRsAlphaFunc, kCmpGreater);
        d->SetRenderState(kRsAlphaRef, 0);
    } else {
        d->SetRenderState(kRsAlphaBlendEnable, 0);
        d->SetRenderState(kRsAlphaTestEnable, 0);
        d->SetRenderState(kRsAlphaFunc, kCmpAlways);
    }
    // Applied after the transparency block, so a ghost's blend factors replace the alpha ones.
    if (m.ghost) ApplyGhost(d, m.ghostMode);
    d->SetRenderState(kRsZWriteEnable, 1);
    d->SetSamplerState(0, kSampAddressU, m.addressMode);
    d->SetSamplerState(0, kSampAddressV, m.addressMode);
    d->SetSamplerState(0, kSampMagFilter, m.filter);
    d->SetSamplerState(0, kSampMinFilter, m.filter);
    d->SetSamplerState(0, kSampMipFilter, m.mipFilter);

    d->SetTransform(kTransformWorld, &m.position.world);
    d->SetVertexShader(nullptr);
    d->SetFVF(kMatrixFvf);
    d->SetStreamSource(0, m.vertices.get(), 0, sizeof(MatrixVertex));
    // Colour is the texture times the vertex diffuse, and alpha comes from the texture alone;
    // stage 1 is disabled so only stage 0 applies.
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    d->SetTextureStageState(1, kTssColorOp, kTopDisable);
    // A wireframe matrix draws untextured.
    d->SetTexture(0, m.wireframe ? nullptr : m.texture.get());
    d->SetRenderState(kRsLighting, m.lighting ? 1 : 0);
    if (m.lighting) {
        // A white material passes the light colour through untinted.
        Material white{};
        white.diffuse = white.ambient = {1, 1, 1, 1};
        d->SetMaterial(&white);
    }

    // Each chunk's indices count from its span's base vertex. With four vertices and two triangles
    // per tile, a span covers triangles x 2 vertices: a chunk of 21,844 triangles spans 43,688.
    for (size_t i = 0; i < m.chunks.size(); ++i) {
        const ChunkSpan& c = m.layout[i];
        d->SetIndices(m.chunks[i].get());
        d->DrawIndexedPrimitive(kTriangleList, int32_t(c.baseVertex), 0, uint32_t(c.triangles * 2),
                                0, uint32_t(c.triangles));
    }
    // Two triangles per tile: a 100 x 100 matrix adds 20,000.
    if (core) core->polygonCounter += int(m.Tiles() * 2);

    d->SetSamplerState(0, kSampMagFilter, kFilterLinear);
    d->SetSamplerState(0, kSampMinFilter, kFilterLinear);
    d->SetSamplerState(0, kSampMipFilter, kFilterLinear);
    d->SetRenderState(kRsAlphaBlendEnable, 0);
    d->SetRenderState(kRsZWriteEnable, 1);
    d->SetRenderState(kRsZEnable, 1);
}

// The scene's ambient and fog colours are read first because DrawOne overwrites them per matrix,
// and they are restored after. Only matrices made on the current device and belonging to the
// requested pass are drawn; no device or an empty bank draws nothing.
void DrawPass(bool late) {
    State& s = S();
    Device* d = s.device;
    CoreData* core = s.link.core;
    if (!d || s.bank.Empty()) return;
    uint32_t ambient = 0, fog = 0;
    d->GetRenderState(kRsAmbient, &ambient);
    d->GetRenderState(kRsFogColor, &fog);
    for (auto& [number, m] : s.bank)
        if (m->latePass == late && m->device == d) DrawOne(d, core, *m, ambient, fog);
    d->SetRenderState(kRsAmbient, ambient);
    d->SetRenderState(kRsFogColor, fog);
}

}  // namespace

void DrawMain() { DrawPass(false); }

// On the pass ReflectedPass picks, the late pass is skipped entirely, so ghosts and other late
// matrices are not drawn there.
void DrawLate() {
    if (!ReflectedPass(S().link.core)) DrawPass(true);
}

}  // namespace nk::matrix
