// 2D drawing into the current bitmap (the screen when bitmap 0 is current), in
// the ink colour of the core record. Nothing here raises runtime errors: what
// falls outside the surface is clipped, pixel by pixel.
#pragma once
#include <cstdint>

namespace nk {

void Cls(uint32_t colour);  // also moves the print position to (0, 0)
void Ink(uint32_t foreground, uint32_t background);
void Dot(int x, int y);
void Dot(int x, int y, uint32_t colour);
uint32_t Point(int x, int y);  // opaque ARGB; 0 outside the surface
// Fills left..right-1, top..bottom-1 with the ink colour.
void Box(int left, int top, int right, int bottom);
// Colours at the corners: left-bottom, left-top, right-bottom, right-top.
void BoxGradient(int left, int top, int right, int bottom, uint32_t leftBottom, uint32_t leftTop,
                 uint32_t rightBottom, uint32_t rightTop);
void Line(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
void Ellipse(int x, int y, int radiusX, int radiusY);
// Copies the width x height block at (left, top) of the current surface to (x, y)
// on it, as the pixels were before the copy (the areas may overlap).
void CopyArea(int left, int top, int width, int height, int x, int y);

uint32_t Rgb(int red, int green, int blue);  // opaque
int RgbR(uint32_t colour);
int RgbG(uint32_t colour);
int RgbB(uint32_t colour);

// Direct access to the current surface's pixels between these two calls.
void LockPixels();
void UnlockPixels();
void* PixelsPointer();  // null when not locked
int PixelsPitch();      // bytes from one row to the next; 0 when not locked

}  // namespace nk
