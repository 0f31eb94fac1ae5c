// Inside the audio layer: the mixer that the device pulls and the voices it
// adds together. Not for modules.
#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/platform/audio/audio.h"

namespace nk::audio::detail {

// Something the mixer adds into its output. Every member runs under the
// mixer's lock.
class Voice {
  public:
    virtual ~Voice() = default;
    // Adds `frames` stereo frames into out.
    virtual void Mix(float* out, size_t frames) = 0;
    // Applies the 3D settings left pending by deferred calls.
    virtual void CommitDeferred() {}
    // The device went away: a buffer stops and reports itself lost.
    virtual void Lose() {}
};

// Moves a gain toward its target over the first frames of a mix, so a change
// of volume or pan never steps (a click).
struct GainRamp {
    static constexpr size_t kFrames = 64;
    float left = 0, right = 0;
    bool started = false;
    // Gain pair for frame k of this mix, when heading for (tl, tr).
    void Begin(float tl, float tr) {
        if (!started) left = tl, right = tr, started = true;
        fromL = left, fromR = right, toL = tl, toR = tr;
        left = tl, right = tr;
    }
    float L(size_t k) const {
        return k >= kFrames ? toL : fromL + (toL - fromL) * float(k + 1) / kFrames;
    }
    float R(size_t k) const {
        return k >= kFrames ? toR : fromR + (toR - fromR) * float(k + 1) / kFrames;
    }
    bool Steady() const { return fromL == toL && fromR == toR; }
    float fromL = 0, fromR = 0, toL = 0, toR = 0;
};

struct Mixer {
    std::mutex lock;
    std::vector<Voice*> voices;  // every live buffer and stream
    int rate = 0;                // 0 while no device is open
    ListenerParams listener;
    ListenerParams pendingListener;
    bool listenerPending = false;

    // Zeroes out and adds every voice into it. The caller holds the lock.
    void MixLocked(float* out, size_t frames);
    void Add(Voice* v);
    void Remove(Voice* v);
};

Mixer& TheMixer();

}  // namespace nk::audio::detail
