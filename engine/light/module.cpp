// The light module's entries: light 0 and the defaults at start, everything pushed again
// to a new device.
#include "engine/display/services.h"
#include "engine/light/state.h"

namespace nk::light {

namespace {

void PushAll() {
    for (auto& [n, l] : S().lights) Push(n, *l);
    PushAmbient();
    PushFog();
    PushSwitches();
}

bool Constructor() {
    State& s = S();
    s = State{};
    s.device = display::GetDevice();
    auto zero = std::make_unique<Light>();
    Directional(0, *zero, {0.1f, -0.7f, 0.2f});
    s.lights.emplace(0, std::move(zero));
    PushAmbient();
    if (s.device) s.device->SetRenderState(render::kRsFogEnable, 0);
    return true;
}

void Destructor() {
    S().lights.clear();
    S().device = nullptr;
}

void SetErrorHandler(int* cell) { S().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    S().link.core = core;
    core->fogAvailable = 0;
}

// Lights are plain descriptions: a new device gets every one again.
void RefreshD3D(int mode) {
    S().device = mode == 1 ? display::GetDevice() : nullptr;
    if (mode == 1) PushAll();
}

}  // namespace

}  // namespace nk::light

namespace nk {

void WireLightModule(EntryTable& t) {
    t.module[kModuleLight] = {light::Constructor, light::Destructor, light::SetErrorHandler,
                              light::PassCoreData, light::RefreshD3D};
}

}  // namespace nk
