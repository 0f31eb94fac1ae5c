// Stencil shadows: the casters' volumes counted into the stencil buffer (z-pass: the
// fronts add, the backs take away), then the shadow colour laid over what they enclose.
// Z-pass miscounts while the camera is inside a volume.
#include "engine/light/services.h"
#include "engine/objects/pipeline/passes.h"
#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

using namespace render;

constexpr uint32_t kFvfXyz = 0x002, kFvfScreen = 0x044;

// Shadows are drawn only in draw mode 1, on its first pass, and only while shadow passes are
// switched on.
bool Active(const CoreData& core) {
    return Manager().shadows.passes && core.drawMode == 1 && core.passIndex == 0;
}

// Adds the primitives to the polygon counter and one draw to the second counter.
void Count(uint32_t primitives) {
    CoreData& core = *S().link.core;
    core.polygonCounter += int(primitives);
    core.secondCounter += 1;
}

// The shadow light: a point, or a direction (directional lights).
bool ShadowLight(const ShadowSettings& s, math::Vec3& light) {
    // A negative light number means the settings' own position, used as a point light.
    if (s.light < 0) {
        light = s.position;
        return false;
    }
    light::LightInfo info = light::Info(s.light);
    // Kind 1 gives a direction. Kind 0 falls back to the settings' position, and any other kind
    // uses the light's own position.
    if (info.kind == 1) {
        light = info.direction;
        return true;
    }
    light = info.kind ? info.position : s.position;
    return false;
}

}  // namespace

void DrawScreenQuad(StateCache& c, uint32_t colour) {
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
    };
    Viewport vp{};
    c.Device()->GetViewport(&vp);
    // The half-pixel shift lines the pre-transformed corners up with pixel centres. Example: a
    // viewport at (0,0) of 640 by 480 gives l = -0.5, t = -0.5, r = 639.5 and b = 479.5.
    float l = float(vp.x) - 0.5f, t = float(vp.y) - 0.5f, r = l + float(vp.width),
          b = t + float(vp.height);
    const Vertex quad[4] = {
        {l, t, 0, 1, colour}, {r, t, 0, 1, colour}, {l, b, 0, 1, colour}, {r, b, 0, 1, colour}};
    c.Device()->DrawPrimitiveUP(kTriangleStrip, 2, quad, sizeof quad[0]);
    // Drawing from memory unbinds the device's streams, so the cache must stop assuming them.
    c.ForgetStreams();
}

bool StencilAvailable(Device* d) {
    Surface* s = nullptr;
    if (!d || Failed(d->GetDepthStencilSurface(&s)) || !s) return false;
    Format f = s->GetFormat();
    s->Release();
    // Only these three depth formats are taken to carry a stencil; any other format counts as
    // having none.
    return f == kFormatD15S1 || f == kFormatD24S8 || f == kFormatD24X4S4;
}

void UpdateStencilMode() {
    CoreData* core = S().link.core;
    if (!core) return;
    int casters = 0, planes = 0;
    // Counts casters and mirror planes over every object, not just the visible ones.
    for (const auto& [number, o] : S().objects) {
        casters += o->shadowCaster;
        planes += o->reflectionPlane;
    }
    core->objectPrivate[0] = casters;
    core->objectPrivate[1] = planes;
    // One stencil effect at a time: mirrors win.
    core->drawMode = planes ? 2 : casters ? 1 : 0;
    // Without a stencil buffer (a later device) the reflection would cover the screen.
    core->passCount = planes && Manager().shadows.passes && StencilAvailable(S().device) ? 2 : 1;
}

void StencilStart() {
    Device* d = S().device;
    CoreData* core = S().link.core;
    if (!d || !core) return;
    // The mode is worked out only on pass 0, so both passes of a frame use the same mode and pass
    // count.
    if (core->passIndex == 0) UpdateStencilMode();
    // The volumes count up from zero, so the stencil must be cleared before any volume is drawn.
    if (Active(*core)) d->Clear(0, nullptr, kClearStencil, 0, 1.0f, 0);
    if (ReflectedPass(*core)) BeginReflectedPass(Manager());
}

