// Recording into a sound, saving a recording, and the module's temporary folder.
#include <string>

#include "engine/platform/audio/capture.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"
#include "engine/platform/os/private.h"
#include "engine/sound/sound.h"
#include "engine/sound/state.h"

namespace nk {
namespace sound {
namespace {

constexpr int kDefaultRecordingMs = 5000;

// "nrkdata" under the temporary path; when the program runs in the temporary path itself,
// "temp/nrkdata" under the system folder instead. The current folder is not changed. A
// folder of fixed name in a shared place may have been made, or planted as a link, by
// another user: it is used only when it is this user's own real folder, closed to others.
std::string TemporaryFolder() {
    const std::string temp = os::TemporaryPath();
    if (!os::EqualsIgnoringCase(temp, os::CurrentFolder()))
        return os::MakePrivateFolder(temp + "/nrkdata") ? temp + "/nrkdata" : std::string();
    const std::string system = os::SystemFolder();
    if (system.empty() || !os::MakePrivateFolder(system + "/temp") ||
        !os::MakePrivateFolder(system + "/temp/nrkdata"))
        return {};
    return system + "/temp/nrkdata";
}

std::string RecordingFile(const std::string& folder, int sound) {
    return folder + "/tempfile" + std::to_string(sound) + ".wav";
}

}  // namespace
}  // namespace sound

using namespace sound;

void RecordSound(int sound) { RecordSound(sound, kDefaultRecordingMs); }

void RecordSound(int sound, int duration) {
    SoundState& s = State();
    if (!s.initialised || !s.bank.InRange(sound)) return;
    // A recording still going is stopped and dropped: one input at a time.
    s.capture.reset();
    s.recordingTarget = sound;
    s.bank.Remove(sound);
    if (duration > 0) s.capture = audio::Capture::Start(uint32_t(duration));
}

void StopRecordingSound() {
    SoundState& s = State();
    if (!s.initialised || !s.capture) return;
    audio::WaveData wave;
    wave.format = audio::CaptureFormat();
    wave.data = s.capture->Stop();
    s.capture.reset();
    const int sound = s.recordingTarget;
    const std::string folder = TemporaryFolder();
    if (folder.empty() || !audio::WriteWaveFile(RecordingFile(folder, sound), wave.format,
                                                wave.data.data(), wave.data.size()))
        return;
    s.bank.Remove(sound);
    // The file's sound, made from the bytes just written rather than read back.
    if (!MakeSound(sound, std::move(wave))) return s.link.Error(kCannotLoad);
    s.bank.Find(sound)->recorded = true;
}

void SaveSound(const char* fileName, int sound) {
    SoundState& s = State();
    if (!s.initialised) return;
    SoundRecord* r = Target(sound);
    if (!r) return;
    if (!r->recorded) return s.link.Error(kNotARecording);
    const std::string folder = TemporaryFolder();
    const std::string file = RecordingFile(folder, sound);
    std::vector<uint8_t> bytes;
    if (folder.empty() || !os::ReadPrivateFile(file, bytes)) {
        r->recorded = false;
        return s.link.Error(kNotARecording);
    }
    const std::string target = fileName ? os::ResolvePath(fileName) : std::string();
    // Copied onto itself the file would only be emptied.
    if (target.empty() || os::SameFile(file, target)) return;
    // Written beside and renamed over: a failed copy leaves what was there.
    os::WriteFile(target, bytes);
}

}  // namespace nk
