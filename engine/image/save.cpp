// Saving an image's picture to a file (SaveImage).
#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"
#include "engine/platform/picture/surfaces.h"

namespace nk {
namespace image {
namespace {

picture::FileFormat FormatOfName(const char* name) {
    using os::HasExtension;
    if (HasExtension(name, ".jpg")) return picture::FileFormat::kJpeg;
    if (HasExtension(name, ".png")) return picture::FileFormat::kPng;
    if (HasExtension(name, ".dds")) return picture::FileFormat::kDds;
    if (HasExtension(name, ".dib")) return picture::FileFormat::kDib;
    // The format is chosen from the name's ending only.
    return picture::FileFormat::kBmp;  // ".bmp" and every other ending
}

}  // namespace
}  // namespace image

void SaveImage(const char* fileName, int image, int compression) {
    using namespace image;
    using namespace render;
    ImageState& s = State();
    // A number that Lookup does not find returns here without saving.
    ImageRecord* r = s.bank.Lookup(image);
    if (!r) return;
    if (!fileName) return s.link.Error(kCannotWrite);
    Surface* top = r->TopLevel();
    if (!top) return s.link.Error(kCannotWrite);
    // The picture without the texture's padding.
    Rect area{0, 0, int(r->uScale * float(top->GetWidth())),
              int(r->vScale * float(top->GetHeight()))};
    area.right = std::max(area.right, 1), area.bottom = std::max(area.bottom, 1);
    picture::SaveOptions options;
    static const Format kDxt[] = {kFormatDxt1, kFormatDxt2, kFormatDxt3, kFormatDxt4, kFormatDxt5};
    // Compression 1 to 5 selects DXT1 to DXT5 for DDS files. Anything else gives 32-bit A8R8G8B8.
    options.ddsFormat =
        compression >= 1 && compression <= 5 ? kDxt[compression - 1] : kFormatA8R8G8B8;
    bool ok = picture::SaveSurface(os::ResolvePath(fileName), FormatOfName(fileName), top, &area,
                                   options);
    // The surface is released before any error is raised.
    top->Release();
    if (!ok) s.link.Error(kCannotWrite);
}

void SaveImage(const char* fileName, int image) { SaveImage(fileName, image, 0); }

}  // namespace nk
