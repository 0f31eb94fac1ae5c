// The camera module's entries: start with camera 0, the frame loop's camera steps and the
// device refresh.
#include "engine/camera/state.h"
#include "engine/core/host.h"
#include "engine/display/services.h"

namespace nk::camera {

int NextCamera(int prepareNext);
int CurrentCamera();
void PrepareCamera0(int noClear);

namespace {

void ResetCamera0() {
    Camera& zero = *S().cameras[0];
    zero.backdrop = 0;
    zero.backdropColour = 0xFF000080;
    Reset(0, zero);
}

bool Constructor() {
    State& s = S();
    for (auto& [n, c] : s.cameras) ReleaseTarget(*c);
    ReleaseDepth();
    s = State{};
    s.device = display::GetDevice();
    if (!s.device) ReportRuntimeMessage("Failed to access D3D for camera DLL");
    s.cameras.emplace(0, std::make_unique<Camera>());
    ResetCamera0();
    return true;
}

void Destructor() {
    State& s = S();
    for (auto& [n, c] : s.cameras) ReleaseTarget(*c);
    ReleaseDepth();
    s.cameras.clear();
    if (s.link.core && s.link.core->currentCameraRecord) s.link.core->currentCameraRecord = nullptr;
    s.device = nullptr;
}

void SetErrorHandler(int* cell) { S().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    S().link.core = core;
    // The display size is known from here on.
    ResetCamera0();
    MakeCurrent(S().current);
    core->currentCameraNumber = S().drawing;
}

void RefreshD3D(int mode) {
    State& s = S();
    if (mode == 0) {
        // Image targets and the depth surface belong to the old device; the images themselves
        // are emptied by the image module.
        for (auto& [n, c] : s.cameras) ReleaseTarget(*c);
        ReleaseDepth();
        s.targetActive = false;
        s.device = nullptr;
        return;
    }
    s.device = display::GetDevice();
    Camera* zero = Find(0);
    const CoreData* core = s.link.core;
    if (!zero || !core || core->displayWidth <= 0 || core->displayHeight <= 0) return;
    zero->viewport = zero->fullViewport = {
        0, 0, uint32_t(core->displayWidth), uint32_t(core->displayHeight), 0, 1};
    if (zero->aspectOverride == 0) {
        zero->aspect = float(core->displayWidth) / float(core->displayHeight);
        UpdateProjection(*zero);
    }
}

}  // namespace

}  // namespace nk::camera

namespace nk {

void WireCameraModule(EntryTable& t) {
    t.module[kModuleCamera] = {camera::Constructor, camera::Destructor, camera::SetErrorHandler,
                               camera::PassCoreData, camera::RefreshD3D};
    t.camera = {camera::PrepareCamera0, camera::CurrentCamera, camera::NextCamera};
}

}  // namespace nk
