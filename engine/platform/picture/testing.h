// Hooks for tests: not part of the picture layer's contract and not installed.
#pragma once

namespace nk::picture::testing {

// Texture fitting behaves as for a device that takes powers of two only.
void SetPow2Only(bool on);

}  // namespace nk::picture::testing
