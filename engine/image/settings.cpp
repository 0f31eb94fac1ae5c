// Queries, the colour key, settings, the sampler filters, pasting and icons.
#include <bit>

#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"

namespace nk {
namespace image {

namespace {

// Sets magnification, minification and mip filtering on sampler stage 0 to one value. With no
// device yet nothing happens, and the value is not kept to apply later.
void SetStageFilters(uint32_t filter) {
    render::Device* d = State().device;
    if (!d) return;
    d->SetSamplerState(0, render::kSampMagFilter, filter);
    d->SetSamplerState(0, render::kSampMinFilter, filter);
    d->SetSamplerState(0, render::kSampMipFilter, filter);
}

// A 48 x 48 icon in memory: what an icon handle points to.
struct Icon {
    // LoadIconFile fills this with the picture resized to 48 x 48. FreeIcon deletes the Icon
    // through the untyped pointer.
    picture::Bitmap pixels;
};

}  // namespace
}  // namespace image

// A number outside the bank's range gives 0 before existence is tested, unlike ImageExistQuiet.
int ImageExist(int image) {
    if (!image::State().bank.InRange(image)) return 0;
    return image::State().bank.Exists(image) ? 1 : 0;
}

// Packs the colour as opaque ARGB, with each channel keeping only its low 8 bits. Red 300 becomes
// 44, and red 255, green 0, blue 255 gives 0xFFFF00FF.
void SetImageColorKey(int red, int green, int blue) {
    image::State().colorKey =
        0xFF000000u | uint32_t(red & 255) << 16 | uint32_t(green & 255) << 8 | uint32_t(blue & 255);
}

void PasteImage(int image, int x, int y, int transparent) {
    using namespace image;
    // Passes the record's scales so the handler uses only the covered part of the texture. With no
    // record or no installed handler, nothing is drawn.
    ImageRecord* r = State().bank.Lookup(image);
    if (r && State().paste) State().paste(image, x, y, r->uScale, r->vScale, transparent);
}

void PasteImage(int image, int x, int y) { PasteImage(image, x, y, 0); }

void SetImageMemoryMode(int mode) {
    // A mode outside 0..2 shows a message and keeps the previous mode.
    if (mode < 0 || mode > 2) return image::Message("Invalid memory mode specified");
    image::State().memoryMode = mode;
}

void SetImageFiltering(int on) {
    image::SetStageFilters(on ? render::kFilterLinear : render::kFilterNone);
}

// Mode 0 is none, 1 point and 2 linear. Any other mode is ignored without a message.
void SetImageFilterMode(int mode) {
    static const uint32_t kFilters[] = {render::kFilterNone, render::kFilterPoint,
                                        render::kFilterLinear};
    if (mode >= 0 && mode <= 2) image::SetStageFilters(kFilters[mode]);
}

// The sampler state takes a 32-bit value, so the float's bits are passed unchanged rather than
// converted: 1.0f goes as 0x3F800000.
void SetImageMipmapBias(float bias) {
    if (render::Device* d = image::State().device)
        d->SetSamplerState(0, render::kSampMipMapLodBias, std::bit_cast<uint32_t>(bias));
}

// Returns null when the name is null, the file can't be read within the cursor-file size limit, or
// it doesn't parse. Otherwise it returns an owned Icon that must be released with FreeIcon.
void* LoadIconFile(const char* fileName) {
    std::vector<uint8_t> data;
    os::CursorImage icon;
    if (!fileName || !os::ReadFile(os::ResolvePath(fileName), data, os::kMaxCursorFile) ||
        !os::ParseCursorFile(data.data(), data.size(), icon))
        return nullptr;
    picture::Bitmap source;
    source.width = icon.width, source.height = icon.height,
    source.pixels.assign(icon.pixels.begin(), icon.pixels.end());
    // The box filter brings any source size to 48 x 48.
    return new image::Icon{picture::Resize(source, 48, 48, picture::Filter::kBox)};
}

void FreeIcon(void* icon) { delete static_cast<image::Icon*>(icon); }

}  // namespace nk
