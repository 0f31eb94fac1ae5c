// What tests and fuzzers do to the picture layer: smaller limits, and a device that takes
// powers of two only.
#pragma once
#include <cstddef>

namespace nk::picture {

// The pixels a single picture may hold.
void SetMaxPixels(size_t pixels);
// Tests: behave as a device that takes powers of two only.
void SetPow2OnlyForTesting(bool on);

}  // namespace nk::picture
