/*
 * Runs the animation commands over the numbered slots in the shared animation state. Each command
 * first checks the number with InRange and, for most commands, checks the slot with Existing,
 * reporting errors through State().link.Error and then doing nothing more. Playback commands only
 * set a slot's flags and rectangle. LoadAnimation deletes any animation already in the number and
 * passes the path through the optional core hooks, but OpenVideo never succeeds, so every load
 * ends by reporting kCannotLoad. Queries go through Query and return 0 after an error.
 */
#include <cstring>

#include "engine/animation/animation.h"
#include "engine/animation/state.h"
#include "engine/core/bank.h"

namespace nk {

namespace {

using namespace animation;

constexpr size_t kPathBuffer = 780;  // room for the media path service

// Accepts 1 to kAnimations inclusive; slots are indexed by the number itself.
bool InRange(int n) {
    if (n >= 1 && n <= kAnimations) return true;
    State().link.Error(kNumberOutOfRange);
    return false;
}

// The slot of an existing animation, after the range (2001) and existence (2004) checks.
Slot* Existing(int n) {
    if (!InRange(n)) return nullptr;
    Slot& slot = State().slots[n];
    if (slot.exists) return &slot;
    State().link.Error(kNoAnimation);
    return nullptr;
}

void Place(Slot& slot, int left, int top, int right, int bottom) {
    slot.left = left, slot.top = top, slot.right = right, slot.bottom = bottom;
}

void Start(Slot& slot, bool loop) {
    slot.playing = 1;
    slot.paused = 0;
    slot.looping = loop;
}

// The loading step: no decoder is built in, so nothing loads.
bool OpenVideo(const char* /*path*/, Slot& /*slot*/) { return false; }

// field runs only when Existing succeeds, so every failed check returns 0.
template <typename Field>
int Query(int n, Field field) {
    Slot* slot = Existing(n);
    return slot ? field(*slot) : 0;
}

}  // namespace

void LoadAnimation(const char* fileName, int animation) {
    if (!InRange(animation)) return;
    Slot& slot = State().slots[animation];
    if (slot.exists) DeleteSlot(slot);
    char path[kPathBuffer] = {};
    // The buffer starts zeroed and at most 259 bytes are copied, so the path stays terminated.
    if (fileName) std::strncpy(path, fileName, 259);
    CoreData* core = State().link.core;
    if (core && core->ResolveMediaPath) core->ResolveMediaPath(path);
    if (core && core->UnscrambleMediaFile) core->UnscrambleMediaFile(path);
    // The rescramble hook runs whatever OpenVideo returns, pairing it with the unscramble.
    bool loaded = OpenVideo(path, slot);
    if (core && core->RescrambleMediaFile) core->RescrambleMediaFile(path);
    if (!loaded) State().link.Error(kCannotLoad);
}

void LoadDVDAnimation(int animation) {
    if (!InRange(animation)) return;
    DeleteSlot(State().slots[animation]);  // no disc player: the number stays empty
}

void DeleteAnimation(int animation) {
    if (Slot* slot = Existing(animation)) DeleteSlot(*slot);
}

void PlayAnimation(int animation) {
    if (Slot* slot = Existing(animation)) Start(*slot, false);
}

// Keeps the current size: a slot at left 10, right 110 played at x=50 becomes 50 to 150.
void PlayAnimation(int animation, int x, int y) {
    if (Slot* slot = Existing(animation)) {
        Place(*slot, x, y, x + slot->right - slot->left, y + slot->bottom - slot->top);
        Start(*slot, false);
    }
}

void PlayAnimation(int animation, int left, int top, int right, int bottom) {
    if (Slot* slot = Existing(animation)) {
        Place(*slot, left, top, right, bottom);
        Start(*slot, false);
    }
}

// The animation is checked before the image, so a bad animation reports 2001 or 2004 and never
// 501. The image number is only checked, not stored.
void PlayAnimationToImage(int animation, int image, int left, int top, int right, int bottom) {
    Slot* slot = Existing(animation);
    if (!slot) return;
    if (!ValidNumber(image)) {
        State().link.Error(kImageNumberOutOfRange);
        return;
    }
    Place(*slot, left, top, right, bottom);
    Start(*slot, false);
}

void LoopAnimation(int animation) {
    if (Slot* slot = Existing(animation)) Start(*slot, true);
}

void LoopAnimation(int animation, int left, int top, int right, int bottom) {
    if (Slot* slot = Existing(animation)) {
        Place(*slot, left, top, right, bottom);
        Start(*slot, true);
    }
}

void StopAnimation(int animation) {
    if (Slot* slot = Existing(animation)) slot->playing = slot->paused = slot->looping = 0;
}

void PauseAnimation(int animation) {
    if (Slot* slot = Existing(animation)) slot->paused = 1;
}

void ResumeAnimation(int animation) {
    if (Slot* slot = Existing(animation)) slot->paused = 0;
}

void PlaceAnimation(int animation, int left, int top, int right, int bottom) {
    if (Slot* slot = Existing(animation)) Place(*slot, left, top, right, bottom);
}

void SetAnimationVolume(int animation, int volume) {
    if (Slot* slot = Existing(animation)) slot->volume = volume;
}

void SetAnimationSpeed(int animation, int speed) {
    if (Slot* slot = Existing(animation)) slot->speed = speed;
}

// title and chapter are unused; the slot just starts playing.
void PlayDVDChapter(int animation, int title, int chapter) {
    if (Slot* slot = Existing(animation)) Start(*slot, false);
}

// Returns -1 for an empty in-range number, and 0 for an existing one or after a range error.
int TotalDVDChapters(int animation, int title) {
    if (!InRange(animation)) return 0;
    return State().slots[animation].exists ? 0 : -1;
}

// An empty number gives 0 with no 2004 error.
int AnimationExist(int animation) { return InRange(animation) && State().slots[animation].exists; }

int AnimationPlaying(int n) {
    return Query(n, [](Slot& s) { return int(s.playing); });
}
int AnimationPaused(int n) {
    return Query(n, [](Slot& s) { return int(s.paused); });
}
int AnimationLooping(int n) {
    return Query(n, [](Slot& s) { return int(s.looping); });
}
int AnimationPositionX(int n) {
    return Query(n, [](Slot& s) { return s.left; });
}
int AnimationPositionY(int n) {
    return Query(n, [](Slot& s) { return s.top; });
}
// Computed from the corners, so it is negative when right is less than left.
int AnimationWidth(int n) {
    return Query(n, [](Slot& s) { return s.right - s.left; });
}
int AnimationHeight(int n) {
    return Query(n, [](Slot& s) { return s.bottom - s.top; });
}
int AnimationVolume(int n) {
    return Query(n, [](Slot& s) { return s.volume; });
}
int AnimationSpeed(int n) {
    return Query(n, [](Slot& s) { return s.speed; });
}

}  // namespace nk
