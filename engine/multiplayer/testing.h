// For tests and tools: how long the module waits for answers and for a silent peer.
#pragma once
#include <cstdint>

namespace nk::multiplayer {

// peerTimeoutMs: silence after which a link counts as lost (10 s by default); answerWaitMs:
// how long finding, joining and player requests wait (1 s, 5 s by default).
void SetNetTimings(uint32_t peerTimeoutMs, uint32_t answerWaitMs);

}  // namespace nk::multiplayer
