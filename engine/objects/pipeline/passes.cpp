// The object passes of a frame. Each starts from the same device states, read back into
// the cache first: other modules draw in between.
#include "engine/objects/pipeline/passes.h"

#include <algorithm>
#include <limits>

#include "engine/camera/services.h"
#include "engine/objects/pipeline/hooks.h"
#include "engine/objects/pipeline/pipeline.h"
#include "engine/objects/state.h"

namespace nk::objects {

namespace {

using namespace render;

constexpr float kLockedFieldOfView = 61.962135f;
constexpr Material kDefaultMaterial{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 10};

// The device and the core record, or null between device changes.
Device* Ready() {
    State& s = S();
    // This returns null while no core record is linked, which makes every pass entry do nothing.
    return s.link.core ? s.device : nullptr;
}

// The colours meshes change go back, or the next pass would read them back as the
// scene's own.
void EndPass(ObjectManager& m) {
    StateCache& c = m.cache;
    // The fog and ambient colours go back to the values ResetPassStates read from the device at
    // the start of the pass.
    c.Render(kRsFogColor, m.savedFog);
    c.Render(kRsAmbient, m.savedAmbient);
    if (m.lastFieldOfView != 0) {
        camera::RestoreFieldOfView();
        m.lastFieldOfView = 0;
    }
    // Stage 0's filters and coordinate index return to the values ResetPassStates sets.
    c.Sampler(0, kSampMagFilter, kFilterLinear);
    c.Sampler(0, kSampMinFilter, kFilterLinear);
    c.Sampler(0, kSampMipFilter, kFilterLinear);
    c.Stage(0, kTssTexCoordIndex, 0);
}

bool InCamera(const ObjectRecord& o) {
    // Tests the bit of the camera being drawn against the object's camera mask.
    return o.cameraMask & CameraBit(S().link.core->currentCameraNumber);
}

}  // namespace

ObjectManager& Manager() { return S().manager; }

void ResetPassStates(ObjectManager& m) {
    StateCache& c = m.cache;
    // The device's current states are read into the cache first. The fog and ambient colours saved
    // next are therefore whatever other modules left set.
    c.Load(S().device);
    m.savedAmbient = c.RenderValue(kRsAmbient);
    m.savedFog = c.RenderValue(kRsFogColor);
    c.Render(kRsFillMode, kFillSolid);
    c.Render(kRsLighting, 1);
    c.Render(kRsFogEnable, 0);
    c.Render(kRsAlphaTestEnable, 0);
    c.Render(kRsAlphaFunc, kCmpAlways);
    c.Render(kRsZEnable, 1);
    c.Render(kRsZWriteEnable, 1);
    c.Render(kRsAlphaBlendEnable, 0);
    c.Render(kRsDepthBias, 0);
    c.Render(kRsSlopeScaleDepthBias, 0);
    c.Render(kRsColorVertex, 1);
    c.Render(kRsDiffuseMaterialSource, kMcsColor1);
    c.Render(kRsSpecularMaterialSource, kMcsMaterial);
    c.Render(kRsAmbientMaterialSource, kMcsMaterial);
    c.Render(kRsEmissiveMaterialSource, kMcsMaterial);
    c.Render(kRsSpecularEnable, 1);
    c.Material(kDefaultMaterial);
    for (uint32_t s = 0; s < uint32_t(kMaxTextureStages); ++s) {
        c.Sampler(s, kSampAddressU, kAddressWrap);
        c.Sampler(s, kSampAddressV, kAddressWrap);
        c.Sampler(s, kSampMagFilter, kFilterLinear);
        c.Sampler(s, kSampMinFilter, kFilterLinear);
        c.Sampler(s, kSampMipFilter, kFilterLinear);
        // Only stage 0 starts enabled, modulating texture by diffuse. stagesUsed 1 records this
        // for the next mesh.
        c.Stage(s, kTssColorOp, s == 0 ? kTopModulate : kTopDisable);
        c.Stage(s, kTssTexCoordIndex, s);
        c.Stage(s, kTssTextureTransformFlags, kTtfDisable);
    }
    c.Stage(0, kTssColorArg1, kTaTexture);
    c.Stage(0, kTssColorArg2, kTaDiffuse);
    m.stagesUsed = 1;
    m.lastFieldOfView = 0;
    m.factorAsColour = m.factorAsAlpha = false;
}

void Update() {
    Device* d = Ready();
    if (!d) return;
    ObjectManager& m = Manager();
    CoreData& core = *S().link.core;
    // Only pass 0 clears the drawn list, so later passes append to it.
    if (core.passIndex == 0) m.drawn.clear();
    ResetPassStates(m);
    // The reflected pass mirrors the view, which reverses winding, so the default cull flips with
    // it.
    m.defaultCull = ReflectedPass(core) ? kCullClockwise : kCullCounterClockwise;
    math::Matrix view, projection;
    d->GetTransform(kTransformView, &view);
    d->GetTransform(kTransformProjection, &projection);
    // Order matters here. Animation moves before culling. Each level of detail is chosen before
    // the hook that animates that level's meshes. Buffers are prepared last, so changed vertices
    // are copied in.
    AdvanceAnimations();
    BuildFrustum(m, view * projection);
    UpdateSortedList(m);
    BuildVisibleList(m);
    for (const ListedObject& l : m.visible) {
        ChooseLevelOfDetail(*l.object);
        AnimateVisibleObject(*l.object);
    }
    PrepareBuffers(m);
    m.cache.Render(kRsCullMode, m.defaultCull);

    // Pass 0: the solid objects. Levels of detail go by camera 0, whichever is drawn.
    math::Vec3 eye = camera::Position(0);
    for (const ListedObject& l : m.visible) {
        ObjectRecord& o = *l.object;
        // A mirror shows only its reflection, drawn in the passes after.
        if (!InCamera(o) || o.layered || (o.reflectionPlane && core.passCount == 2)) continue;
        // The distance is always from camera 0, whichever camera is being drawn.
        if (o.hasLevelsOfDetail) o.cameraDistance = CameraDistance(o, eye);
        DrawObject(m, o, l.number);
    }
    MarkReflectionPlanes(m);
    DrawShadowVolumes(m);
    EndPass(m);
}

void DrawTransparency() {
    Device* d = Ready();
    if (!d) return;
    ObjectManager& m = Manager();
    ResetPassStates(m);
    // Distances from the camera being drawn; priority objects go behind everything.
    math::Vec3 eye = camera::Position(S().link.core->currentCameraNumber);
    // Priority objects get camera 0's far distance. `lowest` tracks the smallest height among
    // them.
    float far = camera::FarDistance(0);
    float lowest = std::numeric_limits<float>::max();
    bool priority = false;
    m.layered.clear();
    for (const ListedObject& l : m.visible) {
        ObjectRecord& o = *l.object;
        if (!InCamera(o) || o.noDepth || o.lockedToScreen || !(o.ghost || o.sortedTransparency))
            continue;
        float distance = far;
        if (o.transparencyPriority) {
            lowest = std::min(lowest, o.position.y);
            priority = true;
        } else {
            distance = CameraDistance(o, eye);
        }
        m.layered.push_back({&o, l.number, distance});
    }
    // Whatever lies below a priority object is drawn before it.
    if (priority)
        for (LayeredObject& e : m.layered) {
            const ObjectRecord& o = *e.object;
            float height = (o.boundsMax.y - o.boundsMin.y) * o.scale.y;
            // A non-priority object whose bottom lies below the lowest priority object gains
            // `far`, so it sorts among the farthest. Example: far 1000, lowest 10, an object at y
            // 12 with scaled height 5 has bottom 7 < 10, so its distance rises by 1000.
            if (!o.transparencyPriority && o.position.y - height < lowest) e.distance += far;
        }
    // Farthest first; the stable sort keeps visible-list order among equal distances.
    std::stable_sort(
        m.layered.begin(), m.layered.end(),
        [](const LayeredObject& a, const LayeredObject& b) { return a.distance > b.distance; });
    for (const LayeredObject& e : m.layered) DrawObject(m, *e.object, e.number);
    EndPass(m);
}

void DrawLockedPass() {
    Device* d = Ready();
    if (!d) return;
    // Drawn once, over the reflection too: drawn in both passes, a ghost would double.
    const CoreData& core = *S().link.core;
    // Returns early on every pass but the last. With passCount 2, pass 0 returns here.
    if (core.passIndex + 1 < core.passCount) return;
    ObjectManager& m = Manager();
    ResetPassStates(m);
    bool noDepth = std::any_of(m.visible.begin(), m.visible.end(), [](const ListedObject& l) {
        return l.object->noDepth && InCamera(*l.object);
    });
    // Sweep 0 draws locked objects that use depth. Sweep 1, run only when some noDepth object is
    // in this camera, first clears depth and then draws every noDepth object over everything drawn
    // before.
    for (int sweep = 0; sweep < 2; ++sweep) {
        if (sweep == 1) {
            if (!noDepth) break;
            d->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0);
        }
        bool locked = false;  // a run of locked objects is being drawn
        math::Matrix view;
        auto unlock = [&] {
            d->SetTransform(kTransformView, &view);
            camera::RestoreFieldOfView();
            m.lastFieldOfView = 0;
            locked = false;
        };
        for (const ListedObject& l : m.visible) {
            ObjectRecord& o = *l.object;
            if (!InCamera(o) || (sweep == 0 ? !o.lockedToScreen || o.noDepth : !o.noDepth))
                continue;
            // Entering a run of locked objects saves the view, draws from an identity view at the
            // locked field of view, and clears depth so the run lies over the scene. Leaving the
            // run restores the view. Each new run clears depth again.
            if (o.lockedToScreen && !locked) {
                d->GetTransform(kTransformView, &view);
                const math::Matrix identity = math::Matrix::Identity();
                d->SetTransform(kTransformView, &identity);
                camera::SetDrawnFieldOfView(kLockedFieldOfView);
                d->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0);
                locked = true;
            } else if (!o.lockedToScreen && locked) {
                unlock();
            }
            DrawObject(m, o, l.number);
        }
        // A run still open at the end of a sweep gets its view and field of view back before the
        // next sweep.
        if (locked) unlock();
    }
    EndPass(m);
}

}  // namespace nk::objects
