// Pictures on the render device: making textures of the size and format the device
// takes, drawing bitmaps into surfaces and reading them back, copying between
// surfaces with scaling and the colour key, and saving surfaces to files. Images
// and bitmaps load and save through these, never by locking on their own.
//
// Failures are the device's results (kErrInvalidCall for bad arguments, a lock that
// fails, an unknown format); a failed call leaves the destination unchanged.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/platform/picture/picture.h"
#include "engine/platform/render/render.h"

namespace nk::picture {

struct TextureSize {
    uint32_t width = 0, height = 0, levels = 1;
};

// The size the device is asked for when a width × height texture with `levels`
// levels (0: the full chain) is wanted: each side rounded up to a power of two
// when the device needs it (always when it only takes powers of two, and for a
// chain of more than one level when it takes other sizes only for single levels),
// capped at its largest texture; `levels` then counts within the rounded size.
TextureSize FitTexture(render::Device* device, uint32_t width, uint32_t height, uint32_t levels);
// Tests: behave as a device that takes powers of two only.
void SetPow2OnlyForTesting(bool on);

// Creates a texture fitted as above, in the format when the device takes it for
// textures and in A8R8G8B8 otherwise.
render::Result CreateFittedTexture(render::Device* device, uint32_t width, uint32_t height,
                                   uint32_t levels, uint32_t usage, render::Format format,
                                   render::Pool pool, render::Texture** texture);
// The format a texture of this format is made in (the same rule).
render::Format TextureFormatFor(render::Device* device, render::Format format);

// Draws `src` into the rectangle of the surface (null: all of it), scaled with the
// filter; pixels equal to `colorKey` become 0 first (0: no key). A DXT surface is
// only written whole.
render::Result WriteSurface(render::Surface* dest, const render::Rect* destRect, const Bitmap& src,
                            Filter filter, uint32_t colorKey);
// The rectangle of the surface (null: all of it) as ARGB.
render::Result ReadSurface(render::Surface* src, const render::Rect* rect, Bitmap& out);
// Copies a rectangle of one surface into a rectangle of another (nulls: whole surfaces),
// scaled with the filter, with the colour key as in WriteSurface.
render::Result CopySurface(render::Surface* dest, const render::Rect* destRect,
                           render::Surface* src, const render::Rect* srcRect, Filter filter,
                           uint32_t colorKey);
// Fills every level of a texture (or of one face of a cube texture) from the
// picture's levels, levels[0] being the picture. A given level of the level's size
// goes in as it is; any other is drawn from the picture (level 0 with `topFilter`,
// level 1 with the box filter) or from the level above (box filter), and encoded
// once into the texture's format. The colour key applies to every level. When `dds`
// is the DDS file the levels came from (face `ddsFace`) and no key is given, a level
// the file stores at the texture level's size and in its format is copied as stored,
// without being decoded and encoded again.
render::Result FillLevels(render::BaseTexture* texture, render::CubeFace face,
                          std::vector<Bitmap> levels, Filter topFilter, uint32_t colorKey,
                          std::span<const uint8_t> dds = {}, int ddsFace = 0);
// Writes the rectangle of the surface (null: all of it) to a file in the format.
// False when the surface cannot be read or the file cannot be written.
bool SaveSurface(const std::string& path, FileFormat format, render::Surface* surface,
                 const render::Rect* rect, const SaveOptions& options = {});

}  // namespace nk::picture
