// What a program can ask about its music.
#include <cstdlib>

#include "engine/music/music.h"
#include "engine/music/state.h"

namespace nk {

using namespace music;

namespace {

const MusicRecord* Target(int number) { return State().bank.Lookup(number); }

}  // namespace

// Checks the range before existence; the true or false result converts to 1 or 0.
int MusicExist(int number) { return State().bank.InRange(number) && State().bank.Exists(number); }

int MusicPlaying(int number) {
    const MusicRecord* r = Target(number);
    // A missing number reads as 0, matching the header's rule of 0 after an error.
    return r && r->playing ? 1 : 0;
}
int MusicLooping(int number) {
    const MusicRecord* r = Target(number);
    return r && r->looping ? 1 : 0;
}
int MusicPaused(int number) {
    const MusicRecord* r = Target(number);
    return r && r->paused ? 1 : 0;
}
int MusicVolume(int number) {
    const MusicRecord* r = Target(number);
    return r ? r->volume : 0;
}
int MusicSpeed(int number) {
    const MusicRecord* r = Target(number);
    return r ? r->speed : 0;
}

// atoi turns an empty or non-numeric reply into 0, the count reported when there is no CD.
int CDTrackCount() { return std::atoi(SendCD("status cdaudio number of tracks").c_str()); }

}  // namespace nk
