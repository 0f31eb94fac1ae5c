// Drawing, the plain way: every visible object's meshes straight from their own
// arrays, in creation order, each with its frame's world matrix, material,
// first texture stage and render flags. The full pipeline (shared buffers,
// sorting, effects) comes later.
#include <algorithm>

#include "engine/objects/bounds.h"
#include "engine/objects/draw.h"
#include "engine/objects/state.h"

namespace nk::objects {

uint32_t DrawablePrimitives(const MeshRecord& m) {
    uint32_t elements = m.indices.empty() ? m.vertexCount : uint32_t(m.indices.size());
    uint32_t most = 0;
    switch (m.primitiveType) {
        case render::kPointList: most = elements; break;
        case render::kLineList: most = elements / 2; break;
        case render::kLineStrip: most = elements > 1 ? elements - 1 : 0; break;
        case render::kTriangleList: most = elements / 3; break;
        case render::kTriangleStrip:
        case render::kTriangleFan: most = elements > 2 ? elements - 2 : 0; break;
        default: return 0;
    }
    return std::min(m.drawPrimitiveCount, most);
}

namespace {

bool IndicesInside(const MeshRecord& m) {
    for (uint16_t i : m.indices)
        if (i >= m.vertexCount) return false;
    return true;
}

void SetMeshStates(render::Device* d, const MeshRecord& m, bool fogOn) {
    using namespace render;
    d->SetFVF(m.format);
    d->SetMaterial(&m.material);
    d->SetRenderState(kRsLighting, m.lighting ? 1 : 0);
    d->SetRenderState(
        kRsCullMode,
        m.culling ? (m.cullDirection == 3 ? kCullClockwise : kCullCounterClockwise) : kCullNone);
    d->SetRenderState(kRsFillMode, m.wireframe ? kFillWireframe : kFillSolid);
    d->SetRenderState(kRsZEnable, m.depthTest ? 1 : 0);
    d->SetRenderState(kRsZWriteEnable, m.depthWrite ? 1 : 0);
    d->SetRenderState(kRsFogEnable, fogOn && m.fog ? 1 : 0);
    d->SetRenderState(kRsColorVertex, m.ownMaterial ? 0 : 1);
    // Ghosts add to what is there; transparency blends by alpha, tested above a
    // reference.
    d->SetRenderState(kRsAlphaBlendEnable, m.ghost || m.transparency ? 1 : 0);
    d->SetRenderState(kRsSrcBlend, m.ghost ? kBlendOne : kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, m.ghost ? kBlendOne : kBlendInvSrcAlpha);
    d->SetRenderState(kRsAlphaTestEnable, m.transparency ? 1 : 0);
    d->SetRenderState(kRsAlphaRef, m.alphaTestReference);
    d->SetRenderState(kRsAlphaFunc, m.alphaTestReference ? kCmpGreaterEqual : kCmpGreater);
    const TextureStage* t = m.textures.empty() ? nullptr : &m.textures[0];
    d->SetTexture(0, t ? t->texture : nullptr);
    d->SetTextureStageState(0, kTssColorOp, t ? t->colourOp : kTopSelectArg1);
    d->SetTextureStageState(0, kTssColorArg1, t ? t->colourArg1 : kTaDiffuse);
    d->SetTextureStageState(0, kTssColorArg2, t ? t->colourArg2 : kTaDiffuse);
    d->SetTextureStageState(1, kTssColorOp, kTopDisable);
    if (t) {
        d->SetSamplerState(0, kSampAddressU, t->addressU);
        d->SetSamplerState(0, kSampAddressV, t->addressV);
        d->SetSamplerState(0, kSampMagFilter, t->magFilter);
        d->SetSamplerState(0, kSampMinFilter, t->minFilter);
        d->SetSamplerState(0, kSampMipFilter, t->mipFilter);
    }
}

void DrawMesh(render::Device* d, const MeshRecord& m) {
    uint32_t count = DrawablePrimitives(m);
    if (!count || m.vertices.empty()) return;
    auto type = render::PrimitiveType(m.primitiveType);
    if (m.indices.empty()) {
        d->DrawPrimitiveUP(type, count, m.vertices.data(), m.vertexSize);
    } else if (IndicesInside(m)) {
        d->DrawIndexedPrimitiveUP(type, 0, m.vertexCount, count, m.indices.data(),
                                  render::kFormatIndex16, m.vertices.data(), m.vertexSize);
    }
}

}  // namespace

void DrawObjects() {
    State& s = S();
    render::Device* d = s.device;
    const CoreData* core = s.link.core;
    if (!d || !core) return;
    int camera = core->currentCameraNumber;
    uint32_t bit = camera >= 0 && camera < 32 ? 1u << camera : 0xFFFFFFFFu;
    bool fogOn = core->fogAvailable != 0;
    for (auto& [number, o] : s.objects) {
        if (!o->visible || !o->drawable || o->excluded || !(o->cameraMask & bit)) continue;
        const ObjectRecord* owner = o.get();
        if (o->instanceSource) owner = s.objects.Find(o->instanceSource);
        if (!owner) continue;
        for (size_t limb = 0; limb < owner->frames.size(); ++limb) {
            const FrameRecord& f = *owner->frames[limb];
            if (!f.mesh || !f.mesh->visible) continue;
            if (o->instanceSource && limb < o->limbVisibility.size() && !o->limbVisibility[limb])
                continue;
            math::Matrix world = f.combined * o->world;
            d->SetTransform(render::kTransformWorld, &world);
            SetMeshStates(d, *f.mesh, fogOn);
            DrawMesh(d, *f.mesh);
            const BoundMeshes bounds = ShownBounds(*o, f);
            for (const MeshRecord* b : {bounds.box, bounds.sphere}) {
                if (!b) continue;
                SetMeshStates(d, *b, fogOn);
                DrawMesh(d, *b);
            }
        }
    }
}

}  // namespace nk::objects
