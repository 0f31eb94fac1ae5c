// The media layer: music files played through "graphs" that decode the file
// (libsndfile: WAV, FLAC, Ogg Vorbis, Opus, MP3) and stream it into the audio
// mixer, and the CD-audio command strings, answered as a machine with no CD
// drive answers them.
//
// A graph decodes ahead on a thread of its own into a short queue (half a
// second), so long tracks are never decoded whole and a slow disk never
// stalls the mixer. On an offline audio device (tests) there is no thread:
// the mixer's pulls decode what they need, so renders are repeatable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nk::media {

enum Result : int32_t {
    kOk = 0,
    kCannotRender = -1,  // no decoder takes the file, or it cannot be read
    kInvalidParam = -2,
    kNoDevice = -3,  // no audio device is open
    kCannotSeek = -4,
};

// Events a graph queues for its owner.
enum Event : long {
    kEventComplete = 1,  // the stream played to its end
};

enum class GraphState { kStopped, kPaused, kRunning };

class Graph {
  public:
    // Builds a graph that plays the file. kCannotRender when nothing can
    // decode it, kNoDevice when no audio device is open.
    static Result Render(const std::string& path, std::unique_ptr<Graph>& out);
    virtual ~Graph() = default;

    // Run plays from the current position; Pause holds it; Stop halts (the
    // position stays where it is; set it to 0 to rewind). Running a graph
    // that has played to its end queues kEventComplete again.
    virtual Result Run() = 0;
    virtual Result Pause() = 0;
    virtual Result Stop() = 0;
    virtual GraphState State() const = 0;

    // Seconds from the start of the file. kCannotSeek past the end or when
    // the decoder cannot seek.
    virtual Result SetPosition(double seconds) = 0;
    virtual double Position() const = 0;  // what the mixer has taken, in seconds of the file
    virtual double Duration() const = 0;

    // Rate multiplier: 0.5 plays at half speed (and pitch). kInvalidParam
    // unless 0 < rate ≤ 8.
    virtual Result SetRate(double rate) = 0;
    virtual double Rate() const = 0;
    // Hundredths of a decibel, −10000..0; kInvalidParam outside.
    virtual Result SetVolume(int32_t hundredthsDb) = 0;
    virtual int32_t Volume() const = 0;

    // When on, the graph goes on from the start at the end of the file with
    // no gap and queues no event; when off it stops at the end and queues
    // kEventComplete. Off at first.
    virtual void SetRepeat(bool on) = 0;

    // Takes the oldest queued event; false when none waits (never blocks
    // with a zero timeout; the timeout is the longest wait in milliseconds).
    virtual bool GetEvent(long& code, uint32_t timeoutMs = 0) = 0;
};

// CD audio command strings. This platform has no CD audio device: "status
// cdaudio number of tracks" answers "0", "status cdaudio mode" answers
// "stopped", every other string is accepted and does nothing (empty reply).
// Returns 0 (no error).
int SendCommandString(const char* command, char* reply, size_t replySize);

// The volume of the speakers line of the first audio mixer, in percent.
// There is no such line here: false, nothing changes.
bool SetSpeakersVolume(int percent);

}  // namespace nk::media
