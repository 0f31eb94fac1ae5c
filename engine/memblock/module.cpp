// The module's entries. Blocks hold no device objects and survive a display reset, so
// there is no RefreshD3D.
#include "engine/core/entries.h"
#include "engine/memblock/state.h"

namespace nk {

namespace {

using memblock::State;

void FreeAll() {
    for (memblock::Block& b : State().blocks) memblock::Free(b);
}
bool Constructor() {
    FreeAll();
    return true;
}
void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

}  // namespace

void WireMemblockModule(EntryTable& t) {
    t.module[kModuleMemblock] = {Constructor, FreeAll, SetErrorHandler, PassCoreData, nullptr};
}

}  // namespace nk
