// SetCubeMapping: six images become one cube texture that stage 1 of every mesh reflects.
#include <algorithm>

#include "engine/image/services.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"
#include "engine/platform/picture/surfaces.h"

namespace nk::objects {

namespace {

// The picture of an image (its part of the texture's top level; a cube image's face) as ARGB.
bool ReadImage(int image, render::CubeFace face, picture::Bitmap& out) {
    render::BaseTexture* texture = image::ImageTexture(image);
    if (!texture) return false;
    render::Surface* surface = nullptr;
    if (texture->GetType() == render::kResourceTexture)
        static_cast<render::Texture*>(texture)->GetSurfaceLevel(0, &surface);
    else if (texture->GetType() == render::kResourceCubeTexture)
        static_cast<render::CubeTexture*>(texture)->GetCubeMapSurface(face, 0, &surface);
    if (!surface) return false;
    render::SurfaceDesc desc{};
    surface->GetDesc(&desc);
    const render::Rect area{0, 0, std::min(image::ImageWidth(image), int(desc.width)),
                            std::min(image::ImageHeight(image), int(desc.height))};
    const bool read = area.right > 0 && area.bottom > 0 &&
                      picture::ReadSurface(surface, &area, out) == render::kOk;
    surface->Release();
    return read;
}

// Faces +x, -x, +y, -y, +z, -z from the images at the first one's width; a face of
// another size is drawn at that size. Null when an image has no picture.
render::CubeTexture* MakeCube(const int images[6]) {
    picture::Bitmap faces[6];
    for (int f = 0; f < 6; ++f)
        if (!ReadImage(images[f], render::CubeFace(f), faces[f])) return nullptr;
    render::CubeTexture* cube = nullptr;
    if (!S().device ||
        S().device->CreateCubeTexture(uint32_t(faces[0].width), 0, 0, render::kFormatA8R8G8B8,
                                      render::kPoolManaged, &cube) != render::kOk)
        return nullptr;
    for (int f = 0; f < 6; ++f)
        if (picture::FillLevels(cube, render::CubeFace(f), {std::move(faces[f])},
                                picture::Filter::kBox, 0) != render::kOk) {
            cube->Release();
            return nullptr;
        }
    return cube;
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

void SetCubeMapping(int object, int image1, int image2, int image3, int image4, int image5,
                    int image6) {
    ObjectRecord* o = FindObject(object, false);
    if (!o || o->meshes.empty()) return;
    const int images[6] = {image1, image2, image3, image4, image5, image6};
    render::CubeTexture* cube = MakeCube(images);
    if (!cube) return;
    for (MeshRecord* m : o->meshes) {
        SetStageImage(*m, 1, 0);
        TextureStage& t = m->textures[1];
        t.secondTexture = cube;
        cube->AddRef();
        t.colourOp = render::kTopModulate;
        t.colourArg1 = render::kTaTexture;
        t.colourArg2 = render::kTaCurrent;
        t.coordinateMode = 2;
    }
    // Cameras rendering into the images draw into the cube's faces.
    for (int f = 0; f < 6; ++f) image::SetImageCubeLink(images[f], cube, f);
    cube->Release();
}

}  // namespace nk
