// Sprites: numbered screen-space quads showing images, drawn by priority at every Sync.
//
// Errors: 301 number outside 1..22000000, 302 no such sprite (marked "301, 302" below);
// 300 sprite not made, 303 backdrop mode above 2, 304 transparent flag above 1, 311 scale
// outside 0..250000, 312 negative size, 314 alpha / 315 colour outside 0..255, 316 delay
// above 22000000, 317 vertex above 3, 318 columns / 319 rows outside 1..22000000, 320 bad
// sheet image, 321 number taken, 501 bad image or frame.
#pragma once

namespace nk {

// Creates the sprite, or moves it and changes its image. Raises 301, 501.
void Sprite(int sprite, int x, int y, int image);
// The module's backdrop mode (0 none, 1 restore, 2 clear) and the sprite's blending;
// creates the sprite when missing. Raises 301, 303, 304.
void SetSprite(int sprite, int backdropMode, int transparent);
void PasteSprite(int sprite, int x, int y);          // draws it once, now, at (x, y); 301, 302
void DeleteSprite(int sprite);                       // deletes it; 301, 302
void MoveSprite(int sprite, float distance);         // along its angle; 301, 302
void RotateSprite(int sprite, float angle);          // degrees, clockwise; 301, 302
void OffsetSprite(int sprite, int x, int y);         // its hot spot; 301, 302
void SizeSprite(int sprite, int width, int height);  // in pixels; 301, 302, 312
void ScaleSprite(int sprite, float percent);         // scales it; 301, 302, 311
void ScaleSprite(int sprite, int percent);           // scales it; 301, 302, 311
void StretchSprite(int sprite, int xPercent, int yPercent);  // scales it per axis; 301, 302, 311
void MirrorSprite(int sprite);                               // toggles left-right; 301, 302
void FlipSprite(int sprite);                                 // toggles upside down; 301, 302
void HideSprite(int sprite);                                 // hides it; 301, 302
void ShowSprite(int sprite);                                 // shows it; 301, 302
void HideAllSprites();                                       // hides every sprite; no errors
void ShowAllSprites();                                       // shows every sprite; no errors
void SetSpriteImage(int sprite, int image);                  // sets its image; 301, 302, 501
void SetSpriteAlpha(int sprite, int alpha);                  // sets its alpha; 301, 302, 314
void SetSpriteDiffuse(int sprite, int red, int green, int blue);  // sets its colour; 301, 302, 315
void SetSpriteFrame(int sprite, int frame);                       // 1-based; 301, 302, 501
// Steps the animation once its delay (ms) has passed. Raises 301, 302, 316, 501.
void PlaySprite(int sprite, int firstFrame, int lastFrame, int delay);
// Loads the file into the image and cuts it into a grid of frames. Raises 300, 301,
// 318..321.
void CreateAnimatedSprite(int sprite, const char* fileName, int columns, int rows, int image);
// Overrides one corner's texture coordinates. Raises 301, 302, 317.
void SetSpriteTextureCoord(int sprite, int vertex, float u, float v);
void CloneSprite(int sprite, int newSprite);       // a copy under the new number; 301, 302, 321
void SetSpritePriority(int sprite, int priority);  // lower draws first; 301, 302
void SetSpriteFilter(int on);                      // linear filtering; no errors

// Queries: after an error they return -1 (0 for the flags and collisions).
int SpriteExist(int sprite);     // 1 when it exists; 301
int SpriteX(int sprite);         // its x; 301, 302
int SpriteY(int sprite);         // its y; 301, 302
int SpriteImage(int sprite);     // its image; 301, 302
int SpriteWidth(int sprite);     // on screen; 301, 302
int SpriteHeight(int sprite);    // on screen; 301, 302
int SpriteScaleX(int sprite);    // percent; 301, 302
int SpriteScaleY(int sprite);    // percent; 301, 302
int SpriteMirrored(int sprite);  // 1 when mirrored; 301, 302
int SpriteFlipped(int sprite);   // 1 when flipped; 301, 302
int SpriteOffsetX(int sprite);   // its offset x; 301, 302
int SpriteOffsetY(int sprite);   // its offset y; 301, 302
int SpriteAlpha(int sprite);     // its alpha; 301, 302
int SpriteRed(int sprite);       // its red; 301, 302
int SpriteGreen(int sprite);     // its green; 301, 302
int SpriteBlue(int sprite);      // its blue; 301, 302
int SpriteFrame(int sprite);     // the frame shown, 1-based; 301, 302
int SpriteVisible(int sprite);   // 1 when shown; 301, 302
// The target (1 or 0) or, for target 0, the first sprite the boxes touch. Raises 301, 302.
int SpriteCollision(int sprite, int target);
// As SpriteCollision, but only when the touch has just begun. Raises 301, 302.
int SpriteHit(int sprite, int target);

}  // namespace nk
