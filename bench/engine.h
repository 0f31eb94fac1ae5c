// The engine started once for a bench program, headless, at the given size, with its
// runtime-error cell where the bench can read it.
#pragma once
#include "engine/core/host.h"

namespace bench {

inline int gErrorCell = 0;

// True when the engine started; the first call starts it, later ones only answer.
inline bool StartEngineOnce(int width = 640, int height = 480) {
    static const bool started = [&] {
        nk::WireModules();
        nk::SetErrorCell(&gErrorCell);
        return nk::StartEngine(1, width, height, 32, nullptr, "") == 0;
    }();
    return started;
}

}  // namespace bench
