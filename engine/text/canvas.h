// Inside the text module: the print layer's canvas, used before the display
// starts (see canvas.cpp).
#pragma once
#include <cstdint>

#include "engine/platform/fonts/fonts.h"

namespace nk::os {
struct Window;
}

namespace nk::text {

void CreateCanvas();
void DestroyCanvas();
bool HasCanvas();
// Copies the canvas into the window's client area.
void PaintCanvas(os::Window* window);

// Text in the ink colour on the paper colour, and its size (an empty text
// measures 0 wide and one line high).
void CanvasText(int x, int y, const char* text);
fonts::Extent CanvasMeasure(const char* text);
void CanvasFill(int left, int top, int right, int bottom, uint32_t colour);
void CanvasClear();  // all black
// Moves the client area up by lines, filling the band freed at the bottom with black.
void CanvasScroll(int lines);
// Height of the part of the canvas the window shows.
int CanvasBottom();

}  // namespace nk::text
