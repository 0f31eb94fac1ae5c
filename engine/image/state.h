// The image module's one state, its records and the helpers its files share.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/bank.h"
#include "engine/core/formats.h"
#include "engine/core/module.h"
#include "engine/image/services.h"
#include "engine/platform/picture/picture.h"
#include "engine/platform/render/render.h"

namespace nk::image {

// Runtime-error codes of this module.
enum : int {
    kRetiredCommand = 116,
    kCannotWrite = 500,  // also: no back buffer, grabbed image not made
    kNumberOutOfRange = 501,
    kNoSuchImage = 502,
    kBadRectangle = 504,
    kCannotLoad = 506,
};

constexpr int kBlankReduction = 16384;  // makes a 1 x 1 texture without reading pixels
constexpr size_t kFileNameLimit = 255;

struct ImageRecord {
    ImageRecord() = default;
    ImageRecord(const ImageRecord&) = delete;
    ImageRecord& operator=(const ImageRecord&) = delete;
    ~ImageRecord();

    // The owning texture: `texture` for plain images, `cube` for cube maps.
    render::Texture* texture = nullptr;
    render::CubeTexture* cube = nullptr;
    render::CubeTexture* cubeLink = nullptr;  // not owned
    int cubeLinkFace = 0;
    int width = 0, height = 0;  // logical size
    int depth = 0;              // bits per pixel of the top level's format
    bool locked = false;
    float uScale = 1, vScale = 1;
    int lockPitch = 0;
    uint8_t* lockBits = nullptr;
    std::string fileName;

    render::BaseTexture* Base() const;
    // The top level (level 0, the first face of a cube), with a reference added; null on failure.
    render::Surface* TopLevel() const;
};

struct ImageState {
    ModuleLink link;
    CheckedBank<ImageRecord> bank{link, kNumberOutOfRange, kNoSuchImage};
    render::Device* device = nullptr;  // the display's; not owned
    render::Format textureFormat = render::kFormatA8R8G8B8;
    uint32_t colorKey = 0xFF000000;
    int memoryMode = 0;
    PasteHandler paste = nullptr;
    ImageChangedHandler imageChanged = nullptr;
    TextureFreedHandler textureFreed = nullptr;
};

ImageState& State();

// Fraction of `size` that `part` covers, capped at 1.
float Cover(int part, uint32_t size);

// Removes the image: texture-freed notice, release, out of the bank. False when empty.
bool Remove(int image);
void NotifyChanged();
// Makes an image with one texture level (shows "Failed to create new image" on failure).
render::Texture* CreateImage(int image, int width, int height, uint32_t usage,
                             render::Format format);
// Loads a picture file under the number (no range check); false on failure.
bool LoadFile(const char* fileName, int image, int textureFlag, int reduction);
// The top level of the image's texture, read as ARGB.
bool ReadTopLevel(const ImageRecord& r, const render::Rect* rect, picture::Bitmap& out);

// Shows text through the core's message box.
void Message(const char* text);

}  // namespace nk::image
