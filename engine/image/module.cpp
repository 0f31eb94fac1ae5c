// The module's state, its records, its lifecycle and its wiring.
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/image/image.h"
#include "engine/image/state.h"

namespace nk {

namespace image {

ImageState& State() {
    static ImageState state;
    return state;
}

ImageRecord::~ImageRecord() {
    if (texture) texture->Release();
    if (cube) cube->Release();
}

render::BaseTexture* ImageRecord::Base() const {
    return texture ? static_cast<render::BaseTexture*>(texture) : cube;
}

render::Surface* ImageRecord::TopLevel() const {
    render::Surface* s = nullptr;
    if (texture)
        texture->GetSurfaceLevel(0, &s);
    else if (cube)
        cube->GetCubeMapSurface(render::kCubeFacePositiveX, 0, &s);
    return s;
}

float Cover(int part, uint32_t size) {
    if (size == 0) return 1.0f;
    float f = float(part) / float(size);
    return f > 1.0f ? 1.0f : f;
}

void Message(const char* text) { ReportRuntimeMessage(text); }

void NotifyChanged() {
    if (State().imageChanged) State().imageChanged();
}

bool Remove(int image) {
    ImageState& s = State();
    ImageRecord* r = s.bank.Find(image);
    if (!r) return false;
    if (s.textureFreed && r->Base()) s.textureFreed(r->Base());
    return s.bank.Remove(image);  // the record releases its texture
}

namespace {

// Drops every image (and, unless the module is ending, tells the 3D module first).
void ReleaseAll(bool notify) {
    ImageState& s = State();
    if (notify && s.textureFreed)
        for (auto& [number, r] : s.bank)
            if (r->Base()) s.textureFreed(r->Base());
    s.bank.Clear();
}

// The format of the textures the module makes: the first the device takes for
// textures, starting from the one that suits the back buffer's depth.
void ChooseTextureFormat() {
    using namespace render;
    ImageState& s = State();
    System* system = display::GetSystem();
    Format display = kFormatX8R8G8B8;
    Format first = kFormatA8R8G8B8;
    if (s.link.core && s.link.core->backBuffer) {
        display = s.link.core->backBuffer->GetFormat();
        if (DepthOfFormat(display) == 16) first = kFormatA1R5G5B5;
    }
    auto takes = [&](Format f) {
        return system && system->CheckDeviceFormat(0, kDeviceHardware, display, 0, kResourceTexture,
                                                   f) == kOk;
    };
    s.textureFormat = first;
    if (takes(first)) return;
    for (Format f : {kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatA1R5G5B5, kFormatA2B10G10R10,
                     kFormatA4R4G4B4, kFormatA8R3G3B2, kFormatR8G8B8, kFormatR5G6B5,
                     kFormatX1R5G5B5, kFormatR3G3B2, kFormatX4R4G4B4, kFormatG16R16}) {
        s.textureFormat = f;
        if (takes(f)) return;
    }
}

bool Constructor() {
    ImageState& s = State();
    s.device = display::GetDevice();
    s.paste = nullptr;
    s.imageChanged = nullptr;
    s.textureFreed = nullptr;
    return true;
}

void Destructor() {
    ReleaseAll(false);
    State().device = nullptr;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    State().link.core = core;
    ChooseTextureFormat();
}

// Images do not survive a device change: the program loads them again. The sprite
// and 3D modules' handlers stay linked across it.
void RefreshD3D(int mode) {
    ImageState& s = State();
    if (mode == 0) {
        ReleaseAll(true);
        s.device = nullptr;
    } else {
        s.device = display::GetDevice();
        ChooseTextureFormat();
    }
}

void SetColorKeyEntry(int red, int green, int blue) { SetImageColorKey(red, green, blue); }

}  // namespace

}  // namespace image

void RetiredImageCommand() { image::State().link.Error(image::kRetiredCommand); }

void WireImageModule(EntryTable& t) {
    t.module[kModuleImage] = {image::Constructor, image::Destructor, image::SetErrorHandler,
                              image::PassCoreData, image::RefreshD3D};
    t.image.SetColorKey = image::SetColorKeyEntry;
}

}  // namespace nk
