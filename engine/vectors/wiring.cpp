// The vector bank's module entries.
#include "engine/vectors/state.h"

namespace nk {
namespace {

using vectors::S;

bool Constructor() {
    S() = vectors::State{};
    S().device = vectors::TakeDevice();
    return true;
}
// Items live until the process ends.
void Destructor() {}
void SetErrorHandler(int* cell) { S().link.errorCell = cell; }
void PassCoreData(CoreData* core) {
    S().link.core = core;
    S().reporting = true;
    S().camera = vectors::TakeCameraLink();
}
// The bank holds no device objects; after a mode change it takes the new device.
void RefreshD3D(int mode) { S().device = mode == 1 ? vectors::TakeDevice() : nullptr; }

}  // namespace

void WireVectorsModule(EntryTable& t) {
    t.module[kModuleVectors] = {Constructor, Destructor, SetErrorHandler, PassCoreData, RefreshD3D};
}

}  // namespace nk
