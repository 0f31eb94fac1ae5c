// Hooks for tests and fuzzers: not part of the picture layer's contract and not installed.
#pragma once
#include <cstddef>

namespace nk::picture {

// The pixels a single picture may hold.
void SetMaxPixels(size_t pixels);

}  // namespace nk::picture

namespace nk::picture::testing {

// Texture fitting behaves as for a device that takes powers of two only.
void SetPow2Only(bool on);

}  // namespace nk::picture::testing
