// The CSG module's entries. It holds no device objects, so it has no RefreshD3D.
#include "engine/csg/services.h"
#include "engine/csg/state.h"

namespace nk {

namespace {

using csg::S;

bool Constructor() {
    S() = csg::State{};
    return true;
}
void SetErrorHandler(int* cell) { S().link.errorCell = cell; }
void PassCoreData(CoreData* core) { S().link.core = core; }

}  // namespace

void WireCsgModule(EntryTable& t) {
    t.module[kModuleCsg] = {Constructor, csg::DeleteStaticCollisionBoxes, SetErrorHandler,
                            PassCoreData, nullptr};
}

}  // namespace nk
