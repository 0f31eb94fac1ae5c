// The music module's one state, its records and its internal helpers.
#pragma once
#include <memory>
#include <string>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/platform/media/media.h"

namespace nk::music {

// Runtime-error codes of this module.
enum : int {
    kNumberOutOfRange = 3501,
    kCannotLoad = 3502,
    kNumberTaken = 3503,
    kNoSuchMusic = 3504,
    kSpeedOutOfRange = 3506,
    kTrackOutOfRange = 3508,
};

enum Kind : int { kMediaFile = 0, kCDTrack = 1 };

struct MusicRecord {
    int kind = kMediaFile;
    // Stands for the graph builder and its five interfaces: null for CD tracks.
    std::unique_ptr<media::Graph> graph;
    int cdTrack = 0;
    bool paused = false;
    bool playing = false;
    bool looping = false;
    int volume = 100;
    int speed = 100;
};

struct MusicState {
    ModuleLink link;
    bool deviceOpen = false;
    CheckedBank<MusicRecord> bank{link, kNumberOutOfRange, kNoSuchMusic};
};

MusicState& State();

// Sends a CD-audio command string and returns its reply.
std::string SendCD(const char* command);
// Plays a CD track to the start of the next one (or to the end of the disc).
void PlayCDTrack(int track);

}  // namespace nk::music
