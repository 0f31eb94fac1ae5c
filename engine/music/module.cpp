// The module's entries: start, end, the per-frame update and the wiring.
#include <cstdio>
#include <cstdlib>

#include "engine/core/entries.h"
#include "engine/core/host.h"
#include "engine/music/music.h"
#include "engine/music/state.h"
#include "engine/platform/audio/audio.h"

namespace nk {

namespace music {

MusicState& State() {
    static MusicState state;
    return state;
}

std::string SendCD(const char* command) {
    // The reply buffer starts zeroed, so a command that writes nothing returns an empty string.
    char reply[256] = {};
    media::SendCommandString(command, reply, sizeof reply);
    return reply;
}

void PlayCDTrack(int track) {
    const int tracks = std::atoi(SendCD("status cdaudio number of tracks").c_str());
    char command[64];
    // When a later track exists, playback ends at its start so only this track plays: track 3 of 5
    // plays "from 3 to 4". The last track plays from its start onward.
    if (track < tracks)
        std::snprintf(command, sizeof command, "play cdaudio from %d to %d", track, track + 1);
    else
        std::snprintf(command, sizeof command, "play cdaudio from %d", track);
    SendCD(command);
}

namespace {

// Graphs stream into the audio mixer, so the module holds the device open.
bool Constructor() {
    MusicState& s = State();
    // Opens the device only once. A failed open still lets the module start, with deviceOpen left
    // false.
    if (!s.deviceOpen) s.deviceOpen = audio::OpenDevice();
    return true;
}

void Destructor() {
    MusicState& s = State();
    SendCD("stop cdaudio");
    SendCD("close cdaudio");
    s.bank.Clear();
    if (s.deviceOpen) audio::CloseDevice();
    s.deviceOpen = false;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

void Update() {
    for (auto& [number, r] : State().bank) {
        if (r->paused) continue;
        if (r->kind == kCDTrack) {
            // A CD track counts as finished only when the drive reports stopped. It then restarts
            // if looping, or is marked not playing.
            if (SendCD("status cdaudio mode") != "stopped") continue;
            if (r->looping)
                PlayCDTrack(r->cdTrack);
            else
                r->playing = false;
            continue;
        }
        if (!r->graph) return ReportRuntimeMessage("Update - media event interface invalid");
        long code = 0;
        // Drains every pending event without waiting (timeout 0) and reacts only to completion
        // events.
        while (r->graph->GetEvent(code, 0)) {
            if (code != media::kEventComplete) continue;
            if (!r->looping) {
                r->playing = false;
            } else if (r->graph->SetPosition(0) != media::kOk) {
                r->graph->Stop();
                r->graph->Run();
            }
        }
    }
}

}  // namespace
}  // namespace music

// The module holds no display-device objects, so it has no RefreshD3D.
void WireMusicModule(EntryTable& t) {
    t.module[kModuleMusic] = {music::Constructor, music::Destructor, music::SetErrorHandler,
                              music::PassCoreData, nullptr};
    t.update.Music = music::Update;
}

}  // namespace nk
