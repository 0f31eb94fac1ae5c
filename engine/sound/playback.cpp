// Playing, looping, stopping, pausing and resuming sounds.
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk {

using namespace sound;

namespace {

// Shared by both PlaySound forms: every buffer is stopped and rewound, the start position is set
// on the first buffer only, and then one buffer is played without looping.
void Play(SoundRecord& r, uint32_t position) {
    r.playing = true, r.looping = false, r.paused = false;
    r.buffer->Stop();
    r.buffer->Rewind();
    r.buffer->First().SetCurrentPosition(position);  // past the end: plays from the start
    r.buffer->Play(false);
}

// kNotGiven marks an absent argument. The loop points are stored for Update to enforce, and with
// no start given Update leaves the cursor alone. With no initial position, play starts at 0 after
// the rewind.
void Loop(int sound, uint32_t start, uint32_t end, uint32_t initial) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    r->loopStart = start, r->loopEnd = end;
    r->paused = false, r->playing = true, r->looping = true;
    r->buffer->Stop();
    r->buffer->Rewind();
    if (initial != kNotGiven) r->buffer->First().SetCurrentPosition(initial);
    r->buffer->Play(true);
}

}  // namespace

void PlaySound(int sound) {
    if (SoundRecord* r = Target(sound)) Play(*r, 0);
}

void PlaySound(int sound, int position) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    // Positions above kMaxNumber report kPositionTooLarge and nothing is played.
    if (position > kMaxNumber) return State().link.Error(kPositionTooLarge);
    Play(*r, uint32_t(position));
}

void LoopSound(int sound) { Loop(sound, kNotGiven, kNotGiven, kNotGiven); }
// The int arguments are converted to uint32_t as they stand.
void LoopSound(int sound, int loopStart) { Loop(sound, uint32_t(loopStart), kNotGiven, kNotGiven); }
void LoopSound(int sound, int loopStart, int loopEnd) {
    Loop(sound, uint32_t(loopStart), uint32_t(loopEnd), kNotGiven);
}
void LoopSound(int sound, int loopStart, int loopEnd, int initialPosition) {
    Loop(sound, uint32_t(loopStart), uint32_t(loopEnd), uint32_t(initialPosition));
}

// Stops and rewinds every buffer, then clears all three flags.
void StopSound(int sound) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    r->playing = false;
    r->buffer->Stop();
    r->buffer->Rewind();
    r->looping = false, r->paused = false;
}

// The playing flag is left to the update, which clears it for sounds that
// do not loop.
void PauseSound(int sound) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    r->paused = true;
    r->buffer->Stop();
}

// Playback restarts with the stored looping flag. The paused flag is not checked first, so on a
// stopped sound this plays from the rewound position.
void ResumeSound(int sound) {
    SoundRecord* r = Target(sound);
    if (!r) return;
    r->paused = false;
    r->playing = true;
    r->buffer->Play(r->looping);
}

}  // namespace nk
