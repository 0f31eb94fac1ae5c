// The sprite module's state, its lifecycle entries and the services it offers.
#include "engine/display/services.h"
#include "engine/image/services.h"
#include "engine/sprite/services.h"
#include "engine/sprite/state.h"

namespace nk::sprite {

// A function-local static, built on first use and shared by every sprite function.
SpriteState& State() {
    static SpriteState state;
    return state;
}

render::Device* CurrentDevice() { return display::GetDevice(); }

// Only the cached image data is refreshed; s.image itself is left as it was.
void TakeImageData(SpriteRecord& s, int image) {
    s.device = CurrentDevice();
    s.width = image::ImageWidth(image);
    s.height = image::ImageHeight(image);
    s.texture = image::ImageTexture(image);
    s.uMax = image::ImageScaleU(image);
    s.vMax = image::ImageScaleV(image);
}

// Builds a throwaway record, replaces the whole queue with it and draws at once, so anything
// queued before is dropped. Its texture extent comes from uMax and vMax rather than the image. Any
// transparent value other than 1 becomes 0.
void PasteImage(int image, int x, int y, float uMax, float vMax, int transparent) {
    SpriteRecord s;
    s.device = CurrentDevice();
    s.image = image;
    s.width = image::ImageWidth(image);
    s.height = image::ImageHeight(image);
    s.texture = image::ImageTexture(image);
    s.uMax = uMax;
    s.vMax = vMax;
    s.transparent = transparent == 1 ? 1 : 0;
    s.x = static_cast<float>(x);
    s.y = static_cast<float>(y);
    // Every vertex starts with z 0.5, rhw 1 and opaque white.
    for (Vertex& v : s.vertices) v = {0, 0, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0};
    ComputeTextureCoords(s, 0);
    ComputeQuad(s);
    State().queue.assign(1, Queued(s));
    DrawQueue();
}

// Refreshes the same fields as TakeImageData for each banked sprite; quads and texture coordinates
// are not recomputed here.
void ImageChanged() {
    for (auto& [number, s] : State().bank) {
        s->device = CurrentDevice();
        s->width = image::ImageWidth(s->image);
        s->height = image::ImageHeight(s->image);
        s->texture = image::ImageTexture(s->image);
        s->uMax = image::ImageScaleU(s->image);
        s->vMax = image::ImageScaleV(s->image);
    }
}

namespace {

// This also runs again from RefreshD3D, re-registering the handlers and refilling the tables.
bool Constructor() {
    // The image module is built first and starts with no handlers: link ours.
    image::SetPasteHandler(PasteImage);
    image::SetImageChangedHandler(ImageChanged);
    InitTables();
    State().highestPriority = 0;
    State().queue.reserve(100);
    return true;
}

// Empties the bank too, so every sprite is gone afterwards.
void Destructor() {
    State().bank.Clear();
    State().queue.clear();
    ReleaseBackdropSurfaces();
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    State().link.core = core;
    // The backdrop colour is reset whenever core data arrives, including after RefreshD3D.
    core->backdropColour = 0xFF000080;
}

// Mode 0 tears the module down; any other mode rebuilds it and passes the stored core data again.
void RefreshD3D(int mode) {
    if (mode == 0) {
        Destructor();
    } else {
        Constructor();
        if (State().link.core) PassCoreData(State().link.core);
    }
}

}  // namespace

}  // namespace nk::sprite

namespace nk {

// Fills the core's entry table with the lifecycle entries and the three frame hooks.
void WireSpriteModule(EntryTable& t) {
    t.module[kModuleSprite] = {sprite::Constructor, sprite::Destructor, sprite::SetErrorHandler,
                               sprite::PassCoreData, sprite::RefreshD3D};
    t.sprite.PreFrame = sprite::PreFrame;
    t.sprite.Pass = sprite::SpritePass;
    t.sprite.Backdrop = sprite::Backdrop;
}

}  // namespace nk
