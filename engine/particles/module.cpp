// The particle module's entries. Systems hold device buffers: a device going away takes every
// system with it.
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/particles/state.h"

namespace nk::particles {

State& S() {
    static State state;
    return state;
}

namespace {

bool Constructor() {
    State& s = S();
    s.systems.Clear();
    s.device = display::GetDevice();
    return true;
}

void Destructor() {
    S().systems.Clear();
    S().device = nullptr;
}

void SetErrorHandler(int* cell) { S().link.errorCell = cell; }

void PassCoreData(CoreData* core) { S().link.core = core; }

void RefreshD3D(int mode) {
    if (mode == 0) {
        S().systems.Clear();
        S().device = nullptr;
        return;
    }
    Constructor();
}

}  // namespace

}  // namespace nk::particles

namespace nk {

void WireParticlesModule(EntryTable& t) {
    t.module[kModuleParticles] = {particles::Constructor, particles::Destructor,
                                  particles::SetErrorHandler, particles::PassCoreData,
                                  particles::RefreshD3D};
    t.scene.Particles = particles::DrawAll;
}

}  // namespace nk
