#include "engine/animation/state.h"
#include "engine/core/entries.h"

namespace nk {

namespace animation {

AnimationState& State() {
    static AnimationState state;
    return state;
}

void DeleteSlot(Slot& slot) { slot = Slot{}; }

namespace {

void ClearSlots() {
    for (Slot& slot : State().slots) DeleteSlot(slot);
}

bool Constructor() {
    ClearSlots();
    return true;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

void RefreshD3D(int mode) {
    ClearSlots();
    if (mode == 1) PassCoreData(State().link.core);
}

// Called every frame. With no video decoder no slot ever holds an animation, so there is
// nothing to advance or restart.
void Update() {}

}  // namespace
}  // namespace animation

void WireAnimationModule(EntryTable& t) {
    t.module[kModuleAnimation] = {animation::Constructor, animation::ClearSlots,
                                  animation::SetErrorHandler, animation::PassCoreData,
                                  animation::RefreshD3D};
    t.update.Animation = animation::Update;
}

}  // namespace nk
