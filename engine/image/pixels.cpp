// Pixel access to an image's top level between LockImage and UnlockImage, and
// translucency.
#include <algorithm>
#include <cstring>

#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/picture/pixels.h"

namespace nk {
namespace image {
namespace {

// A locked top level seen as 32-bit words, as the pixel commands take it whatever
// the format; words that would reach past what the level holds are not given out.
struct LockView {
    uint8_t* bits = nullptr;
    size_t pitch = 0, rows = 0, rowBytes = 0;

    LockView(render::Texture* texture, void* lockBits, int lockPitch) {
        render::SurfaceDesc d{};
        if (!texture || texture->GetLevelDesc(0, &d) != render::kOk) return;
        bits = static_cast<uint8_t*>(lockBits);
        pitch = size_t(lockPitch);
        // Block formats count rows in blocks of 4 pixels, so a height of 10 gives 3 rows.
        rows = picture::FormatIsBlock(d.format) ? (d.height + 3) / 4 : d.height;
        rowBytes = picture::FormatRowBytes(d.format, int(d.width));
    }
    uint8_t* At(int row, int column) const {
        // Each column is taken as 4 bytes whatever the format. In a 16-bit level 100 wide, rows
        // hold 200 bytes, so column 49 ends at byte 200 and is given out, while column 50 would
        // reach 204 and gets null.
        if (!bits || row < 0 || column < 0 || size_t(row) >= rows ||
            size_t(column) * 4 + 4 > rowBytes)
            return nullptr;
        return bits + pitch * row + size_t(column) * 4;
    }
};

}  // namespace
}  // namespace image

// The whole top level is locked. Its pitch and bits are kept in the record for the pixel calls
// until UnlockImage.
void LockImage(int image) {
    using namespace image;
    ImageRecord* r = State().bank.Find(image);
    if (!r) return;
    if (r->locked) return Message("Failed to lock image for image library as it's already locked");
    render::LockedRect locked{};
    if (!r->texture || r->texture->LockRect(0, &locked, nullptr, 0) != render::kOk)
        return Message("Failed to lock image for image library");
    r->locked = true;
    r->lockPitch = locked.pitch;
    r->lockBits = static_cast<uint8_t*>(locked.bits);
}

void UnlockImage(int image) {
    using namespace image;
    ImageRecord* r = State().bank.Find(image);
    if (!r || !r->locked) return;
    r->texture->UnlockRect(0);
    r->locked = false;
    r->lockBits = nullptr;
}

void WriteImagePixel(int image, int row, int column, int alpha, int red, int green, int blue) {
    using namespace image;
    ImageRecord* r = State().bank.Find(image);
    if (!r) return;
    if (!r->locked)
        return Message("Unable to modify texture data for image library as it isn't locked");
    // The word holds alpha in the top byte, then red, green and blue. For example, 255, 16, 32, 48
    // gives 0xFF102030.
    uint32_t v = uint32_t(alpha) << 24 | uint32_t(red & 255) << 16 | uint32_t(green & 255) << 8 |
                 uint32_t(blue & 255);
    // A write outside the level is ignored.
    if (uint8_t* p = LockView(r->texture, r->lockBits, r->lockPitch).At(row, column))
        std::memcpy(p, &v, 4);
}

void ReadImagePixel(int image, int row, int column, int* red, int* green, int* blue) {
    using namespace image;
    if (!red || !green || !blue) return;
    ImageRecord* r = State().bank.Find(image);
    if (!r) return;
    if (!r->locked)
        return Message("Unable to get texture data for image library as it isn't locked");
    // v starts at 0, so a read outside the level gives 0 for all three colours.
    uint32_t v = 0;
    if (uint8_t* p = LockView(r->texture, r->lockBits, r->lockPitch).At(row, column))
        std::memcpy(&v, p, 4);
    *red = int(v >> 16 & 255), *green = int(v >> 8 & 255), *blue = int(v & 255);
}

void SetImageTranslucency(int image, int alpha) {
    using namespace image;
    ImageRecord* r = State().bank.Find(image);
    if (!r) return;
    render::LockedRect locked{};
    // This takes a lock of its own, separate from LockImage's.
    if (!r->texture || r->texture->LockRect(0, &locked, nullptr, 0) != render::kOk)
        return Message("Failed to lock texture in translucency for image library");
    LockView view(r->texture, locked.bits, locked.pitch);
    // The loops run over the record's width and height, and LockView refuses any word past the
    // level.
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x) {
            uint8_t* p = view.At(y, x);
            // Later columns in the row are past the level too, so the row ends here and the next
            // row still runs.
            if (!p) break;
            uint32_t v;
            std::memcpy(&v, p, 4);
            // Zero words stay zero. For example, 0x00102030 with alpha 128 becomes 0x80102030.
            if (v) v = (v & 0xFFFFFF) | uint32_t(alpha) << 24;
            std::memcpy(p, &v, 4);
        }
    r->texture->UnlockRect(0);
}

}  // namespace nk
