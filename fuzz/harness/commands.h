// For targets that turn bytes into engine commands between frames: the engine started once,
// headless on a 64 x 64 screen, and a reader whose bytes pick each argument from the
// target's own table of telling numbers (zero, limits, NaN, infinities...).
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/host.h"

namespace nk::fuzz {

// True when the engine started; the first call starts it.
inline bool StartEngineOnce() {
    static int cell = 0;
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WireModules();
        SetErrorCell(&cell);
        return StartEngine(1, 64, 64, 32, nullptr, "") == 0;
    }();
    return started;
}

class CommandBytes {
  public:
    CommandBytes(std::span<const uint8_t> data, std::span<const float> numbers)
        : data_(data), numbers_(numbers) {}
    bool More() const { return at_ < data_.size(); }
    uint8_t Byte() { return at_ < data_.size() ? data_[at_++] : 0; }  // 0 past the end
    float Number() { return numbers_[Byte() % numbers_.size()]; }
    // The number as an int, 0 when it has none.
    int Int() {
        float f = Number();
        return std::isfinite(f) && std::fabs(f) < 3e9f ? int(f) : 0;
    }

  private:
    std::span<const uint8_t> data_;
    std::span<const float> numbers_;
    size_t at_ = 0;
};

}  // namespace nk::fuzz
