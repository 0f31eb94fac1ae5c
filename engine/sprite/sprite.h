// Sprites: numbered screen-space quads showing images, drawn by priority at every Sync.
#pragma once

namespace nk {

void Sprite(int sprite, int x, int y, int image);
void SetSprite(int sprite, int backdropMode, int transparent);
void PasteSprite(int sprite, int x, int y);
void DeleteSprite(int sprite);
void MoveSprite(int sprite, float distance);
void RotateSprite(int sprite, float angle);
void OffsetSprite(int sprite, int x, int y);
void SizeSprite(int sprite, int width, int height);
void ScaleSprite(int sprite, float percent);
void ScaleSprite(int sprite, int percent);
void StretchSprite(int sprite, int xPercent, int yPercent);
void MirrorSprite(int sprite);
void FlipSprite(int sprite);
void HideSprite(int sprite);
void ShowSprite(int sprite);
void HideAllSprites();
void ShowAllSprites();
void SetSpriteImage(int sprite, int image);
void SetSpriteAlpha(int sprite, int alpha);
void SetSpriteDiffuse(int sprite, int red, int green, int blue);
void SetSpriteFrame(int sprite, int frame);
void PlaySprite(int sprite, int firstFrame, int lastFrame, int delay);
void CreateAnimatedSprite(int sprite, const char* fileName, int columns, int rows, int image);
void SetSpriteTextureCoord(int sprite, int vertex, float u, float v);
void CloneSprite(int sprite, int newSprite);
void SetSpritePriority(int sprite, int priority);
void SetSpriteFilter(int on);

int SpriteExist(int sprite);
int SpriteX(int sprite);
int SpriteY(int sprite);
int SpriteImage(int sprite);
int SpriteWidth(int sprite);
int SpriteHeight(int sprite);
int SpriteScaleX(int sprite);
int SpriteScaleY(int sprite);
int SpriteMirrored(int sprite);
int SpriteFlipped(int sprite);
int SpriteOffsetX(int sprite);
int SpriteOffsetY(int sprite);
int SpriteAlpha(int sprite);
int SpriteRed(int sprite);
int SpriteGreen(int sprite);
int SpriteBlue(int sprite);
int SpriteFrame(int sprite);
int SpriteVisible(int sprite);
int SpriteCollision(int sprite, int target);
int SpriteHit(int sprite, int target);

}  // namespace nk
