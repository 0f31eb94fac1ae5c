// Grabbing a rectangle of the back buffer into an image (GetImage).
#include <algorithm>

#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/picture/surfaces.h"

namespace nk {
namespace image {
namespace {

// 1, 2, 4 ... 2048 for values up to 2048; 4096 up to 4096; larger values unchanged.
int NextPowerOfTwo(int v) {
    if (v > 4096) return v;
    if (v > 2048) return 4096;
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace
}  // namespace image

void GetImage(int image, int left, int top, int right, int bottom, int textureFlag) {
    using namespace image;
    using namespace render;
    ImageState& s = State();
    if (!s.bank.InRange(image)) return;
    // A rectangle reaching left of or above the screen is as bad as one past its edge.
    if (left >= right || top >= bottom || left < 0 || top < 0) return s.link.Error(kBadRectangle);
    Surface* back = s.link.core ? s.link.core->backBuffer : nullptr;
    if (!back) return s.link.Error(kCannotWrite);
    if (uint32_t(right) > back->GetWidth() || uint32_t(bottom) > back->GetHeight())
        return s.link.Error(kBadRectangle);

    const int width = right - left, height = bottom - top;
    Rect area{left, top, right, bottom};
    picture::Bitmap grabbed;
    if (picture::ReadSurface(back, &area, grabbed) != kOk) return s.link.Error(kCannotWrite);

    ImageRecord* r = s.bank.Find(image);
    if (r && (r->width != width || r->height != height || !r->texture)) Remove(image), r = nullptr;
    if (!r) {
        if (!CreateImage(image, width, height, 0, kFormatUnknown))
            return s.link.Error(kCannotWrite);
        r = s.bank.Find(image);
    }
    // The picture goes into its own area of the top level, so a texture larger than
    // the picture keeps it one to one, as its scales say.
    SurfaceDesc d{};
    r->texture->GetLevelDesc(0, &d);
    Rect dest{0, 0, std::min<int>(width, int(d.width)), std::min<int>(height, int(d.height))};
    bool keyed = textureFlag != 2 && textureFlag != 3;
    Surface* level = r->TopLevel();
    Result res = level ? picture::WriteSurface(level, &dest, grabbed, picture::Filter::kBox,
                                               keyed ? s.colorKey : 0)
                       : kErrInvalidCall;
    if (level) level->Release();
    if (res != kOk) return s.link.Error(kCannotWrite);
    r->uScale = Cover(width, d.width), r->vScale = Cover(height, d.height);
    if (textureFlag == 0 || textureFlag == 2)
        StretchImageTexture(image, NextPowerOfTwo(width), NextPowerOfTwo(height));
}

void GetImage(int image, int left, int top, int right, int bottom) {
    GetImage(image, left, top, right, bottom, 0);
}

}  // namespace nk
