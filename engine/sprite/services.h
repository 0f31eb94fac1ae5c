// What the sprite module offers the image module and the core.
#pragma once

namespace nk::sprite {

// Draws an image at once with its top-left corner at (x, y): the image module's paste.
void PasteImage(int image, int x, int y, float uMax, float vMax, int transparent);
// Takes every sprite's size, texture and texture scale from its image again.
void ImageChanged();

// The frame hooks the core calls from RenderFrame.
void PreFrame();
void SpritePass();
void Backdrop();

}  // namespace nk::sprite
