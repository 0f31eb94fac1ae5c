// Drawing a mesh: its flags become render states, its stages texture stages, then the
// draw, counted in the core record.
#include <algorithm>

#include "engine/camera/services.h"
#include "engine/objects/draw.h"
#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

using namespace render;

// Set whenever a mesh has no material of its own, while the diffuse colour comes from the vertices
// instead.
constexpr Material kDefaultMaterial{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 10};

// Render states take 32-bit values, so float states pass their bit pattern, e.g. 1.0f as
// 0x3F800000.
uint32_t Bits(float f) {
    uint32_t u;
    __builtin_memcpy(&u, &f, 4);
    return u;
}

// Source and destination blend of each ghost mode.
constexpr uint32_t kGhostBlend[6][2] = {
    {kBlendOne, kBlendInvSrcColor},    {kBlendZero, kBlendSrcColor},
    {kBlendSrcColor, kBlendOne},       {kBlendSrcAlpha, kBlendSrcAlpha},
    {kBlendSrcColor, kBlendDestColor}, {kBlendDestColor, kBlendSrcColor},
};

// Turns the mesh's flags into render states through the cache. The order matters, since the ghost
// and instance-alpha branches below overwrite the blend factors the transparency branch set.
void ApplyFlags(ObjectManager& m, const MeshRecord& mesh, bool fogAvailable) {
    StateCache& c = m.cache;
    c.Render(kRsFillMode, mesh.wireframe ? kFillWireframe : kFillSolid);
    c.Render(kRsLighting, mesh.lighting);
    // A direction applies only while culling is on: turning culling off must draw both sides.
    uint32_t cull = !mesh.culling             ? uint32_t(kCullNone)
                    : mesh.cullDirection == 2 ? uint32_t(kCullCounterClockwise)
                    : mesh.cullDirection == 3 ? uint32_t(kCullClockwise)
                                              : m.defaultCull;
    // Direction 2 gives counter-clockwise culling, 3 clockwise, and any other value the manager's
    // default.
    c.Render(kRsCullMode, cull);
    if (fogAvailable) {
        c.Render(kRsFogEnable, mesh.fog);
        // Fog over an added ghost would brighten it: ghosts fade to black instead.
        c.Render(kRsFogColor, mesh.ghost && mesh.fog ? 0 : m.savedFog);
    }
    bool textured = !mesh.textures.empty() && mesh.textures[0].texture;
    // Without its own ambient flag, a textured mesh gets full white ambient and an untextured one
    // none.
    c.Render(kRsAmbient, mesh.ambient ? m.savedAmbient : textured ? 0xFFFFFFFFu : 0);
    if (mesh.transparency) {
        c.Render(kRsAlphaBlendEnable, 1);
        c.Render(kRsSrcBlend, kBlendSrcAlpha);
        c.Render(kRsDestBlend, kBlendInvSrcAlpha);
        c.Render(kRsAlphaTestEnable, 1);
        // Reference 0 passes alpha above 0, dropping only fully clear pixels. Otherwise alpha must
        // be at or above the reference; with an alpha factor that reference is half the factor's
        // alpha, e.g. 0x80 gives 128 * 128 / 255 = 64.
        if (mesh.alphaTestReference == 0) {
            c.Render(kRsAlphaFunc, kCmpGreater);
            c.Render(kRsAlphaRef, 0);
        } else {
            c.Render(kRsAlphaFunc, kCmpGreaterEqual);
            c.Render(kRsAlphaRef, mesh.alphaFactorOn ? (mesh.alphaFactor >> 24) * 128 / 255
                                                     : mesh.alphaTestReference);
        }
    } else {
        c.Render(kRsAlphaTestEnable, 0);
        c.Render(kRsAlphaFunc, kCmpAlways);
    }
    if (mesh.ghost) {
        c.Render(kRsAlphaBlendEnable, 1);
        // Ghost modes 6 and above turn blending on but keep whatever blend factors were set last.
        if (mesh.ghostMode < 6) {
            c.Render(kRsSrcBlend, kGhostBlend[mesh.ghostMode][0]);
            c.Render(kRsDestBlend, kGhostBlend[mesh.ghostMode][1]);
        }
    } else if (m.factorAsAlpha) {
        // An instance's alpha shows only when blended.
        c.Render(kRsAlphaBlendEnable, 1);
        c.Render(kRsSrcBlend, kBlendSrcAlpha);
        c.Render(kRsDestBlend, kBlendInvSrcAlpha);
    } else if (!mesh.transparency) {
        c.Render(kRsAlphaBlendEnable, 0);
    }
    // Depth writes stay off while the manager marks planes, whatever the mesh asks.
    c.Render(kRsZWriteEnable, mesh.depthWrite && !m.markingPlanes);
    c.Render(kRsDepthBias, mesh.depthBiasOn ? Bits(mesh.depthBias) : 0);
    c.Render(kRsSlopeScaleDepthBias, mesh.depthBiasOn ? Bits(mesh.slopeBias) : 0);
    c.Render(kRsZEnable, mesh.depthTest);
    if (mesh.ownMaterial) {
        c.Render(kRsColorVertex, 0);
        c.Render(kRsDiffuseMaterialSource, kMcsMaterial);
        c.Material(mesh.material);
    } else {
        c.Render(kRsColorVertex, 1);
        c.Render(kRsDiffuseMaterialSource, kMcsColor1);
        c.Material(kDefaultMaterial);
    }
    // The mip bias goes to sampler 0 only.
    c.Sampler(0, kSampMipMapLodBias, Bits(mesh.mipmapBias));
}

