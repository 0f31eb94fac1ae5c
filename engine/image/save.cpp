// Saving an image's picture to a file (SaveImage).
#include <cctype>
#include <cstring>

#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/os/paths.h"
#include "engine/platform/picture/surfaces.h"

namespace nk {
namespace image {
namespace {

picture::FileFormat FormatOfName(const char* name) {
    size_t n = std::strlen(name);
    char tail[5] = {};
    for (size_t i = 0; i < 4 && n >= 4; ++i)
        tail[i] = char(std::tolower(static_cast<unsigned char>(name[n - 4 + i])));
    if (!std::strcmp(tail, ".jpg")) return picture::FileFormat::kJpeg;
    if (!std::strcmp(tail, ".png")) return picture::FileFormat::kPng;
    if (!std::strcmp(tail, ".dds")) return picture::FileFormat::kDds;
    if (!std::strcmp(tail, ".dib")) return picture::FileFormat::kDib;
    return picture::FileFormat::kBmp;  // ".bmp" and every other ending
}

}  // namespace
}  // namespace image

void SaveImage(const char* fileName, int image, int compression) {
    using namespace image;
    using namespace render;
    ImageState& s = State();
    if (!InRange(image)) return;
    ImageRecord* r = FindOrReport(image);
    if (!r) return;
    if (!fileName) return s.link.Error(kCannotWrite);
    Surface* top = r->TopLevel();
    if (!top) return s.link.Error(kCannotWrite);
    // The picture without the texture's padding.
    Rect area{0, 0, int(r->uScale * float(top->GetWidth())), int(r->vScale * float(top->GetHeight()))};
    area.right = std::max(area.right, 1), area.bottom = std::max(area.bottom, 1);
    picture::SaveOptions options;
    static const Format kDxt[] = {kFormatDxt1, kFormatDxt2, kFormatDxt3, kFormatDxt4, kFormatDxt5};
    options.ddsFormat = compression >= 1 && compression <= 5 ? kDxt[compression - 1] : kFormatA8R8G8B8;
    bool ok = picture::SaveSurface(os::ResolvePath(fileName), FormatOfName(fileName), top, &area, options);
    top->Release();
    if (!ok) s.link.Error(kCannotWrite);
}

void SaveImage(const char* fileName, int image) { SaveImage(fileName, image, 0); }

}  // namespace nk
