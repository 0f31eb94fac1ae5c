// The text module's entries and its wiring into the entry table.
#include "engine/core/entries.h"
#include "engine/text/state.h"

namespace nk {
namespace text {

TextState& State() {
    static TextState state;
    return state;
}

namespace {

bool Constructor() { return true; }
void Destructor() {}
void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }
void RefreshD3D(int mode) {}

}  // namespace
}  // namespace text

void WireTextModule(EntryTable& t) {
    t.module[kModuleText] = {text::Constructor, text::Destructor, text::SetErrorHandler,
                             text::PassCoreData, text::RefreshD3D};
}

}  // namespace nk