// Picks a stage's coordinate source: 0 the set of the stage's own number, 1 camera-space normals
// mapped to 0..1, 2 reflection vectors turned back to world directions, 3 set 0, and 10 to 17 set
// mode - 10. Other values leave the stage as it was.
void SetCoordinateMode(StateCache& c, uint32_t s, int mode) {
    if (mode == 0) {
        c.Stage(s, kTssTexCoordIndex, s);
        c.Stage(s, kTssTextureTransformFlags, kTtfDisable);
    } else if (mode == 1 || mode == 2) {
        math::Matrix t;
        uint32_t index;
        if (mode == 1) {
            // Camera-space normals (-1..1) to texture space (0..1), v downwards.
            t = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
            index = kTciCameraSpaceNormal;
        } else {
            // Reflection vectors back from camera space to the world the cube was made in.
            math::Matrix view;
            c.Device()->GetTransform(kTransformView, &view);
            // Clearing the translation inverts only the view's rotation, which is all a direction
            // needs; a matrix without an inverse falls back to identity.
            view.m[3][0] = view.m[3][1] = view.m[3][2] = 0;
            if (!math::Inverse(view, &t)) t = math::Matrix::Identity();
            index = kTciCameraSpaceReflectionVector;
        }
        // Only stages 0 to 2 get a texture transform here; higher stages take the coordinate index
        // and flags alone.
        if (s < 3) c.Device()->SetTransform(kTransformTexture0 + s, &t);
        c.Stage(s, kTssTexCoordIndex, index);
        c.Stage(s, kTssTextureTransformFlags, mode == 1 ? kTtfCount2 : kTtfCount3);
    } else if (mode == 3) {
        c.Stage(s, kTssTexCoordIndex, 0);
        c.Stage(s, kTssTextureTransformFlags, kTtfDisable);
    } else if (mode >= 10 && mode <= 17) {
        c.Stage(s, kTssTexCoordIndex, uint32_t(mode - 10));
        c.Stage(s, kTssTextureTransformFlags, kTtfDisable);
    }
}

