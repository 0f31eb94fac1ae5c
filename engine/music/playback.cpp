// Playing, stopping, pausing and resuming music; its volume and speed.
#include "engine/core/host.h"
#include "engine/music/music.h"
#include "engine/music/state.h"

namespace nk {

using namespace music;

namespace {

MusicRecord* Target(int number) { return State().bank.Lookup(number); }

// Starts a track; false (with the message) when it has no graph to run.
bool Start(MusicRecord& r, bool loop) {
    if (r.kind == kCDTrack) {
        PlayCDTrack(r.cdTrack);
        return true;
    }
    if (!r.graph) {
        ReportRuntimeMessage("PlayMusic - invalid media control interface");
        return false;
    }
    // A looping graph carries on from the start by itself, so the seam has
    // no gap; the update still rewinds a track that ended before it looped.
    r.graph->SetRepeat(loop);
    r.graph->Run();
    return true;
}

}  // namespace

void PlayMusic(int number) {
    MusicRecord* r = Target(number);
    if (!r || !Start(*r, false)) return;
    r->playing = true;
    r->looping = false;
}

void LoopMusic(int number) {
    MusicRecord* r = Target(number);
    if (!r || !Start(*r, true)) return;
    r->playing = true;
    r->looping = true;
}

void StopMusic(int number) {
    MusicRecord* r = Target(number);
    if (!r) return;
    r->playing = false;
    r->looping = false;
    if (r->kind == kCDTrack) {
        SendCD("stop cdaudio");
        return;
    }
    if (!r->graph) return ReportRuntimeMessage("StopMusic - invalid media control interface");
    r->graph->SetRepeat(false);
    r->graph->SetPosition(0);
    r->graph->Stop();
}

void PauseMusic(int number) {
    MusicRecord* r = Target(number);
    if (!r) return;
    r->playing = false;
    r->paused = true;
    if (r->kind == kCDTrack) {
        SendCD("pause cdaudio");
        return;
    }
    if (!r->graph) return ReportRuntimeMessage("PauseMusic - invalid media control interface");
    r->graph->Pause();
}

void ResumeMusic(int number) {
    MusicRecord* r = Target(number);
    if (!r) return;
    r->playing = true;
    r->paused = false;
    if (r->kind == kCDTrack) {
        SendCD("resume cdaudio");
        return;
    }
    if (!r->graph) return ReportRuntimeMessage("ResumeMusic - invalid media control interface");
    r->graph->Run();
}

void SetMusicVolume(int number, int volume) {
    MusicRecord* r = Target(number);
    if (!r) return;
    if (r->kind == kCDTrack) {
        r->volume = volume;
        media::SetSpeakersVolume(volume);  // no speakers line here: nothing happens
        return;
    }
    if (!r->graph) return ReportRuntimeMessage("SetMusicVolume - invalid basic audio interface");
    r->volume = volume;
    // A quarter decibel a percent below full level; above 100 the graph
    // refuses the level and keeps the one it has.
    r->graph->SetVolume(volume < 1 ? -10000 : volume * 25 - 2500);
}

void SetMusicSpeed(int number, int speed) {
    MusicRecord* r = Target(number);
    if (!r) return;
    if (speed < 0) return State().link.Error(kSpeedOutOfRange);
    if (!r->graph) return ReportRuntimeMessage("SetMusicSpeed - invalid pMediaPosition interface");
    r->speed = speed;
    r->graph->Pause();
    r->graph->SetRate(speed / 100.0);
    r->graph->Run();
}

}  // namespace nk
