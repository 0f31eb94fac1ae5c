// Images: numbered textures loaded from picture files (BMP, JPEG, PNG, TGA, DDS,
// DIB), grabbed from the screen, saved, locked for pixel access and pasted.
// Image numbers run from 1 to 22000000. While pictures load, pixels of the colour
// key (opaque black until SetImageColorKey) become transparent; DDS, PNG and TGA
// pictures keep their own alpha instead.
//
// Errors: 500 file not written, or no back buffer / image not made; 501 number outside
// 1..22000000; 502 no such image; 504 bad rectangle; 506 picture not loaded; 116 retired
// command. Pixel access and settings show a message instead of raising a code.
#pragma once

namespace nk {

// Loading. Texture flag 0 standard (full mipmap chain, the texture may be larger
// than the picture), 1 exact size, 2 cube map; a reduction factor of 1 or more
// divides the texture's size (16384: a 1 x 1 blank texture).
void LoadImage(const char* fileName, int image);  // the picture into the image; 501, 506
// Loads the file into the number; 501, 506.
void LoadImage(const char* fileName, int image, int textureFlag);
// Loads the file into the number; 501, 506.
void LoadImage(const char* fileName, int image, int textureFlag, int reduction);
// Saving, in the format of the file name's ending (.bmp .jpg .png .dds .dib; others
// BMP). For DDS, compression 1..5 writes DXT1..DXT5, else 32-bit pixels.
void SaveImage(const char* fileName, int image);                   // writes the file; 500, 501, 502
void SaveImage(const char* fileName, int image, int compression);  // writes the file; 500, 501, 502
// Grabs the rectangle of the back buffer. Texture flag 0 and 2 rebuild the texture
// at powers of two; 0 and 1 apply the colour key.
// Grabs the back buffer rectangle; 500, 501, 504.
void GetImage(int image, int left, int top, int right, int bottom);
// With a texture flag. Raises 500, 501, 504.
void GetImage(int image, int left, int top, int right, int bottom, int textureFlag);
// Draws the image at once (through the sprite module), transparent 1 with alpha.
void PasteImage(int image, int x, int y);                   // draws it now at (x, y); 501, 502
void PasteImage(int image, int x, int y, int transparent);  // draws it now at (x, y); 501, 502
void DeleteImage(int image);                                // frees its texture; 501, 502
int ImageExist(int image);  // 1 when it holds a picture; 501 (result 0)
// Later loads turn pixels of this colour (opaque) transparent.
void SetImageColorKey(int red, int green, int blue);  // sets its image color key; no errors

// Pixel access between LockImage and UnlockImage; pixels outside the texture are
// left alone (reads give 0).
void LockImage(int image);    // a message when locked already or the lock fails
void UnlockImage(int image);  // ends the pixel access
// Writes one pixel; a message when the image is not locked.
void WriteImagePixel(int image, int row, int column, int alpha, int red, int green, int blue);
// Reads one pixel; a message when the image is not locked.
void ReadImagePixel(int image, int row, int column, int* red, int* green, int* blue);
// Every non-zero pixel takes the alpha (0..255).
void SetImageTranslucency(int image, int alpha);  // a message when the lock fails

// Settings.
void SetImageMemoryMode(int mode);    // 0, 1 or 2, kept only; a message for others
void SetImageFiltering(int on);       // stage 0 filters linear (1) or none (0)
void SetImageFilterMode(int mode);    // 0 none, 1 point, 2 linear; no errors
void SetImageMipmapBias(float bias);  // level-of-detail bias of stage 0; no errors

// Icons: a 48 x 48 icon from an icon file, or null; free it with FreeIcon.
void* LoadIconFile(const char* fileName);  // loads the file into the number; no errors
void FreeIcon(void* icon);                 // frees what LoadIconFile made

// A retired command: raises runtime error 116.
void RetiredImageCommand();  // raises 116

}  // namespace nk