// First disables the stages the previous mesh used beyond this one's count, e.g. 3 used before and
// 1 now disables stages 1 and 2. With no textures, stage 0 is disabled and one stage stays
// counted. Each entry sets the stage it names, and entries naming a stage past the limit are
// skipped.
void SetStages(ObjectManager& m, const MeshRecord& mesh) {
    StateCache& c = m.cache;
    uint32_t count = uint32_t(std::min<size_t>(mesh.textures.size(), kMaxTextureStages));
    for (uint32_t s = count; s < m.stagesUsed; ++s) c.Stage(s, kTssColorOp, kTopDisable);
    if (count == 0) c.Stage(0, kTssColorOp, kTopDisable);
    m.stagesUsed = std::max(count, 1u);
    for (uint32_t i = 0; i < count; ++i) {
        const TextureStage& t = mesh.textures[i];
        uint32_t s = uint32_t(t.stage);
        if (s >= uint32_t(kMaxTextureStages)) continue;
        c.Sampler(s, kSampAddressU, t.addressU);
        c.Sampler(s, kSampAddressV, t.addressV);
        c.Sampler(s, kSampMagFilter, t.magFilter);
        c.Sampler(s, kSampMinFilter, t.minFilter);
        c.Sampler(s, kSampMipFilter, t.mipFilter);
        // With the factor as colour, stage 0's second argument becomes the texture factor.
        uint32_t arg2 = s == 0 && m.factorAsColour ? kTaTFactor : t.colourArg2;
        c.Stage(s, kTssColorOp, t.colourOp);
        c.Stage(s, kTssColorArg1, t.colourArg1);
        c.Stage(s, kTssColorArg2, arg2);
        // With the factor as alpha, the alpha operations are left as they are.
        if (!m.factorAsAlpha) {
            if (!mesh.alphaFactorOn) {
                c.Stage(s, kTssAlphaOp, t.colourOp);
                c.Stage(s, kTssAlphaArg1, t.colourArg1);
                c.Stage(s, kTssAlphaArg2, arg2);
            } else if (i + 1 == count) {
                // The factor's alpha times the texture's, on the last stage.
                c.Stage(s, kTssAlphaOp, t.colourOp);
                c.Stage(s, kTssAlphaArg2, t.colourArg1);
                c.Stage(0, kTssAlphaArg1, kTaTFactor);
                c.Render(kRsTextureFactor, mesh.alphaFactor);
            }
        }
        SetCoordinateMode(c, s, t.coordinateMode);
        // The second texture is bound when the stage has no first one.
        c.Texture(s, t.texture ? t.texture : t.secondTexture);
    }
}

}  // namespace

// Skips invisible meshes, those with nothing to draw and those not yet placed in a buffer.
// Otherwise it sets the flags, vertex format and stages before any point states, then submits.
void DrawMesh(ObjectManager& m, const MeshRecord& mesh) {
    if (!mesh.visible) return;
    uint32_t count = DrawablePrimitives(mesh);
    if (!count || !mesh.slot.Placed()) return;
    CoreData* core = S().link.core;
    ApplyFlags(m, mesh, core && core->fogAvailable);
    m.cache.Fvf(mesh.format);
    SetStages(m, mesh);
    StateCache& c = m.cache;
    bool points = mesh.primitiveType == kPointList;
    if (points) {
        // A radius of 0 or below draws as 50; the point size is radius / 100 (0.5 for 50) and its
        // maximum is the radius.
        float radius = mesh.radius > 0 ? mesh.radius : 50;
        c.Render(kRsPointScaleEnable, 1);
        c.Render(kRsPointSize, Bits(radius / 100));
        c.Render(kRsPointSizeMin, 0);
        c.Render(kRsPointSizeMax, Bits(radius));
        c.Render(kRsPointScaleA, 0);
        c.Render(kRsPointScaleB, 0);
        c.Render(kRsPointScaleC, Bits(2));
        c.Render(kRsPointSpriteEnable, 1);
    }
    SubmitMesh(m, mesh, count);
    // Point sprites are turned off again so the next mesh is not drawn as points.
    if (points) {
        c.Render(kRsPointSpriteEnable, 0);
        c.Render(kRsPointScaleEnable, 0);
    }
}

}  // namespace nk::objects
