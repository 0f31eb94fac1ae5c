// The canvas the print layer draws on while no display device exists; the
// window procedure copies it into the window on repaint.
#include <algorithm>
#include <cstring>

#include "engine/platform/os/window.h"
#include "engine/text/canvas.h"
#include "engine/text/state.h"

namespace nk::text {
namespace {

// The font of a fresh drawing context.
constexpr const char* kCanvasFont = "System";
// The canvas font is created from this name and height in CreateCanvas; when creation fails,
// CanvasText draws nothing and CanvasMeasure returns an empty extent.
constexpr int kCanvasFontHeight = 16;

Canvas* TheCanvas() { return State().canvas.get(); }

// The part of the canvas that shows in the window.
void ClientArea(int& width, int& height) {
    // The caller must already have a canvas, because it is not checked here. The result is the
    // canvas clipped to the window's client size. For example, a 1920x1080 canvas in an 800x600
    // window gives 800x600. A window that reports a zero size, or no main window at all, leaves
    // the whole canvas.
    Canvas* canvas = TheCanvas();
    CoreData* core = State().link.core;
    width = canvas->width;
    height = canvas->height;
    if (core && core->mainWindow) {
        int w = 0, h = 0;
        os::ClientSize(core->mainWindow, w, h);
        if (w > 0 && h > 0) width = std::min(w, width), height = std::min(h, height);
    }
}

void Invalidate() {
    CoreData* core = State().link.core;
    // Drawing only changes the pixels; marking the window invalid is what gets them copied to the
    // screen at the next repaint.
    if (core && core->mainWindow) os::InvalidateWindow(core->mainWindow);
}

}  // namespace

// The canvas is sized to the desktop, so any window up to that size is covered. Both sides are at
// least 1, so the pixel buffer is never empty. Creating again replaces the previous canvas.
void CreateCanvas() {
    auto canvas = std::make_unique<Canvas>();
    os::DesktopSize(canvas->width, canvas->height);
    canvas->width = std::max(canvas->width, 1);
    canvas->height = std::max(canvas->height, 1);
    canvas->pixels.assign(static_cast<size_t>(canvas->width) * canvas->height, 0);
    canvas->font = fonts::Font::Create({kCanvasFont, kCanvasFontHeight});
    State().canvas = std::move(canvas);
}

void DestroyCanvas() { State().canvas.reset(); }

bool HasCanvas() { return TheCanvas() != nullptr; }

void PaintCanvas(os::Window* window) {
    Canvas* canvas = TheCanvas();
    if (!canvas || !window) return;
    int width = 0, height = 0;
    ClientArea(width, height);
    // The same rectangle serves as source and destination, so the canvas's top-left part maps one
    // to one onto the client area.
    os::Rect area{0, 0, width, height};
    os::PresentPixels(window, canvas->pixels.data(), canvas->width, canvas->height,
                      canvas->width * 4, &area, &area);
}

fonts::Extent CanvasMeasure(const char* text) {
    Canvas* canvas = TheCanvas();
    if (!canvas || !canvas->font) return {};
    return canvas->font->Measure(text, std::strlen(text));
}

void CanvasText(int x, int y, const char* text) {
    Canvas* canvas = TheCanvas();
    CoreData* core = State().link.core;
    if (!canvas || !canvas->font || !core) return;
    fonts::Canvas target{canvas->pixels.data(), canvas->width, canvas->height, canvas->width * 4};
    // Ink and paper are read from the core record at each call, so a colour change applies to the
    // next text drawn.
    canvas->font->Draw(target, x, y, text, std::strlen(text), core->inkColour, core->paperColour,
                       true);
    Invalidate();
}

void CanvasFill(int left, int top, int right, int bottom, uint32_t colour) {
    Canvas* canvas = TheCanvas();
    if (!canvas) return;
    // The rectangle is clipped to the canvas. For example, left -10 and right 5 fills columns
    // 0..4, and a rectangle wholly outside fills nothing. The alpha byte is dropped, so pixels
    // always hold 0x00RRGGBB.
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, canvas->width), bottom = std::min(bottom, canvas->height);
    for (int y = top; y < bottom; ++y)
        std::fill_n(canvas->pixels.begin() + static_cast<ptrdiff_t>(y) * canvas->width + left,
                    std::max(0, right - left), colour & 0xFFFFFF);
    Invalidate();
}

void CanvasClear() {
    if (Canvas* canvas = TheCanvas()) CanvasFill(0, 0, canvas->width, canvas->height, 0);
}

void CanvasScroll(int lines) {
    Canvas* canvas = TheCanvas();
    if (!canvas || lines <= 0) return;
    int width = 0, height = 0;
    ClientArea(width, height);
    lines = std::min(lines, height);
    for (int y = 0; y + lines < height; ++y)
        std::copy_n(canvas->pixels.begin() + static_cast<ptrdiff_t>(y + lines) * canvas->width,
                    width, canvas->pixels.begin() + static_cast<ptrdiff_t>(y) * canvas->width);
    CanvasFill(0, height - lines, width, height, 0);
}

int CanvasBottom() {
    int width = 0, height = 0;
    // With no canvas the result is 0.
    if (HasCanvas()) ClientArea(width, height);
    return height;
}

}  // namespace nk::text
