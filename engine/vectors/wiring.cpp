// The vector bank's module entries.
#include "engine/vectors/state.h"

namespace nk {
namespace {

using vectors::S;

bool Constructor() {
    S() = vectors::State{};
    return true;
}
// Items live until the process ends.
void Destructor() {}
void SetErrorHandler(int* cell) {
    S().link.errorCell = cell;
}
void PassCoreData(CoreData* core) {
    S().link.core = core;
    S().reporting = true;
    S().camera = vectors::TakeCameraLink();
}
// The bank holds no device objects; the viewport is read afresh by each projection.
void RefreshD3D(int) {}

}  // namespace

void WireVectorsModule(EntryTable& t) {
    t.module[kModuleVectors] = {Constructor, Destructor, SetErrorHandler, PassCoreData, RefreshD3D};
}

}  // namespace nk
