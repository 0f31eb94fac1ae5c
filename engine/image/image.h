// Images: numbered textures loaded from picture files (BMP, JPEG, PNG, TGA, DDS,
// DIB), grabbed from the screen, saved, locked for pixel access and pasted.
// Image numbers run from 1 to 22000000. While pictures load, pixels of the colour
// key (opaque black until SetImageColorKey) become transparent; DDS, PNG and TGA
// pictures keep their own alpha instead.
#pragma once

namespace nk {

// Loading. Texture flag 0 standard (full mipmap chain, the texture may be larger
// than the picture), 1 exact size, 2 cube map; a reduction factor of 1 or more
// divides the texture's size (16384: a 1 x 1 blank texture).
void LoadImage(const char* fileName, int image);
void LoadImage(const char* fileName, int image, int textureFlag);
void LoadImage(const char* fileName, int image, int textureFlag, int reduction);
// Saving, in the format of the file name's ending (.bmp .jpg .png .dds .dib; others
// BMP). For DDS, compression 1..5 writes DXT1..DXT5, else 32-bit pixels.
void SaveImage(const char* fileName, int image);
void SaveImage(const char* fileName, int image, int compression);
// Grabs the rectangle of the back buffer. Texture flag 0 and 2 rebuild the texture
// at powers of two; 0 and 1 apply the colour key.
void GetImage(int image, int left, int top, int right, int bottom);
void GetImage(int image, int left, int top, int right, int bottom, int textureFlag);
// Draws the image at once (through the sprite module), transparent 1 with alpha.
void PasteImage(int image, int x, int y);
void PasteImage(int image, int x, int y, int transparent);
void DeleteImage(int image);
int ImageExist(int image);
// Later loads turn pixels of this colour (opaque) transparent.
void SetImageColorKey(int red, int green, int blue);

// Pixel access between LockImage and UnlockImage; pixels outside the texture are
// left alone (reads give 0).
void LockImage(int image);
void UnlockImage(int image);
void WriteImagePixel(int image, int row, int column, int alpha, int red, int green, int blue);
void ReadImagePixel(int image, int row, int column, int* red, int* green, int* blue);
// Every non-zero pixel takes the alpha (0..255).
void SetImageTranslucency(int image, int alpha);

// Settings.
void SetImageMemoryMode(int mode);  // 0, 1 or 2; kept only
void SetImageFiltering(int on);     // stage 0 filters linear (1) or none (0)
void SetImageFilterMode(int mode);  // 0 none, 1 point, 2 linear
void SetImageMipmapBias(float bias);

// Icons: a 48 x 48 icon from an icon file, or null; free it with FreeIcon.
void* LoadIconFile(const char* fileName);
void FreeIcon(void* icon);

// A retired command: raises runtime error 116.
void RetiredImageCommand();

}  // namespace nk
