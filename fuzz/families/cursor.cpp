// Fuzz target of the cursor file reader.
#include "engine/platform/os/cursor.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(cursor_file, ".cur .ico") {
    nk::os::CursorImage image;
    nk::os::ParseCursorFile(data.data(), data.size(), image);
}
