// SDL scancodes to virtual-key codes (internal to engine/platform/os).
#pragma once
#include <cstdint>

namespace nk::os {

// The virtual-key code of a key, as a US keyboard names it; 0 for keys that have none.
uint32_t VirtualKeyFromScancode(int scancode);

}  // namespace nk::os
