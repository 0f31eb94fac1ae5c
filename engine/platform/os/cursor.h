// Mouse cursors: ".cur" files of our own reading, and the system's cursors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nk::os {

struct Cursor;  // opaque

// Loads a ".cur" file (the entry nearest to 32 x 32; 1, 4, 8, 24 and 32-bit
// images with their masks). Null when the file is missing or not a cursor.
Cursor* LoadCursorFile(const char* path);

enum class SystemCursorKind { Arrow, Wait };
// A system cursor; never null (headless it is a cursor that shows nothing).
Cursor* SystemCursor(SystemCursorKind kind);

// Makes the cursor the one shown over this program's windows. Null is ignored.
void SetCursor(Cursor* cursor);
// Frees a cursor from LoadCursorFile or SystemCursor. Null is ignored.
void DestroyCursor(Cursor* cursor);

// A decoded cursor image: width x height ARGB pixels (0xAARRGGBB), top row first.
struct CursorImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels;
};
// The largest cursor or icon file read.
constexpr size_t kMaxCursorFile = 4 << 20;
// Parses the bytes of a ".cur" (or ".ico") file. False on anything malformed
// or truncated; never reads outside data.
bool ParseCursorFile(const uint8_t* data, size_t size, CursorImage& out);

}  // namespace nk::os
