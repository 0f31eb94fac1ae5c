// Stencil mirrors. After the solid objects the planes are drawn into the stencil buffer
// only; a second pass then draws the whole scene reflected through the first plane where
// the stencil holds 1, over a dark backing and under a tint.
#include "engine/camera/services.h"
#include "engine/objects/pipeline/passes.h"
#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

using namespace render;

constexpr uint32_t kFvfScreen = 0x044;
constexpr uint32_t kMirrorBacking = 0xFF000088;  // where the reflection shows nothing

// Quads over the viewport in one colour where the stencil holds 1.
void QuadStates(StateCache& c) {
    c.Render(kRsZEnable, 0);
    c.Render(kRsZWriteEnable, 0);
    c.Render(kRsStencilEnable, 1);
    c.Render(kRsStencilFunc, kCmpEqual);
    c.Render(kRsStencilRef, 1);
    c.Render(kRsStencilMask, 0xFFFFFFFFu);
    c.Render(kRsStencilFail, kStencilKeep);
    c.Render(kRsStencilZFail, kStencilKeep);
    c.Render(kRsStencilPass, kStencilKeep);
    c.Render(kRsAlphaTestEnable, 0);
    c.Render(kRsFogEnable, 0);
    c.Render(kRsCullMode, kCullNone);
    c.Render(kRsFillMode, kFillSolid);
    c.Render(kRsAlphaBlendEnable, 1);
    c.Stage(0, kTssColorOp, kTopSelectArg1);
    c.Stage(0, kTssColorArg1, kTaDiffuse);
    c.Stage(0, kTssAlphaOp, kTopSelectArg1);
    c.Stage(0, kTssAlphaArg1, kTaDiffuse);
    c.Stage(1, kTssColorOp, kTopDisable);
    c.Fvf(kFvfScreen);
}

}  // namespace

bool ReflectedPass(const CoreData& core) { return core.drawMode == 2 && core.passIndex == 1; }

void MarkReflectionPlanes(ObjectManager& m) {
    const CoreData& core = *S().link.core;
    if (core.drawMode != 2 || core.passCount != 2 || core.passIndex != 0) return;
    StateCache& c = m.cache;
    c.Render(kRsStencilEnable, 1);
    c.Render(kRsStencilFunc, kCmpAlways);
    c.Render(kRsStencilRef, 1);
    c.Render(kRsStencilMask, 0xFFFFFFFFu);
    c.Render(kRsStencilWriteMask, 0xFFFFFFFFu);
    c.Render(kRsStencilFail, kStencilZero);
    c.Render(kRsStencilZFail, kStencilKeep);
    c.Render(kRsStencilPass, kStencilReplace);
    // The plane itself never shows: only the reflection does.
    c.Render(kRsColorWriteEnable, 0);
    c.Device()->Clear(0, nullptr, kClearStencil, 0, 1.0f, 0);
    m.markingPlanes = true;
    bool first = true;
    uint32_t bit = CameraBit(core.currentCameraNumber);
    for (const ListedObject& l : m.visible) {
        ObjectRecord& o = *l.object;
        if (!o.reflectionPlane || !(o.cameraMask & bit) || !o.visible) continue;
        if (first) {
            m.reflection.plane = math::Normalize(math::PlaneFromPointNormal(o.position, o.look));
            m.reflection.clip = o.reflectionClip;
            first = false;
        }
        DrawObject(m, o, l.number);
    }
    m.markingPlanes = false;
    c.Render(kRsColorWriteEnable,
             kColorWriteRed | kColorWriteGreen | kColorWriteBlue | kColorWriteAlpha);
    c.Render(kRsStencilEnable, 0);
    c.Render(kRsZWriteEnable, 1);
    c.Render(kRsAlphaBlendEnable, 0);
}

void BeginReflectedPass(ObjectManager& m) {
    Device* d = S().device;
    CoreData& core = *S().link.core;
    ReflectionSettings& r = m.reflection;
    StateCache& c = m.cache;
    c.Load(d);
    d->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0);
    d->GetTransform(kTransformView, &r.savedView);
    const math::Matrix mirror = math::Reflect(r.plane), view = mirror * r.savedView;
    d->SetTransform(kTransformView, &view);
    // What the world modules take for the camera while the reflection is drawn.
    math::Vec3 eye = math::TransformCoord(camera::Position(core.currentCameraNumber), mirror);
    core.mirrorCameraPosition[0] = eye.x;
    core.mirrorCameraPosition[1] = eye.y;
    core.mirrorCameraPosition[2] = eye.z;
    // The camera's own clip plane comes back at the end.
    r.savedClipEnable = c.RenderValue(kRsClipPlaneEnable);
    d->GetClipPlane(0, r.savedClipPlane);
    r.savedFogEnable = c.RenderValue(kRsFogEnable);
    if (r.clip) {
        // What lies behind the mirror must not appear in it.
        const float plane[4] = {r.plane.a, r.plane.b, r.plane.c, r.plane.d};
        d->SetClipPlane(0, plane);
        c.Render(kRsClipPlaneEnable, r.savedClipEnable | 1);
    }
    QuadStates(c);
    c.Render(kRsSrcBlend, kBlendOne);
    c.Render(kRsDestBlend, kBlendZero);
    DrawScreenQuad(c, kMirrorBacking);
    // The stencil test stays on: the reflected scene shows only on the planes.
    c.Render(kRsZEnable, 1);
    c.Render(kRsFogEnable, r.savedFogEnable);
    c.Render(kRsZWriteEnable, 1);
    c.Render(kRsAlphaBlendEnable, 0);
    // Mirrored, the front faces turn the other way round.
    c.Render(kRsCullMode, kCullClockwise);
    m.defaultCull = kCullClockwise;
}

void EndReflectedPass(ObjectManager& m) {
    Device* d = S().device;
    ReflectionSettings& r = m.reflection;
    StateCache& c = m.cache;
    c.Load(d);
    QuadStates(c);
    c.Render(kRsSrcBlend, kBlendSrcAlpha);
    c.Render(kRsDestBlend, kBlendInvSrcAlpha);
    DrawScreenQuad(c, r.tint);
    c.Render(kRsFogEnable, r.savedFogEnable);
    d->SetClipPlane(0, r.savedClipPlane);
    c.Render(kRsClipPlaneEnable, r.savedClipEnable);
    c.Render(kRsStencilEnable, 0);
    c.Render(kRsZEnable, 1);
    c.Render(kRsZWriteEnable, 1);
    c.Render(kRsAlphaBlendEnable, 0);
    c.Render(kRsCullMode, kCullCounterClockwise);
    m.defaultCull = kCullCounterClockwise;
    d->SetTransform(kTransformView, &r.savedView);
}

}  // namespace nk::objects
