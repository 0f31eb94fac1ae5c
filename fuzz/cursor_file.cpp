/*
 * Hands each input's raw bytes to the cursor file reader, ignoring its result.
 */
#include <cstddef>
#include <cstdint>

#include "engine/platform/os/cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nk::os::CursorImage image;
    nk::os::ParseCursorFile(data, size, image);
    return 0;
}
