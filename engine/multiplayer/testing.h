// For tests and tools: the module's waits and limits, and the settings its sessions use.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/platform/net/net.h"

namespace nk::multiplayer {

// peerTimeoutMs: silence after which a link counts as lost (10 s by default); answerWaitMs:
// how long finding, joining and player requests wait (1 s and 5 s by default).
void SetNetTimings(uint32_t peerTimeoutMs, uint32_t answerWaitMs);
// Bytes of received messages kept for the program (64 MiB by default); the rest drop.
void SetNetQueueCap(size_t bytes);
// The settings the module's sessions use (its application id, timings and message check).
const net::Settings& NetSettings();
// Messages dropped past the cap, by the session and by the module.
uint64_t NetMessagesDropped();

}  // namespace nk::multiplayer
