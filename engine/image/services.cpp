// What the image module offers other modules (services.h): queries, blank and render-target
// images, cube links and the handlers other modules install. Loading (LoadImageExact,
// LoadInternalImage) and the memory conversions stay with the code they share (load.cpp,
// create.cpp).
#include "engine/image/services.h"

#include "engine/image/state.h"

namespace nk::image {

render::BaseTexture* ImageTexture(int image) {
    ImageRecord* r = State().bank.Find(image);
    return r ? r->Base() : nullptr;
}

// Each query returns a value instead of raising when the image is missing, so callers must test
// it: -1 for the sizes.
int ImageWidth(int image) {
    ImageRecord* r = State().bank.Find(image);
    return r ? r->width : -1;
}

int ImageHeight(int image) {
    ImageRecord* r = State().bank.Find(image);
    return r ? r->height : -1;
}

// A missing image gives 1.0, the same as ImageRecord's default scales, as if the picture filled
// its whole texture.
float ImageScaleU(int image) {
    ImageRecord* r = State().bank.Find(image);
    return r ? r->uScale : 1.0f;
}

float ImageScaleV(int image) {
    ImageRecord* r = State().bank.Find(image);
    return r ? r->vScale : 1.0f;
}

// The InRange test makes a number outside the bank's range give null, which ImageExistQuiet below
// does not check. The pointer is the record's own string and lives only as long as that record and
// its name.
const char* ImageFileName(int image) {
    if (!State().bank.InRange(image)) return nullptr;
    ImageRecord* r = State().bank.Find(image);
    return r ? r->fileName.c_str() : nullptr;
}

bool ImageExistQuiet(int image) { return State().bank.Exists(image); }

// All three create wrappers go through CreateImage. Blank images pass usage 0 and kFormatUnknown.
render::Texture* CreateBlankImage(int image, int width, int height) {
    return CreateImage(image, width, height, 0, render::kFormatUnknown);
}

render::Texture* CreateImageWithUsage(int image, int width, int height, uint32_t usage) {
    return CreateImage(image, width, height, usage, render::kFormatUnknown);
}

// The raw format number is converted to render::Format as given, and the usage is fixed to
// render-target.
render::Texture* CreateRenderTargetImage(int image, int width, int height, uint32_t format) {
    return CreateImage(image, width, height, render::kUsageRenderTarget, render::Format(format));
}

// A missing image is ignored. The record only points at the cube and stores the face number, so
// ForgetCubeLinks must run before that cube is freed.
void SetImageCubeLink(int image, render::CubeTexture* cube, int face) {
    if (ImageRecord* r = State().bank.Find(image)) r->cubeLink = cube, r->cubeLinkFace = face;
}

// When the image is missing, both outputs are left untouched, so callers should preset them.
// Either output pointer may be null to skip it.
void GetImageCubeLink(int image, render::CubeTexture** cube, int* face) {
    ImageRecord* r = State().bank.Find(image);
    if (!r) return;
    if (cube) *cube = r->cubeLink;
    if (face) *face = r->cubeLinkFace;
}

// Walks every record in the bank and also resets the face to 0, so GetImageCubeLink afterwards
// yields a null cube and face 0.
void ForgetCubeLinks(const render::CubeTexture* cube) {
    if (!cube) return;
    for (auto& [number, r] : State().bank)
        if (r->cubeLink == cube) r->cubeLink = nullptr, r->cubeLinkFace = 0;
}

// Each setter replaces the stored handler, and passing null empties it. PasteImage tests its
// handler for null before calling it.
void SetPasteHandler(PasteHandler handler) { State().paste = handler; }
void SetImageChangedHandler(ImageChangedHandler handler) { State().imageChanged = handler; }
void SetTextureFreedHandler(TextureFreedHandler handler) { State().textureFreed = handler; }

}  // namespace nk::image
