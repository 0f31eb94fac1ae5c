// What the image module offers other modules (sprites, bitmaps, terrain, particles,
// 3D objects, memory blocks). Numbers are checked as the image commands check them.
#pragma once
#include <cstdint>

namespace nk {
namespace render {
class BaseTexture;
class Texture;
class CubeTexture;
}  // namespace render

namespace image {

// The image's texture (the cube texture for cube-map images); null when there is none.
render::BaseTexture* ImageTexture(int image);
// Logical size; -1 when there is no such image.
int ImageWidth(int image);
int ImageHeight(int image);
// Fraction of the texture the picture covers; 1.0 when there is no such image.
float ImageScaleU(int image);
float ImageScaleV(int image);
// The file name the image was loaded from; null when none (501 outside 1..22000000).
const char* ImageFileName(int image);
// Existence without the range check.
bool ImageExistQuiet(int image);
// LoadImage with texture flag 1 (exact size); false instead of error 506.
bool LoadImageExact(const char* fileName, int image);
// The number of an image already loaded from this file, else a fresh negative number
// the file is loaded under; 0 when loading fails.
int LoadInternalImage(const char* fileName, int reduction = 0);
// Frees an image LoadInternalImage made (a negative number); nothing for any other.
void FreeInternalImage(int image);
render::Texture* CreateBlankImage(int image, int width, int height);
render::Texture* CreateImageWithUsage(int image, int width, int height, uint32_t usage);
render::Texture* CreateRenderTargetImage(int image, int width, int height, uint32_t format);
void StretchImageTexture(int image, int newWidth, int newHeight);
// The size and depth of the picture's packed rows (the texture's top level cuts the size);
// false when there is no such image.
bool PackedImageSize(int image, int* width, int* height, int* depth);
// Copies the packed rows (width x height x depth / 8 bytes, by PackedImageSize) into
// pixels; false when there is no picture or the texture cannot be locked.
bool CopyPackedImage(int image, uint8_t* pixels);
// mode 1: a new buffer with the picture's packed rows; other modes free *pixels.
void ImageToMemory(int image, int* width, int* height, int* depth, uint8_t** pixels, uint32_t* size,
                   int mode);
void MemoryToImage(int image, int width, int height, int depth, const uint8_t* pixels);
void SetImageCubeLink(int image, render::CubeTexture* cube, int face);
void GetImageCubeLink(int image, render::CubeTexture** cube, int* face);
// Clears every image's cube link to this cube texture (being freed; never read through).
void ForgetCubeLinks(const render::CubeTexture* cube);

// Handlers the sprite module installs (the link entry) and the 3D module's texture-freed
// notice; any of them may stay empty.
using PasteHandler = void (*)(int image, int x, int y, float uMax, float vMax, int transparent);
using ImageChangedHandler = void (*)();
using TextureFreedHandler = void (*)(render::BaseTexture* texture);
void SetPasteHandler(PasteHandler handler);
void SetImageChangedHandler(ImageChangedHandler handler);
void SetTextureFreedHandler(TextureFreedHandler handler);

}  // namespace image
}  // namespace nk