void DrawShadowVolumes(ObjectManager& m) {
    CoreData& core = *S().link.core;
    if (!Active(core)) return;
    StateCache& c = m.cache;
    math::Vec3 light;
    bool directional = ShadowLight(m.shadows, light);
    c.Render(kRsSlopeScaleDepthBias, 0x3DCCCCCDu);  // 0.1: off the caster's own faces
    c.Render(kRsZWriteEnable, 0);
    c.Render(kRsStencilEnable, 1);
    c.Render(kRsStencilFunc, kCmpAlways);
    c.Render(kRsStencilRef, 1);
    c.Render(kRsStencilMask, 0xFFFFFFFFu);
    c.Render(kRsStencilWriteMask, 0xFFFFFFFFu);
    c.Render(kRsStencilFail, kStencilKeep);
    c.Render(kRsStencilZFail, kStencilKeep);
    c.Render(kRsAlphaBlendEnable, 1);
    // Blending with zero and one leaves the colour buffer as it was, so the volumes change only
    // the stencil.
    c.Render(kRsSrcBlend, kBlendZero);
    c.Render(kRsDestBlend, kBlendOne);
    c.Render(kRsFogEnable, 0);
    c.Render(kRsLighting, 0);
    c.Fvf(kFvfXyz);
    uint32_t bit = CameraBit(core.currentCameraNumber);
    for (const ListedObject& l : m.visible) {
        ObjectRecord& o = *l.object;
        if (!o.shadowCaster || !(o.cameraMask & bit) || !o.visible) continue;
        for (ShadowVolume& v : o.shadowVolumes) {
            if (size_t(v.limb) >= o.frames.size()) continue;
            // The limb's combined matrix times the object's world places the volume. Its inverse
            // takes the light into the volume's own space, which SweepShadowVolume expects.
            math::Matrix world = o.frames[size_t(v.limb)]->combined * o.world, inverse;
            if (!math::Inverse(world, &inverse)) continue;
            SweepShadowVolume(v,
                              directional ? math::TransformNormal(light, inverse)
                                          : math::TransformCoord(light, inverse),
                              directional);
            uint32_t triangles = uint32_t(v.quads.size() / 3);
            if (!triangles) continue;
            c.World(world);
            // With counter-clockwise culling the front faces are drawn and increment the stencil.
            // The second draw culls them and decrements where the back faces pass the depth test.
            // Each volume is therefore drawn twice, and each draw is counted.
            const uint32_t sides[2][2] = {{kCullCounterClockwise, kStencilIncr},
                                          {kCullClockwise, kStencilDecr}};
            for (const auto& side : sides) {
                c.Render(kRsCullMode, side[0]);
                c.Render(kRsStencilPass, side[1]);
                if (Succeeded(c.Device()->DrawPrimitiveUP(kTriangleList, triangles, v.quads.data(),
                                                          sizeof(math::Vec3))))
                    Count(triangles);
                c.ForgetStreams();
            }
        }
    }
    c.Render(kRsCullMode, kCullCounterClockwise);
    c.Render(kRsStencilEnable, 0);
    c.Render(kRsAlphaBlendEnable, 0);
    c.Render(kRsZWriteEnable, 1);
    c.Render(kRsSlopeScaleDepthBias, 0);
    c.Render(kRsDepthBias, 0);
}

void StencilEnd() {
    Device* d = S().device;
    CoreData* core = S().link.core;
    if (!d || !core) return;
    ObjectManager& m = Manager();
    if (ReflectedPass(*core)) EndReflectedPass(m);
    if (!Active(*core)) return;
    StateCache& c = m.cache;
    // Other modules have drawn since the volumes, so the cached values are read back before any
    // state is set.
    c.Load(d);
    c.Render(kRsZEnable, 0);
    c.Render(kRsZWriteEnable, 0);
    c.Render(kRsStencilEnable, 1);
    c.Render(kRsStencilMask, 0xFFFFFFFFu);
    c.Render(kRsStencilWriteMask, 0xFFFFFFFFu);
    c.Render(kRsStencilFail, kStencilKeep);
    c.Render(kRsStencilZFail, kStencilKeep);
    c.Render(kRsAlphaBlendEnable, 1);
    c.Render(kRsSrcBlend, kBlendSrcAlpha);
    c.Render(kRsDestBlend, kBlendInvSrcAlpha);
    c.Render(kRsAlphaTestEnable, 0);
    c.Render(kRsFogEnable, 0);
    c.Render(kRsCullMode, kCullNone);
    c.Render(kRsFillMode, kFillSolid);
    c.Stage(0, kTssColorOp, kTopSelectArg1);
    c.Stage(0, kTssColorArg1, kTaDiffuse);
    c.Stage(0, kTssAlphaOp, kTopSelectArg1);
    c.Stage(0, kTssAlphaArg1, kTaDiffuse);
    c.Stage(1, kTssColorOp, kTopDisable);
    c.Fvf(kFvfScreen);
    const ShadowSettings& s = m.shadows;
    // Example: strength 192 and 3 layers give a step of 64. The quad for k = 1 draws alpha 64
    // where the stencil is 1, the quad for k = 2 draws alpha 128 where it is 2, and the last quad
    // draws alpha 192 over every count still nonzero.
    uint32_t layers = uint32_t(s.layers), step = s.strength / layers;
    // Where k volumes overlap (k below the layer count) the shadow is k layers deep; the
    // stencil there is cleared so that the last quad leaves it alone.
    for (uint32_t k = 1; k < layers; ++k) {
        c.Render(kRsStencilFunc, kCmpEqual);
        c.Render(kRsStencilRef, k);
        c.Render(kRsStencilPass, kStencilZero);
        // Shifting by 24 places the layer's alpha in the top byte of the colour.
        DrawScreenQuad(c, (k * step) << 24 | s.colour);
    }
    // Counts 1 to layers - 1 are already zero here, so this quad covers only the deeper overlaps.
    c.Render(kRsStencilFunc, kCmpNotEqual);
    c.Render(kRsStencilRef, 0);
    c.Render(kRsStencilPass, kStencilKeep);
    DrawScreenQuad(c, (step * layers) << 24 | s.colour);
    c.Render(kRsZEnable, 1);
    c.Render(kRsZWriteEnable, 1);
    c.Render(kRsStencilEnable, 0);
    c.Render(kRsAlphaBlendEnable, 0);
    c.Render(kRsCullMode, kCullCounterClockwise);
}

}  // namespace nk::objects
