// Inside the bitmap module: its records and its one state record.
#pragma once
#include <cstdint>

#include "engine/core/bank.h"
#include "engine/core/formats.h"
#include "engine/core/module.h"
#include "engine/platform/render/codes.h"

namespace nk::render {
class Device;
class Surface;
}  // namespace nk::render

namespace nk::bitmap {

inline constexpr int kErrorNumberRange = 1001;
inline constexpr int kErrorMissing = 1002;
inline constexpr int kErrorLoad = 1003;
inline constexpr int kErrorRetired = 116;

struct BitmapRecord {
    render::Surface* surface = nullptr;  // none for the screen (bitmap 0)
    render::Surface* depthSurface = nullptr;
    int width = 0, height = 0;
    int depth = 0;  // bits per pixel
    int mirrored = 0, flipped = 0;
    int fade = 0;

    BitmapRecord() = default;
    BitmapRecord(const BitmapRecord&) = delete;
    BitmapRecord& operator=(const BitmapRecord&) = delete;
    ~BitmapRecord();
};

struct BitmapState {
    ModuleLink link;
    CheckedBank<BitmapRecord> bank{link, kErrorNumberRange, kErrorMissing};
    render::Format format = render::kFormatUnknown;  // of new bitmaps
    int bitsPerPixel = 0;
    bool systemMemory = false;
};

BitmapState& State();
render::Device* Device();

// The surface a record draws to: the screen's back buffer for bitmap 0.
render::Surface* SurfaceOf(const BitmapRecord& record);
// A new record at this size in the module format; null ("Failed to create new
// bitmap") when the device refuses.
std::unique_ptr<BitmapRecord> MakeBitmap(int width, int height);
// Sets bitmap 0 up again for the screen and makes it current.
void SetUpScreen();

}  // namespace nk::bitmap
