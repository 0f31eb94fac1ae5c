// The camera bank: lookups, defaults, making, deleting and choosing the current camera.
#include "engine/camera/camera.h"
#include "engine/camera/state.h"

namespace nk::camera {

// Keeps cameras in a number-ordered map of owned records inside one State that is built on first
// use, and resolves numbers against it. Find looks up without reporting anything, while Target
// checks the range and then existence, reporting 7201 or 7203. MakeCurrent and Reset also write
// the core record's raw current-camera pointer, so anything that erases a camera must repoint it,
// as DeleteCamera does by falling back to camera 0. Reset gives a camera its defaults and rebuilds
// its projection and view from them.
State& S() {
    static State state;
    return state;
}

Camera* Find(int number) {
    auto it = S().cameras.find(number);
    return it == S().cameras.end() ? nullptr : it->second.get();
}

Camera* Target(int number) {
    // An out-of-range number reports 7201 and never reaches the map, so 7203 only ever means a
    // valid number with no camera.
    if (!ValidNumber(number, 0)) {
        S().link.Error(7201);
        return nullptr;
    }
    Camera* c = Find(number);
    if (!c) S().link.Error(7203);
    return c;
}

void MakeCurrent(int number) {
    S().current = number;
    // Find gives null for a number with no camera, so the core record is cleared rather than left
    // pointing at an old record.
    if (CoreData* core = S().link.core) core->currentCameraRecord = Find(number);
}

namespace {

// The back buffer's size: the display size from the core record when there is one.
render::Viewport WholeScreen() {
    // These are the fallback values: 640 x 480 when neither the core record nor a back buffer
    // gives a size.
    render::Viewport vp{0, 0, 640, 480, 0, 1};
    if (const CoreData* core = S().link.core; core && core->displayWidth > 0) {
        vp.width = uint32_t(core->displayWidth);
        vp.height = uint32_t(core->displayHeight);
    } else if (render::Device* d = S().device) {
        render::Surface* back = nullptr;
        if (d->GetBackBuffer(0, 0, 0, &back) == render::kOk && back) {
            vp.width = back->GetWidth(), vp.height = back->GetHeight();
            back->Release();
        }
    }
    return vp;
}

}  // namespace

void Reset(int number, Camera& c) {
    c.fov = kDefaultFov;
    c.viewport = c.fullViewport = WholeScreen();
    // With no override the aspect follows the viewport; a 1024 x 768 screen gives 1.333.
    if (c.aspectOverride == 0) c.aspect = float(c.viewport.width) / float(c.viewport.height);
    c.position = {0, 0, 0};
    c.freeFlight = false;
    c.rotationOrder = 1;
    // Camera 0 keeps whatever backdrop settings it has; ResetCamera0 sets those before calling
    // here.
    if (number != 0) {
        c.backdrop = 1;
        c.backdropColour = 0xFF008000;
    }
    c.clipMode = 0;
    UpdateProjection(c);
    UpdateView(c);
    // The core record is pointed at this camera even when it is not the current number.
    if (CoreData* core = S().link.core) core->currentCameraRecord = &c;
}

}  // namespace nk::camera

namespace nk {

using namespace camera;

void MakeCamera(int c) {
    if (!ValidNumber(c, 0)) return S().link.Error(7201);
    if (c == 0) return S().link.Error(7205);
    // A duplicate number reports 7202 and leaves the existing camera as it is.
    if (Find(c)) return S().link.Error(7202);
    auto rec = std::make_unique<Camera>();
    Camera& cam = *rec;
    // The reference taken before the move stays valid because the map now owns that same heap
    // object.
    S().cameras.emplace(c, std::move(rec));
    Reset(c, cam);
}

void DeleteCamera(int c) {
    if (!ValidNumber(c, 0)) return S().link.Error(7201);
    if (c == 0) return S().link.Error(7205);
    Camera* cam = Target(c);
    if (!cam) return;
    // The camera's image target is freed while its record still exists.
    ReleaseTarget(*cam);
    CoreData* core = S().link.core;
    // The core record must not keep pointing at the record about to go.
    bool wasCurrent = S().current == c || (core && core->currentCameraRecord == cam);
    S().cameras.erase(c);
    // MakeCurrent(0) also repoints the core record at camera 0.
    if (wasCurrent) MakeCurrent(0);
}

void SetCurrentCamera(int c) {
    if (!ValidNumber(c, 0)) return S().link.Error(7201);
    // Camera 0 skips the existence check; any other number must name an existing camera.
    if (c != 0 && !Target(c)) return;
    MakeCurrent(c);
}

}  // namespace nk
