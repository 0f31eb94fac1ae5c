// What the bitmap module offers the memory-block module: a bitmap's pixels as
// packed rows (top row first, width * depth / 8 bytes each) and back.
#pragma once
#include <cstdint>

namespace nk::bitmap {

// mode 1: a new buffer holding the bitmap's pixels in its surface format, with
// its size; false (nothing given) for a missing bitmap or a failed lock. Any
// other mode frees a buffer given earlier (data), and returns true.
bool BitmapToMemory(int bitmap, uint8_t** data, int* width, int* height, int* depth, int* bytes,
                    int mode);
// Makes or remakes bitmap (above 0) at width x height when its size or depth
// differ, then copies the packed rows of depth 16 (R5G6B5) or 32 (X8R8G8B8) in.
// bytes is the size of data; rows it does not cover are left alone.
void MemoryToBitmap(int depth, int bitmap, int width, int height, const uint8_t* data,
                    int64_t bytes);
// New bitmaps in system memory (no depth surface) while set.
void SetSystemMemoryBitmaps(bool on);

}  // namespace nk::bitmap
