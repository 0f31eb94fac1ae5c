// Loading and deleting music.
#include <cstring>

#include "engine/core/media.h"
#include "engine/music/music.h"
#include "engine/music/state.h"
#include "engine/platform/os/files.h"

namespace nk {

using namespace music;

void LoadMusic(const char* fileName, int number) {
    MusicState& s = State();
    if (!s.bank.InRange(number)) return;
    if (s.bank.Exists(number)) return s.link.Error(kNumberTaken);

    // Through the core's media services, like every media file.
    std::unique_ptr<media::Graph> graph;
    // A null or empty name still goes through OpenMediaFile, but its render callback answers
    // kCannotRender, so it ends as a load error.
    const bool named = fileName && *fileName;
    media::Result r = OpenMediaFile(s.link.core, fileName, [&](const std::string& path) {
        return named ? media::Graph::Render(path, graph) : media::kCannotRender;
    });
    if (r != media::kOk) return s.link.Error(kCannotLoad);

    // The record is made only after the graph opened, so a failed load leaves the number free.
    MusicRecord& rec = s.bank.Emplace(number);
    rec.kind = kMediaFile;
    rec.graph = std::move(graph);
    rec.volume = 100;
    rec.speed = 100;
}

void LoadCDMusic(int track, int number) {
    MusicState& s = State();
    if (!s.bank.InRange(number)) return;
    if (s.bank.Exists(number)) return s.link.Error(kNumberTaken);
    if (track < 1 || track > kMaxNumber) return s.link.Error(kTrackOutOfRange);
    MusicRecord& rec = s.bank.Emplace(number);
    rec.kind = kCDTrack;
    rec.cdTrack = track;
    // CD tracks start with volume and speed 0, which MusicVolume and MusicSpeed report until they
    // are set.
    rec.volume = 0;
    rec.speed = 0;
    // Every CD load opens the device and sets its time format so that positions are given by track
    // number, as PlayCDTrack sends them.
    SendCD("open cdaudio");
    SendCD("set cdaudio time format tmsf");
}

void DeleteMusic(int number) {
    // A missing number returns without removing anything.
    if (!State().bank.Lookup(number)) return;
    State().bank.Remove(number);
}

}  // namespace nk
