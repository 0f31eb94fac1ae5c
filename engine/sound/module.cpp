// The module's entries: start, end, the per-frame update and the wiring.
#include "engine/core/entries.h"
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk {

namespace sound {

// A function-local static: one SoundState for the module, built on the first call.
SoundState& State() {
    static SoundState state;
    return state;
}

// Null both when the module is not started and when the number has no sound; every command built
// on it then does nothing.
SoundRecord* Target(int sound) {
    return State().initialised ? State().bank.Lookup(sound) : nullptr;
}

namespace {

// Deferred 3D settings are committed on every second update.
constexpr int kUpdatesPerCommit = 2;

bool Constructor() {
    SoundState& s = State();
    if (s.initialised) return true;
    // When the device cannot be opened, the constructor still reports success but leaves
    // initialised false, so every command treats the module as not started.
    if (!audio::OpenDevice()) return true;  // no sound: every command is ignored
    audio::SetPrimaryFormat(audio::PcmFormat(22050, 16, 2));
    s.initialised = true;
    // All listener settings are deferred. With commitCounter at 0, the first Update raises it to 1
    // and the second to 2, which commits them.
    audio::ListenerSetDistanceFactor(1.0f, audio::kDeferred);
    audio::ListenerSetPosition(0, 0, 0, audio::kDeferred);
    audio::ListenerSetOrientation({0, 0, 1}, {0, 1, 0}, audio::kDeferred);
    audio::ListenerSetRolloffFactor(1.0f, audio::kDeferred);
    audio::ListenerSetVelocity(0, 0, 0, audio::kDeferred);
    audio::ListenerSetDopplerFactor(1.0f, audio::kDeferred);
    s.listenerX = s.listenerY = s.listenerZ = 0;
    s.angleX = s.angleY = s.angleZ = 0;
    s.commitCounter = 0;
    return true;
}

void Destructor() {
    SoundState& s = State();
    if (!s.initialised) return;
    // The capture and all sounds are released before the device is closed.
    s.capture.reset();
    s.bank.Clear();
    audio::CloseDevice();
    s.initialised = false;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

void Update() {
    SoundState& s = State();
    if (!s.initialised) return;
    for (auto& [number, r] : s.bank) {
        // For a looping sound with a loop start given, a cursor outside [loopStart, loopEnd] is
        // moved back to loopStart. Only the first buffer is checked.
        if (r->playing && r->looping && r->loopStart != kNotGiven) {
            uint32_t cursor = 0;
            audio::Buffer& b = r->buffer->First();
            b.GetCurrentPosition(&cursor, nullptr);
            if (cursor < r->loopStart || cursor > r->loopEnd) b.SetCurrentPosition(r->loopStart);
        }
        // This is where playing is cleared for a non-looping sound once its first buffer has
        // stopped, whether it ended or was paused.
        if (r->playing && !r->looping) {
            uint32_t status = 0;
            r->buffer->First().GetStatus(&status);
            if (!(status & audio::kStatusPlaying)) r->playing = false;
        }
    }
    if (++s.commitCounter >= kUpdatesPerCommit) {
        audio::CommitDeferredSettings();
        s.commitCounter = 0;
    }
}

}  // namespace
}  // namespace sound

// Reports kRetiredCommand through the module's error link.
void RetiredSoundCommand() { sound::State().link.Error(sound::kRetiredCommand); }

// The module holds no display-device objects, so it has no RefreshD3D.
void WireSoundModule(EntryTable& t) {
    t.module[kModuleSound] = {sound::Constructor, sound::Destructor, sound::SetErrorHandler,
                              sound::PassCoreData, nullptr};
    t.update.Sound = sound::Update;
}

}  // namespace nk
