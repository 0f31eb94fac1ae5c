// The animation module's one state: a slot per animation number.
#pragma once
#include <cstdint>

#include "engine/core/module.h"

namespace nk::animation {

inline constexpr int kAnimations = 32;

enum : int {
    kNumberOutOfRange = 2001,
    kCannotLoad = 2002,
    kNoAnimation = 2004,
    kImageNumberOutOfRange = 501,
};

struct Slot {
    uint8_t exists = 0, playing = 0, paused = 0, looping = 0;
    int volume = 100, speed = 100;
    int left = 0, top = 0, right = 0, bottom = 0;  // where it shows
};

struct AnimationState {
    ModuleLink link;
    Slot slots[kAnimations + 1];  // slot 0 is never used
};

AnimationState& State();

// Empties the slot (releasing what a loaded animation would hold).
void DeleteSlot(Slot& slot);

}  // namespace nk::animation
