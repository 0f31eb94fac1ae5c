// Loading, cloning and deleting sounds.
#include <cstdio>

#include "engine/core/media.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk::sound {
namespace {

// Records the step in the core's progressCode. Before PassCoreData has supplied a core, nothing is
// recorded.
void Progress(int code) {
    if (CoreData* core = State().link.core) core->progressCode = code;
}

// Reads the WAV file through the core's media services: the name is resolved
// against the media folder and unscrambled while it is read.
audio::WaveError ReadMedia(const char* fileName, audio::WaveData& wave) {
    // The lambda receives the resolved path, and the WAV parse's error becomes this function's
    // result.
    return OpenMediaFile(State().link.core, fileName,
                         [&](const std::string& path) { return audio::ReadWaveFile(path, wave); });
}

// Ends a failed load: the half-made record goes, so the number stays free.
void Fail(int sound) {
    // The record is removed before the error is reported.
    State().bank.Remove(sound);
    State().link.Error(kCannotLoad);
}

}  // namespace

// The range and number-taken checks run before the record is made, so those failures leave nothing
// to remove; every failure after Emplace goes through Fail. An out-of-range number returns with no
// error at all.
void Load(const char* fileName, int sound, bool is3D) {
    SoundState& s = State();
    if (!s.initialised) return;
    Progress(kProgressStart);
    if (!s.bank.InRange(sound)) return;
    if (s.bank.Exists(sound)) return s.link.Error(kNumberTaken);
    if (!fileName || !*fileName) return s.link.Error(kCannotLoad);

    SoundRecord& rec = s.bank.Emplace(sound);
    rec.is3D = is3D;
    Progress(kProgressRecordMade);
    Progress(kProgressChecks);
    Progress(kProgressFormatChecks);
    // Names ending in .ogg are refused without the file being opened.
    if (os::HasExtension(fileName, ".ogg")) return Fail(sound);
    Progress(kProgressNotOgg);

    Progress(kProgressOpening);
    audio::WaveData wave;
    if (ReadMedia(fileName, wave) != audio::WaveError::kNone) return Fail(sound);
    Progress(kProgressOpened);
    // A 3D sound must have one channel; a stereo file fails the load.
    if (is3D && wave.format.channels > 1) return Fail(sound);

    Progress(kProgressMakingBuffer);
    const char* failure = nullptr;
    // A loaded sound gets a single buffer, with caps chosen by is3D. A conversion failure fills in
    // the failure line.
    rec.buffer = SoundBuffers::Create(std::move(wave), is3D ? k3DCaps : kPlainCaps, 1, &failure);
    if (!rec.buffer) {
        // Conversion failures are told on standard output, as they always were.
        if (failure) std::printf("%s\n", failure);
        return Fail(sound);
    }
    Progress(kProgressBufferMade);

    rec.volume = 100;
    if (is3D) {
        Progress(kProgress3DInterface);
        // The 3D interface comes from the first buffer. Its current parameters are read and
        // written back as deferred, so they take effect at the next commit made by the module's
        // update.
        rec.interface3D = rec.buffer->First().Get3D();
        Progress(kProgress3DParameters);
        audio::Params3D p;
        if (rec.interface3D && audio::Succeeded(rec.interface3D->GetAllParameters(p)))
            rec.interface3D->SetAllParameters(p, audio::kDeferred);
    }
    Progress(kProgressDone);
}

}  // namespace nk::sound

namespace nk {

using namespace sound;

void LoadSound(const char* fileName, int sound) { Load(fileName, sound, false); }
void Load3DSound(const char* fileName, int sound) { Load(fileName, sound, true); }

// The new number must be in range and free, and the source must exist; a missing source returns
// with no error. State is copied field by field, including loop points and both position sets.
void CloneSound(int newSound, int sourceSound) {
    SoundState& s = State();
    if (!s.initialised) return;
    if (!s.bank.InRange(newSound)) return;
    SoundRecord* source = s.bank.Lookup(sourceSound);
    if (!source) return;
    if (s.bank.Exists(newSound)) return s.link.Error(kNumberTaken);

    auto copy = std::make_unique<SoundRecord>();
    copy->is3D = source->is3D;
    copy->playing = source->playing;
    copy->looping = source->looping;
    copy->paused = source->paused;
    copy->volume = source->volume;
    copy->recorded = source->recorded;
    copy->loopStart = source->loopStart, copy->loopEnd = source->loopEnd;
    copy->x = source->x, copy->y = source->y, copy->z = source->z;
    copy->appliedX = source->appliedX, copy->appliedY = source->appliedY,
    copy->appliedZ = source->appliedZ;

    // The source's buffers are all stopped before being duplicated. If duplication fails,
    // kCloneFailed is reported and the copy is freed without being added.
    source->buffer->Stop();
    copy->buffer = source->buffer->Duplicate();
    if (!copy->buffer) return s.link.Error(kCloneFailed);
    // The copy's 3D interface is taken from its own first buffer, not the source's.
    if (copy->is3D) copy->interface3D = copy->buffer->First().Get3D();
    s.bank.Add(newSound, std::move(copy));
}

// Unknown numbers are ignored without an error.
void DeleteSound(int sound) {
    SoundState& s = State();
    if (!s.initialised) return;
    if (!s.bank.Lookup(sound)) return;
    s.bank.Remove(sound);
}

}  // namespace nk
