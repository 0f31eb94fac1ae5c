// Loading pictures into images: LoadImage and the loading services.
#include <cstring>
#include <memory>

#include "engine/core/media.h"
#include "engine/image/image.h"
#include "engine/image/state.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"
#include "engine/platform/picture/surfaces.h"

namespace nk {
namespace image {

namespace {

using picture::Bitmap;
using picture::Filter;

// DDS, PNG and TGA pictures keep their own alpha and format; the others are keyed.
bool KeepsOwnAlpha(const std::string& name) {
    // The check goes by the file name's ending, not by the file's contents.
    return os::HasExtension(name, ".dds") || os::HasExtension(name, ".png") ||
           os::HasExtension(name, ".tga");
}

// Reads the file through the core's media services: the name is resolved against
// the media folder and unscrambled while it is read.
bool ReadMedia(const char* fileName, std::vector<uint8_t>& data) {
    return OpenMediaFile(State().link.core, fileName,
                         [&](const std::string& path) { return os::ReadFile(path, data); });
}

// The picture's faces and levels as stored: a DDS file's all, any other picture one.
bool DecodeLevels(const std::vector<uint8_t>& data, const picture::Info& info,
                  picture::Layers& layers) {
    // DecodeLayers yields every face and level a DDS file stores. Other pictures decode into a
    // single face with a single level.
    if (info.format == picture::FileFormat::kDds) return picture::DecodeLayers(data, layers);
    layers.faces.assign(1, std::vector<Bitmap>(1));
    return picture::Decode(data, layers.faces[0][0]);
}

render::Format OwnFormat(const picture::Info& info) { return render::Format(info.pixelFormat); }

}  // namespace

bool LoadFile(const char* fileName, int image, int textureFlag, int reduction) {
    using namespace render;
    ImageState& s = State();
    if (!fileName) return false;
    Remove(image);
    auto rec = std::make_unique<ImageRecord>();
    // The stored name is cut to kFileNameLimit characters. LoadInternalImage compares against this
    // stored name.
    rec->fileName.assign(fileName, std::min(std::strlen(fileName), kFileNameLimit));

    std::vector<uint8_t> data;
    picture::Info info;
    // The old image is already removed here, so an unreadable file leaves the number empty.
    if (!ReadMedia(fileName, data) || !picture::ReadInfo(data, info)) return false;

    const bool own = KeepsOwnAlpha(rec->fileName);
    // Pictures that keep their own alpha are passed a key of 0 instead of the module's colour key.
    const uint32_t key = own ? 0 : s.colorKey;
    // A reduction below 1 means no division. For example, 512 × 256 with reduction 3 asks for 170
    // × 85, and a width of 2 with reduction 4 gives 0, which becomes 1.
    const int divisor = reduction >= 1 ? reduction : 1;
    const uint32_t askW = uint32_t(std::max(1, info.width / divisor));
    const uint32_t askH = uint32_t(std::max(1, info.height / divisor));
    Device* device = s.device;
    picture::Layers layers;
    bool made = false;
    if (!device) {
        made = false;
    } else if (reduction == kBlankReduction) {
        made = picture::CreateFittedTexture(device, 1, 1, 1, 0, s.textureFormat, kPoolManaged,
                                            &rec->texture) == kOk;
    } else if (DecodeLevels(data, info, layers)) {
        const std::vector<Bitmap>& levels = layers.faces[0];
        if (textureFlag == 1) {
            Format f = own ? OwnFormat(info) : s.textureFormat;
            if (picture::CreateFittedTexture(device, askW, askH, 1, 0, f, kPoolManaged,
                                             &rec->texture) == kOk) {
                SurfaceDesc d{};
                rec->texture->GetLevelDesc(0, &d);
                // A texture smaller than the picture cuts the picture down to it.
                int w = std::min<int>(info.width, int(d.width));
                int h = std::min<int>(info.height, int(d.height));
                // Only when the texture matches the picture exactly are the first level's pixels
                // filled as stored.
                if (int(d.width) == info.width && int(d.height) == info.height) {
                    // The picture's own size: a DDS level goes in as stored.
                    made =
                        picture::FillLevels(rec->texture, kCubeFacePositiveX, {layers.faces[0][0]},
                                            Filter::kPoint, key, data) == kOk;
                } else {
                    Rect area{0, 0, w, h};
                    Surface* top = rec->TopLevel();
                    made = top &&
                           picture::WriteSurface(top, &area, levels[0], Filter::kPoint, key) == kOk;
                    if (top) top->Release();
                }
                // In exact mode the record keeps the part that fits. For example, 300 × 200 in a
                // 512 × 256 texture gives scales of 0.5859375 and 0.78125.
                rec->width = w, rec->height = h;
                rec->uScale = Cover(w, d.width), rec->vScale = Cover(h, d.height);
            }
        } else if (textureFlag == 2) {
            picture::TextureSize t = picture::FitTexture(device, askW, askW, 0);
            made = device->CreateCubeTexture(t.width, t.levels, 0,
                                             picture::TextureFormatFor(device, OwnFormat(info)),
                                             kPoolManaged, &rec->cube) == kOk;
            // The loop stops at the first face that fails, and made stays false.
            for (int face = 0; made && face < 6; ++face) {
                // A plain picture (or a cube with missing faces) repeats on every face.
                int from = size_t(face) < layers.faces.size() ? face : 0;
                made = picture::FillLevels(rec->cube, CubeFace(face), layers.faces[from],
                                           Filter::kBox, 0, data, from) == kOk;
            }
        } else {
            Format f = own ? OwnFormat(info) : s.textureFormat;
            // The levels a DDS file stores at the texture's sizes go in as stored.
            made = picture::CreateFittedTexture(device, askW, askH, 0, 0, f, kPoolManaged,
                                                &rec->texture) == kOk &&
                   picture::FillLevels(rec->texture, kCubeFacePositiveX, std::move(layers.faces[0]),
                                       own ? Filter::kBox : Filter::kPoint, key, data) == kOk;
        }
    }
    if (!made) {
        Message("Failed to load texture for image library");
        return false;
    }
    // For every mode except exact, the levels fill the whole texture, so the record takes the
    // picture's full size and scales of 1.
    if (textureFlag != 1) {
        rec->width = info.width, rec->height = info.height;
        rec->uScale = rec->vScale = 1.0f;
    }
    // The depth comes from the top level's format, whether the image is a 2D texture or a cube
    // map.
    SurfaceDesc top{};
    if (rec->texture)
        rec->texture->GetLevelDesc(0, &top);
    else
        rec->cube->GetLevelDesc(0, &top);
    rec->depth = DepthOfFormat(top.format);
    s.bank.Add(image, std::move(rec));
    NotifyChanged();
    return true;
}

// Exact mode, with no reduction.
bool LoadImageExact(const char* fileName, int image) { return LoadFile(fileName, image, 1, 0); }

int LoadInternalImage(const char* fileName, int reduction) {
    if (!fileName) return 0;
    ImageState& s = State();
    // A file already loaded under the same name, compared without case and holding a texture, is
    // reused rather than loaded again.
    for (auto& [number, r] : s.bank)
        if (!r->fileName.empty() && r->Base() && os::EqualsIgnoringCase(r->fileName, fileName))
            return number;
    // Internal images take negative numbers. If -1 and -2 exist, the new one is -3.
    int number = -1;
    while (s.bank.Exists(number)) --number;
    return LoadFile(fileName, number, 0, reduction) ? number : 0;
}

void FreeInternalImage(int image) {
    // Only negative numbers are removed, so numbers given to the program are never freed here.
    if (image < 0) Remove(image);
}

}  // namespace image

void LoadImage(const char* fileName, int image, int textureFlag, int reduction) {
    // A failed load raises kCannotLoad.
    if (!image::State().bank.InRange(image)) return;
    if (!image::LoadFile(fileName, image, textureFlag, reduction))
        image::State().link.Error(image::kCannotLoad);
}
void LoadImage(const char* fileName, int image, int textureFlag) {
    LoadImage(fileName, image, textureFlag, 0);
}
void LoadImage(const char* fileName, int image) { LoadImage(fileName, image, 0, 0); }

}  // namespace nk
