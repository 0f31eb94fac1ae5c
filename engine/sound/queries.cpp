// What a program can ask about its sounds.
#include "engine/core/host.h"
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk {

using namespace sound;

namespace {

// The stored position in mixer units; a missing sound shows the message
// named after the query.
float StoredPosition(int sound, const char* message, float SoundRecord::*axis) {
    // If the module is not started, 0 is returned silently. A missing sound shows the given
    // message and returns 0. The member pointer selects x, y or z.
    if (!State().initialised) return 0;
    const SoundRecord* r = State().bank.Find(sound);
    if (!r) {
        ReportRuntimeMessage(message);
        return 0;
    }
    // The stored value as it is, without the scaling by 100 that SoundPositionX/Y/Z apply.
    return r->*axis;
}

}  // namespace

// Out-of-range numbers give 0 with no error.
int SoundExist(int sound) {
    if (!State().initialised || !State().bank.InRange(sound)) return 0;
    return State().bank.Exists(sound) ? 1 : 0;
}

// This query and the three flag queries below give 0 for a missing sound or a module that is not
// started.
int SoundType(int sound) {
    const SoundRecord* r = Target(sound);
    return r && r->is3D ? 1 : 0;
}
int SoundPlaying(int sound) {
    const SoundRecord* r = Target(sound);
    return r && r->playing ? 1 : 0;
}
int SoundLooping(int sound) {
    const SoundRecord* r = Target(sound);
    return r && r->looping ? 1 : 0;
}
int SoundPaused(int sound) {
    const SoundRecord* r = Target(sound);
    return r && r->paused ? 1 : 0;
}

// A 3D sound always reports pan 0; otherwise the pan is read from the first buffer.
int SoundPan(int sound) {
    const SoundRecord* r = Target(sound);
    int32_t pan = 0;
    if (r && !r->is3D) r->buffer->First().GetPan(&pan);
    return pan;
}

// The first buffer's frequency in Hz, or 0 when there is no sound.
int SoundSpeed(int sound) {
    const SoundRecord* r = Target(sound);
    uint32_t hz = 0;
    if (r) r->buffer->First().GetFrequency(&hz);
    return int(hz);
}

// The stored volume, 100 after a load, not a value read back from the buffer.
int SoundVolume(int sound) {
    const SoundRecord* r = Target(sound);
    return r ? r->volume : 0;
}

// The stored coordinate times 100; a stored 0.5 gives 50.
float SoundPositionX(int sound) {
    const SoundRecord* r = Target(sound);
    return r ? r->x * 100 : 0;
}
float SoundPositionY(int sound) {
    const SoundRecord* r = Target(sound);
    return r ? r->y * 100 : 0;
}
float SoundPositionZ(int sound) {
    const SoundRecord* r = Target(sound);
    return r ? r->z * 100 : 0;
}

// Each axis names its own query in the message shown for a missing sound.
float GetSoundPositionX(int sound) {
    return StoredPosition(sound, "GetSoundPositionX - sound does not exist", &SoundRecord::x);
}
float GetSoundPositionY(int sound) {
    return StoredPosition(sound, "GetSoundPositionY - sound does not exist", &SoundRecord::y);
}
float GetSoundPositionZ(int sound) {
    return StoredPosition(sound, "GetSoundPositionZ - sound does not exist", &SoundRecord::z);
}

}  // namespace nk
