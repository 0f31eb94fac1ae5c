// The C library's classic generator: state x 214013 + 2531011, draws of 0 to 32,767. Terrain
// heights and particles are made from it, so their numbers do not depend on the host's rand()
// (glibc's runs to 2^31 - 1) and do not disturb the runtime's own Rnd sequence. Seeded with 1
// as the C library is at start.
#pragma once
#include <cstdint>

namespace nk::core {

inline constexpr int kCRandMax = 32767;

// One step of the generator; the runtime's Rnd steps its own state with it too.
inline int NextCRandom(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

struct CRandom {
    uint32_t state = 1;
    int Next() { return NextCRandom(state); }
};

// The one generator the terrain and particle modules share, as they shared the C library's.
inline CRandom& SharedCRandom() {
    static CRandom generator;
    return generator;
}

}  // namespace nk::core
