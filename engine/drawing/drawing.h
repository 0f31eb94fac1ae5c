// 2D drawing into the current bitmap (the screen when bitmap 0 is current), in
// the ink colour of the core record. Nothing here raises runtime errors: what
// falls outside the surface is clipped, pixel by pixel.
#pragma once
#include <cstdint>

namespace nk {

void Cls(uint32_t colour);                           // also moves the print position to (0, 0)
void Ink(uint32_t foreground, uint32_t background);  // the ink and paper colours
void Dot(int x, int y);                              // one pixel in the ink colour
void Dot(int x, int y, uint32_t colour);             // one pixel in that colour
uint32_t Point(int x, int y);                        // opaque ARGB; 0 outside the surface
// Fills left..right-1, top..bottom-1 with the ink colour.
void Box(int left, int top, int right, int bottom);
// Colours at the corners: left-bottom, left-top, right-bottom, right-top.
void BoxGradient(int left, int top, int right, int bottom, uint32_t leftBottom, uint32_t leftTop,
                 uint32_t rightBottom, uint32_t rightTop);
void Line(int x1, int y1, int x2, int y2);             // one pixel wide, in the ink colour
void Circle(int x, int y, int radius);                 // its outline
void Ellipse(int x, int y, int radiusX, int radiusY);  // its outline
// Copies the width x height block at (left, top) of the current surface to (x, y)
// on it, as the pixels were before the copy (the areas may overlap).
void CopyArea(int left, int top, int width, int height, int x, int y);

uint32_t Rgb(int red, int green, int blue);  // opaque
int RgbR(uint32_t colour);                   // its red
int RgbG(uint32_t colour);                   // its green
int RgbB(uint32_t colour);                   // its blue

// Direct access to the current surface's pixels between these two calls.
void LockPixels();      // locks the current surface
void UnlockPixels();    // unlocks it
void* PixelsPointer();  // null when not locked
int PixelsPitch();      // bytes from one row to the next; 0 when not locked

}  // namespace nk
